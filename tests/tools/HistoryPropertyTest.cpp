// Random games against the undo chain. Each run plays a few hundred steps of every kind the
// history records (placed pairs with their tears, gravity passes, erasures, mouse-style
// edits, resets with and without a colour order, and now and then a few undos and redos
// followed by a new step), takes a snapshot of the whole position after each, then undoes back to the
// root and redoes to the end, comparing every snapshot on the way. Any cell that a recorded
// path changes without WriteCell, or any counter or queue move that a node does not carry,
// shows up as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "tools/History.h"

namespace {

struct Snapshot {
    std::vector<int32_t> Kinds;  // every stored cell, walls included
    int32_t Chain = 0;
    int32_t Score = 0;
    uint32_t Seed = 0;
    std::vector<std::pair<int32_t, int32_t>> Queue;
    int32_t NextIndex = 0;
    std::vector<int32_t> ColourMap;  // the entries in play
};

Snapshot Take(const Field& field) {
    Snapshot s;
    for (const Cell& cell : field.Cells) s.Kinds.push_back(cell.Kind);
    s.Chain = field.Chain;
    s.Score = field.Score;
    s.Seed = field.Seed;
    for (const auto& slot : field.Source->Queue)
        s.Queue.emplace_back(slot ? slot->Pivot : -1, slot ? slot->Other : -1);
    s.NextIndex = field.Source->NextIndex;
    s.ColourMap.assign(field.Source->ColourMap.begin(), field.Source->ColourMap.begin() + field.ColourCount);
    return s;
}

// Empty when equal, else what differs first.
std::string Difference(const Snapshot& want, const Snapshot& got, const Field& field) {
    std::ostringstream out;
    for (size_t i = 0; i < want.Kinds.size(); ++i) {
        if (want.Kinds[i] == got.Kinds[i]) continue;
        const int32_t stride = field.Height + 4;
        out << "cell (" << static_cast<int32_t>(i) / stride - 1 << ", "
            << static_cast<int32_t>(i) % stride - 3 << ") is " << got.Kinds[i] << ", want " << want.Kinds[i]
            << "; ";
    }
    if (want.Chain != got.Chain) out << "Chain " << got.Chain << ", want " << want.Chain << "; ";
    if (want.Score != got.Score) out << "Score " << got.Score << ", want " << want.Score << "; ";
    if (want.Seed != got.Seed) out << "Seed " << got.Seed << ", want " << want.Seed << "; ";
    if (want.Queue != got.Queue) out << "queue differs; ";
    if (want.NextIndex != got.NextIndex)
        out << "NextIndex " << got.NextIndex << ", want " << want.NextIndex << "; ";
    if (want.ColourMap != got.ColourMap) out << "colour map differs; ";
    return out.str();
}

class Game {
  public:
    Game(int32_t width, int32_t height, int32_t connections, int32_t colours, uint32_t seed)
        : TheField(width, height, false, 1, connections, colours, seed), Random(seed) {}

    int32_t Roll(int32_t n) { return static_cast<int32_t>(Random() % static_cast<uint32_t>(n)); }

    // A turn: deal, move the queue on, steer the pair to a random column and turn, drop it,
    // tear it, place it in a new node and zero the chain. When the pair fits nowhere it goes
    // back to the front of the queue, as when play stops during Moving.
    void Place() {
        Field& f = TheField;
        f.Source->TakePair((f.Width + 1) / 2 - 1);
        f.Source->AdvanceQueue();
        ActivePair& pair = *f.Source->Active;
        pair.Pieces->YOffset = 0;
        bool found = false;
        const int32_t firstX = Roll(f.Width);
        const int32_t firstRotation = Roll(4);
        for (int32_t i = 0; i < 4 * f.Width && !found; ++i) {
            pair.X = (firstX + i / 4) % f.Width;
            pair.Rotation = (firstRotation + i) % 4;
            pair.Y = 0;
            found = pair.Fits(f, MoveKind::Down);
        }
        if (!found) {
            std::unique_ptr<Pair> back = f.Source->ReleaseActivePair();
            f.Source->StepBackQueue(std::move(back));
            return;
        }
        while (!pair.MoveDown(f)) pair.FinishHalfStep(f, MoveKind::Down, -1);
        pair.StartLanding(f);
        f.MeasureSplit(pair);
        f.PlacePair(pair, &History);
        f.Source->ReleaseActivePair();
        ZeroChain();
    }

    void Gravity() {
        Field& f = TheField;
        const bool instant = Roll(2) == 0;
        // The falling step asks first; the STEP button applies at once, which may leave an
        // empty node for the next step to reuse.
        if (Roll(2) == 0 && !f.ApplyGravity(instant, nullptr, false)) return;
        f.ApplyGravity(instant, &History, true);
        for (int32_t frame = 0; frame < 1000 && !f.TickFalls(); ++frame) {
        }
    }

    void Erase() {
        Field& f = TheField;
        f.RefreshLinks();
        int64_t score = 0;
        if (!f.FindGroups(true, &score)) return;
        f.EraseMarked(History);
        History.Current->ScoreDelta += f.AddScore(score);
    }

    void Edit() {
        Field& f = TheField;
        History.OpenNode();
        const int32_t writes = 1 + Roll(4);
        for (int32_t i = 0; i < writes; ++i) {
            WriteCell(f, Roll(f.Width), Roll(f.Height + 2) - 2, Roll(9), &History);
        }
        f.RefreshLinks();
        ZeroChainAndScore();
    }

    void Reset() {
        if (Roll(2) == 0) {
            ResetField(TheField, History, nullptr);
        } else {
            ColourOrder order{0, 1, 2, 3, 4};
            for (size_t i = order.size() - 1; i > 0; --i)
                std::swap(order[i], order[static_cast<size_t>(Roll(static_cast<int32_t>(i) + 1))]);
            ResetField(TheField, History, &order);
        }
        ZeroChainAndScore();
    }

    // Depth of the current node: 0 at the root.
    size_t Depth() const {
        size_t depth = 0;
        for (const HistoryNode* n = History.Current; n->Previous != nullptr; n = n->Previous) ++depth;
        return depth;
    }

    Field TheField;
    ::History History;

  private:
    void ZeroChain() {
        History.Current->ChainDelta -= TheField.Chain;
        TheField.Chain = 0;
    }
    void ZeroChainAndScore() {
        ZeroChain();
        History.Current->ScoreDelta -= TheField.Score;
        TheField.Score = 0;
    }

    std::mt19937 Random;
};

struct Config {
    int32_t Width;
    int32_t Height;
    int32_t Connections;
    int32_t Colours;
    int32_t StartScore;
    int32_t FilledRows;  // bottom rows filled with random colours before the first step
};

void Play(const Config& config, uint32_t seed, int32_t steps) {
    Game game(config.Width, config.Height, config.Connections, config.Colours, seed);
    Field& field = game.TheField;
    field.Score = config.StartScore;
    for (int32_t y = field.Height - config.FilledRows; y < field.Height; ++y) {
        for (int32_t x = 0; x < field.Width; ++x) field.CellAt(x, y).Kind = 4 + game.Roll(config.Colours);
    }

    // states[d] is the position the node at depth d leaves behind.
    std::vector<Snapshot> states{Take(field)};
    for (int32_t step = 0; step < steps; ++step) {
        // A filled field opens with its chain, before an edit can zero the score.
        int32_t roll = step == 0 && config.FilledRows > 0 ? 70 : game.Roll(100);
        if (roll < 5) {
            // A few undos, then any other step: whatever it records ends the redo branch.
            for (int32_t k = 1 + game.Roll(3); k > 0 && game.History.StepBack(field); --k) {
            }
            ASSERT_EQ(Difference(states[game.Depth()], Take(field), field), "")
                << "step " << step << " (undo)";
            // Sometimes a redo or two as well, so that the step after it may write into a
            // node that was left and made current again.
            for (int32_t k = game.Roll(3); k > 0 && game.History.StepForward(field); --k) {
            }
            ASSERT_EQ(Difference(states[game.Depth()], Take(field), field), "")
                << "step " << step << " (redo)";
            roll = 5 + game.Roll(95);
        }
        if (roll < 45) {
            game.Place();
        } else if (roll < 65) {
            game.Gravity();
        } else if (roll < 85) {
            game.Erase();
        } else if (roll < 96) {
            game.Edit();
        } else {
            game.Reset();
        }
        const size_t depth = game.Depth();
        ASSERT_LE(depth, states.size()) << "a step opens at most one node";
        if (game.History.CanRedo()) {
            // Nothing was recorded, so the redo branch stands, and nothing may have changed.
            ASSERT_EQ(Difference(states[depth], Take(field), field), "") << "step " << step;
            continue;
        }
        states.resize(depth + 1);
        states[depth] = Take(field);
    }

    for (size_t depth = game.Depth(); depth > 0; --depth) {
        ASSERT_TRUE(game.History.StepBack(field));
        ASSERT_EQ(Difference(states[depth - 1], Take(field), field), "") << "undo to depth " << depth - 1;
    }
    EXPECT_FALSE(game.History.CanUndo());
    for (size_t depth = 1; depth < states.size(); ++depth) {
        ASSERT_TRUE(game.History.StepForward(field));
        ASSERT_EQ(Difference(states[depth], Take(field), field), "") << "redo to depth " << depth;
    }
    EXPECT_FALSE(game.History.CanRedo());
}

}  // namespace

TEST(HistoryPropertyTest, UndoToTheRootAndRedoToTheEndRetraceEveryPosition) {
    const Config configs[] = {
        {6, 12, 4, 4, 0, 0},               // the usual field
        {3, 5, 2, 2, 0, 0},                // small and crowded: many tears, chains, full columns
        {1, 2, 1, 1, 0, 0},                // a single column where every piece erases
        {10, 6, 3, 5, INT32_MAX - 50, 3},  // a score at its limit, so additions saturate
        {64, 64, 4, 5, 0, 40},             // the largest field: chains and resets of many cells
    };
    for (const Config& config : configs) {
        for (uint32_t seed : {1u, 77u, 4242u}) {
            SCOPED_TRACE(::testing::Message()
                         << config.Width << "x" << config.Height << " connections " << config.Connections
                         << " colours " << config.Colours << " seed " << seed);
            Play(config, seed, 300);
            if (HasFatalFailure()) return;
        }
    }
}
