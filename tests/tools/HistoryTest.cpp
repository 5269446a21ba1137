// The undo chain: recorded writes, the reuse of empty steps, undo and redo of placements
// and resets with the pair queue, and chains long enough to overflow a recursive free.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/ActivePair.h"
#include "support/RulesPicture.h"
#include "tools/History.h"

using RulesPicture::Draw;
using RulesPicture::MakeScene;
using Picture = std::vector<std::string>;

namespace {

// What a player sees of the pair source: the eight queued pairs and where the sequence is.
struct QueueState {
    std::vector<std::pair<int32_t, int32_t>> Pairs;
    // Position in a sequence that wraps at 128. A fresh source already stands at 8, because its
    // first eight pairs are in the queue.
    int32_t NextIndex = 0;
    bool operator==(const QueueState&) const = default;
};

// An empty slot becomes (-1, -1), which no piece kind equals, so a missing pair shows up as a
// difference instead of a null dereference. The snapshot holds plain values and stays usable after
// a reset has replaced the source.
QueueState QueueOf(const Field& field) {
    QueueState state;
    for (const auto& slot : field.Source->Queue) {
        state.Pairs.emplace_back(slot ? slot->Pivot : -1, slot ? slot->Other : -1);
    }
    state.NextIndex = field.Source->NextIndex;
    return state;
}

// One turn as the play sequence makes it: deal, move the queue on, land standing in
// column x, place in a new node, zero the chain.
void PlaceNextPair(Field& field, History& history, int32_t x) {
    // The order matters: TakePair has to fill Active before the queue moves on, and the reference
    // taken from Active is good only until ReleaseActivePair.
    field.Source->TakePair(x);
    field.Source->AdvanceQueue();
    ActivePair& pair = *field.Source->Active;
    pair.X = x;
    // Rows count downwards, so Height - 1 is the bottom row: with a height of 12 the pivot lands
    // in row 11 and, at rotation 0, the other piece in row 10. What the column already holds is
    // not looked at, so a later pair in the same column overwrites the earlier one.
    pair.Y = field.Height - 1;
    pair.Rotation = 0;
    field.PlacePair(pair, &history);
    field.Source->ReleaseActivePair();
    // Subtract before zeroing, since the delta is read from Chain itself. A chain of 3 gives a
    // delta of -3, and undo, which takes the delta back, returns the counter to 3.
    history.Current->ChainDelta -= field.Chain;
    field.Chain = 0;
}

std::ostream& operator<<(std::ostream& out, const QueueState& state) {
    out << "next " << state.NextIndex << ":";
    for (const auto& [pivot, other] : state.Pairs) out << " (" << pivot << "," << other << ")";
    return out;
}

std::vector<CellChange> ChangesOf(const HistoryNode& node) {
    return node.Changes;
}

}  // namespace

// Stands outside the unnamed namespace, because std::vector's comparison finds it by
// argument-dependent lookup, which searches the namespace of CellChange and does not look into an
// unnamed one inside it.
bool operator==(const CellChange& a, const CellChange& b) {
    return a.Column == b.Column && a.Row == b.Row && a.OldKind == b.OldKind && a.NewKind == b.NewKind;
}

std::ostream& operator<<(std::ostream& out, const CellChange& c) {
    return out << "(" << int{c.Column} << "," << int{c.Row} << ": " << int{c.OldKind} << " -> "
               << int{c.NewKind} << ")";
}

TEST(HistoryTest, WriteCellLogsTheKindsAndClearsTheAnimationButNotTheBounce) {
    Field field(3, 3, false, 1, 4, 4, 0);
    History history;
    history.OpenNode();
    Cell& cell = field.CellAt(1, 2);
    cell = Cell{6, 4, LinkBit::Left, true, 3, true, 12};

    // Only the kind 7 arrives from this cell. Its other numbers are dropped in favour of zeros,
    // and its false Bouncing does not replace the true one in the target.
    Cell source{7, 9, LinkBit::Right, true, 5, false, 20};
    WriteCell(field, 1, 2, source, &history);
    // Row -2 lies in the hidden rows above the field and is logged with its negative number. The
    // third write passes no history, so it changes the cell but adds no entry, which is why two
    // changes are expected below.
    WriteCell(field, 0, -2, CellKind::Garbage, &history);
    WriteCell(field, 2, 0, CellKind::Stone, nullptr);

    EXPECT_EQ(cell.Kind, 7);
    EXPECT_EQ(cell.FallOffset, 0);
    EXPECT_EQ(cell.Links, 0u);
    EXPECT_FALSE(cell.Erasing);
    EXPECT_EQ(cell.Frame, 0);
    EXPECT_EQ(cell.BounceCounter, 0);
    EXPECT_TRUE(cell.Bouncing) << "the flag belongs to the bounce, not to the write";
    EXPECT_EQ(field.CellAt(2, 0).Kind, CellKind::Stone);
    EXPECT_EQ(ChangesOf(*history.Current),
              (std::vector<CellChange>{{1, 2, 6, 7}, {0, -2, CellKind::Empty, CellKind::Garbage}}));
}

TEST(HistoryTest, ACellWrittenTwiceInOneStepKeepsItsFirstOldKind) {
    // Small nodes search their list; large ones (a reset, a paste) use the index. Both must
    // merge alike and keep the order of first writes.
    for (int32_t filler : {0, 40}) {
        SCOPED_TRACE(filler);
        Field field(8, 8, false, 1, 4, 4, 0);
        History history;
        history.OpenNode();
        // Forty stones fill rows 2 to 6 of the eight columns, clear of the cells under test in row
        // 0; the last, i = 39, goes to (7, 6).
        for (int32_t i = 0; i < filler; ++i) WriteCell(field, i % 8, 2 + i / 8, CellKind::Stone, &history);
        field.CellAt(0, 0).Kind = 4;

        WriteCell(field, 0, 0, 5, &history);
        WriteCell(field, 1, 0, 6, &history);
        // Cell (0, 0) goes 4, 5, 7, garbage. The three writes merge into one entry from 4 to
        // garbage, which stays ahead of (1, 0) because that cell was first written later. Undo
        // needs the first old kind: with 5 or 7 it would restore a state from the middle of the
        // step.
        WriteCell(field, 0, 0, 7, &history);
        WriteCell(field, 0, 0, CellKind::Garbage, &history);

        const auto& changes = history.Current->Changes;
        ASSERT_EQ(changes.size(), static_cast<size_t>(filler) + 2);
        EXPECT_EQ(changes[filler], (CellChange{0, 0, 4, CellKind::Garbage}));
        EXPECT_EQ(changes[filler + 1], (CellChange{1, 0, 0, 6}));

        history.StepBack(field);
        EXPECT_EQ(field.CellAt(0, 0).Kind, 4);
        EXPECT_EQ(field.CellAt(1, 0).Kind, CellKind::Empty);
        EXPECT_EQ(field.CellAt(7, 5).Kind, CellKind::Empty);
    }
}

TEST(HistoryTest, ANodeLeftAndWrittenAgainStillMergesEachCell) {
    // A node that stops being current keeps only its changes; an undo or a redo back to it,
    // then a write (a stroke or a chain going on), must still merge into those changes.
    for (int32_t filler : {0, 40}) {
        for (bool byRedo : {false, true}) {
            SCOPED_TRACE(::testing::Message() << filler << (byRedo ? " by redo" : " by undo"));
            Field field(8, 8, false, 1, 4, 4, 0);
            History history;
            field.CellAt(0, 0).Kind = 4;
            history.OpenNode();
            HistoryNode& node = *history.Current;
            for (int32_t i = 0; i < filler; ++i)
                WriteCell(field, i % 8, 2 + i / 8, CellKind::Stone, &history);
            WriteCell(field, 0, 0, 5, &history);
            WriteCell(field, 1, 0, 6, &history);

            // Both ways leave the node and come back. By redo, the step is undone and then redone;
            // by undo, a second step is opened after it and taken back, which leaves that second
            // node as a redo branch.
            if (byRedo) {
                history.StepBack(field);
            } else {
                history.OpenNode();
                WriteCell(field, 3, 7, CellKind::Stone, &history);
            }
            EXPECT_EQ(node.ChangeIndex, nullptr) << "a node that is not current has no index";
            EXPECT_EQ(node.Changes.capacity(), node.Changes.size()) << "nor spare capacity";
            if (byRedo) {
                history.StepForward(field);
            } else {
                history.StepBack(field);
            }
            ASSERT_EQ(history.Current, &node);

            WriteCell(field, 0, 0, 7, &history);
            WriteCell(field, 0, 0, CellKind::Garbage, &history);
            WriteCell(field, 2, 0, 8, &history);
            for (int32_t i = 0; i < filler; ++i) WriteCell(field, i % 8, 2 + i / 8, CellKind::Wall, &history);
            // In the undo case the stone step at (3, 7) was still waiting to be redone. Writing
            // into the current node has to drop it, since the old kinds it holds may no longer
            // match the field.
            EXPECT_FALSE(history.CanRedo());

            ASSERT_EQ(node.Changes.size(), static_cast<size_t>(filler) + 3) << "one entry per cell";
            EXPECT_EQ(node.Changes[filler], (CellChange{0, 0, 4, CellKind::Garbage}));
            EXPECT_EQ(node.Changes[filler + 1], (CellChange{1, 0, 0, 6}));
            EXPECT_EQ(node.Changes[filler + 2], (CellChange{2, 0, 0, 8}));
            if (filler > 0) {
                EXPECT_EQ(node.Changes[filler - 1], (CellChange{7, 6, 0, CellKind::Wall}));
            }

            history.StepBack(field);
            EXPECT_EQ(field.CellAt(0, 0).Kind, 4);
            EXPECT_EQ(field.CellAt(1, 0).Kind, CellKind::Empty);
            EXPECT_EQ(field.CellAt(2, 0).Kind, CellKind::Empty);
            EXPECT_EQ(field.CellAt(7, 6).Kind, CellKind::Empty);
            EXPECT_EQ(field.CellAt(3, 7).Kind, CellKind::Empty);
            history.StepForward(field);
            EXPECT_EQ(field.CellAt(0, 0).Kind, CellKind::Garbage);
            EXPECT_EQ(field.CellAt(2, 0).Kind, 8);
            EXPECT_EQ(field.CellAt(7, 6).Kind, filler > 0 ? CellKind::Wall : CellKind::Empty);
        }
    }
}

// Reuse keeps an undo from being spent on a step that does nothing. The root is exempt because it
// stands for the position before the first step: a change recorded there would have no earlier
// node to go back to.
TEST(HistoryTest, AStepThatChangedNoCellIsReusedButTheRootNeverIs) {
    Field field(4, 4, false, 1, 4, 4, 0);
    History history;
    HistoryNode* root = history.Current;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());

    history.OpenNode();
    HistoryNode* first = history.Current;
    EXPECT_NE(first, root) << "the root is never reused, even though it holds no change";
    EXPECT_EQ(first->Previous, root);

    // A recorded gravity pass that moves nothing opens a node and leaves it empty.
    EXPECT_FALSE(field.ApplyGravity(true, &history, true));
    EXPECT_EQ(history.Current, first);
    history.OpenNode();
    EXPECT_EQ(history.Current, first);

    WriteCell(field, 0, 3, 4, &history);
    history.OpenNode();
    EXPECT_NE(history.Current, first);
    EXPECT_EQ(history.Current->Previous, first);
    EXPECT_EQ(root->Next.get(), first);
}

TEST(HistoryTest, UndoThenAnEditDropsTheRedoBranch) {
    Field field(4, 4, false, 1, 4, 4, 0);
    History history;
    for (int32_t kind : {4, 5, 6}) {
        history.OpenNode();
        WriteCell(field, 0, 3, kind, &history);
    }
    EXPECT_TRUE(history.StepBack(field));
    EXPECT_TRUE(history.StepBack(field));
    EXPECT_EQ(field.CellAt(0, 3).Kind, 4);
    EXPECT_TRUE(history.CanRedo());

    history.OpenNode();
    WriteCell(field, 1, 3, CellKind::Stone, &history);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.StepForward(field));

    // Two steps are left, the stone and the first write of 4, so the third StepBack finds the root
    // and returns false.
    EXPECT_TRUE(history.StepBack(field));
    EXPECT_TRUE(history.StepBack(field));
    EXPECT_FALSE(history.StepBack(field)) << "nothing before the root";
    EXPECT_EQ(field.CellAt(0, 3).Kind, CellKind::Empty);
    EXPECT_EQ(field.CellAt(1, 3).Kind, CellKind::Empty);
}

TEST(HistoryTest, ContinuingAChainAfterAnUndoAlsoDropsTheRedoBranch) {
    // STEP erases the row, an edit paints where the yellow piece would fall, UNDO takes the
    // edit back with the chain at 1, so the next STEP's fall joins the erasure's node
    // without opening one. Redoing the edit then would overwrite the fallen piece.
    auto scene = MakeScene({
        "Y...",
        "....",
        "RRRR",
    });
    Field& field = scene.F();
    History history;
    field.RefreshLinks();
    int64_t score = 0;
    ASSERT_TRUE(field.FindGroups(true, &score));
    field.EraseMarked(history);
    // The erasure has a node of its own by now, with the chain at 1. The points go into that same
    // node, so one undo takes back pieces, chain and score.
    history.Current->ScoreDelta += field.AddScore(score);

    history.OpenNode();
    WriteCell(field, 0, 2, CellKind::Stone, &history);
    // This puts -1 into the edit's node. Undoing the edit brings the chain back to 1, and that
    // value makes the coming fall continue the erasure's node.
    history.Current->ChainDelta -= field.Chain;
    field.Chain = 0;
    history.StepBack(field);
    ASSERT_EQ(field.Chain, 1);

    EXPECT_TRUE(field.ApplyGravity(true, &history, true));
    EXPECT_EQ(Draw(field, nullptr, 0), (Picture{"....", "....", "Y..."}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.StepForward(field));

    // One step back undoes the fall and the erasure together. The landing cell went red, empty,
    // yellow within the node, which merges into red to yellow, so the red row returns whole.
    history.StepBack(field);
    EXPECT_EQ(Draw(field, nullptr, 0), (Picture{"Y...", "....", "RRRR"}));
    EXPECT_EQ(field.Chain, 0);
    EXPECT_EQ(field.Score, 0);
}

TEST(HistoryTest, UndoAndRedoRestoreKindsLinksChainAndScore) {
    auto scene = MakeScene({
        "....",
        "R...",
        "RR..",
    });
    Field& field = scene.F();
    field.RefreshLinks();
    field.Chain = 3;
    field.Score = 2400;
    History history;

    // A mouse edit: one stroke, and the counters are zeroed with it.
    history.OpenNode();
    WriteCell(field, 1, 1, 4, &history);
    WriteCell(field, 0, 2, 6, &history);
    field.CellAt(1, 1).FallOffset = 3;  // animation state that undo must not keep
    history.Current->ChainDelta -= field.Chain;
    history.Current->ScoreDelta -= field.Score;
    field.Chain = 0;
    field.Score = 0;

    history.StepBack(field);
    EXPECT_EQ(Draw(field, nullptr, 0), (Picture{"....", "R...", "RR.."}));
    EXPECT_EQ(field.Chain, 3);
    EXPECT_EQ(field.Score, 2400);
    EXPECT_EQ(field.CellAt(1, 1).FallOffset, 0);
    // The cell is red again with red neighbours at (0, 1) and (1, 2). Both bits have to be worked
    // out from the restored kinds, because a change entry holds no links.
    EXPECT_EQ(field.CellAt(0, 2).Links, LinkBit::Above | LinkBit::Right) << "links are refreshed";

    history.StepForward(field);
    EXPECT_EQ(Draw(field, nullptr, 0), (Picture{"....", "RR..", "BR.."}));
    EXPECT_EQ(field.Chain, 0);
    EXPECT_EQ(field.Score, 0);
    EXPECT_EQ(field.CellAt(1, 2).Links, LinkBit::Above);
}

TEST(HistoryTest, ARecordedKindOutsideTheNineRestoresAsEmpty) {
    Field field(2, 2, false, 1, 4, 4, 0);
    History history;
    history.OpenNode();
    // Logged by hand, so that undo meets the kind 9 and redo the kind -3, both outside 0 to 8. The
    // stone put down before each step shows that the step writes empty instead of skipping the
    // cell.
    History::LogChange(*history.Current, {0, 1, 9, -3});
    field.CellAt(0, 1).Kind = CellKind::Stone;
    history.StepBack(field);
    EXPECT_EQ(field.CellAt(0, 1).Kind, CellKind::Empty);
    field.CellAt(0, 1).Kind = CellKind::Stone;
    history.StepForward(field);
    EXPECT_EQ(field.CellAt(0, 1).Kind, CellKind::Empty);
}

TEST(HistoryTest, UndoOfAPlacementMakesThePlacedPairTheNextOneAgain) {
    Field field(6, 12, false, 1, 4, 4, 0);
    History history;
    const QueueState before = QueueOf(field);
    const auto placed = before.Pairs[0];

    PlaceNextPair(field, history, 2);
    const QueueState after = QueueOf(field);
    EXPECT_EQ(field.CellAt(2, 11).Kind, placed.first);
    EXPECT_EQ(field.CellAt(2, 10).Kind, placed.second);
    EXPECT_EQ(history.Current->PairsDrawn, 1);

    history.StepBack(field);
    EXPECT_EQ(field.CellAt(2, 11).Kind, CellKind::Empty);
    EXPECT_EQ(field.CellAt(2, 10).Kind, CellKind::Empty);
    EXPECT_EQ(QueueOf(field), before);

    history.StepForward(field);
    EXPECT_EQ(field.CellAt(2, 11).Kind, placed.first);
    EXPECT_EQ(field.CellAt(2, 10).Kind, placed.second);
    EXPECT_EQ(QueueOf(field), after);
}

TEST(HistoryTest, PlacementsUndoExactlyOnceTheSequenceHasWrapped) {
    // 130 placements take NextIndex past 127 and round again; every undo must bring back
    // the pair of its own turn, every redo the queue after it.
    Field field(6, 12, false, 1, 4, 5, 12345);
    History history;
    // queues[turn] is the state before that turn and queues[turn + 1] the one after it, 131
    // entries in all, so undo compares with the former and redo with the latter.
    std::vector<QueueState> queues{QueueOf(field)};
    for (int32_t turn = 0; turn < 130; ++turn) {
        PlaceNextPair(field, history, turn % 6);
        queues.push_back(QueueOf(field));
    }
    EXPECT_EQ(field.Source->NextIndex, (8 + 130) % 128);

    for (int32_t turn = 129; turn >= 0; --turn) {
        ASSERT_TRUE(history.StepBack(field));
        ASSERT_EQ(QueueOf(field), queues[turn]) << "after undoing turn " << turn;
    }
    EXPECT_FALSE(history.CanUndo());
    for (int32_t turn = 0; turn < 130; ++turn) {
        ASSERT_TRUE(history.StepForward(field));
        ASSERT_EQ(QueueOf(field), queues[turn + 1]) << "after redoing turn " << turn;
    }
}

TEST(HistoryTest, ResetOfAnEmptyFieldStillLogsTheTopLeftCell) {
    Field field(6, 12, false, 1, 4, 4, 0);
    History history;
    ResetField(field, history, nullptr);
    HistoryNode& node = *history.Current;
    EXPECT_NE(&node, history.Root.get());
    // The entry from empty to empty changes nothing on the field, but it keeps the node's list
    // from being empty, and an empty list is what lets OpenNode reuse a node.
    EXPECT_EQ(ChangesOf(node), (std::vector<CellChange>{{0, 0, CellKind::Empty, CellKind::Empty}}));
    EXPECT_TRUE(node.SourceReplaced);
    EXPECT_EQ(node.PairsDrawn, 0);

    // So the next step is a node of its own, not a reuse of the reset.
    history.OpenNode();
    EXPECT_NE(history.Current, &node);
}

TEST(HistoryTest, ResetEmptiesEveryCellAndUndoBringsBackTheOldSourceAndQueue) {
    auto scene = MakeScene({
        "Y.....",
        "......",
        "------",
        "......",
        "RG....",
        "RGxS..",
    });
    Field& field = scene.F();
    History history;
    // All three pairs land on the same two cells of column 5, so together with the seven pieces of
    // the picture nine cells are filled. The source moves from 8 to 11, which the reset records as
    // -3.
    for (int32_t turn = 0; turn < 3; ++turn) PlaceNextPair(field, history, 5);
    const QueueState drawn = QueueOf(field);
    const auto oldMap = field.Source->ColourMap;
    const uint32_t oldSeed = field.Seed;
    const Picture position = Draw(field, nullptr, 2);

    ResetField(field, history, nullptr);
    EXPECT_EQ(Draw(field, nullptr, 2), (Picture{"......", "......", "------", "......", "......", "......"}));
    EXPECT_EQ(field.Seed, oldSeed + 1);
    EXPECT_EQ(history.Current->PairsDrawn, -3);
    EXPECT_EQ(history.Current->Changes.size(), 10u) << "nine pieces and the top-left cell";
    const PairSource fresh(field.ColourCount, oldSeed + 1, nullptr);
    EXPECT_EQ(field.Source->ColourMap, fresh.ColourMap);
    EXPECT_EQ(field.Source->NextIndex, 8);
    for (int32_t i = 0; i < field.ColourCount; ++i) {
        // The node stores colours counted from 0, while the map holds piece kinds, whose first
        // colour is 4, hence the offset.
        EXPECT_EQ(history.Current->Colours->Before[i] + 4, oldMap[i]);
        EXPECT_EQ(history.Current->Colours->After[i] + 4, fresh.ColourMap[i]);
    }
    const QueueState afterReset = QueueOf(field);

    // The old queue is rebuilt, not copied back: the old seed and colours give a source at index
    // 8, and three advances bring it to 11.
    history.StepBack(field);
    EXPECT_EQ(Draw(field, nullptr, 2), position);
    EXPECT_EQ(field.Seed, oldSeed);
    EXPECT_EQ(QueueOf(field), drawn);
    EXPECT_EQ(field.Source->ColourMap, oldMap);

    history.StepForward(field);
    EXPECT_EQ(field.Seed, oldSeed + 1);
    EXPECT_EQ(QueueOf(field), afterReset);
}

TEST(HistoryTest, ResetWithAnOrderAndAcrossTheSeedWrap) {
    Field field(3, 3, false, 1, 4, 3, 0xFFFFFFFFu);
    History history;
    const auto oldMap = field.Source->ColourMap;
    // Map entries are the order plus 4, so 4, 0, 2 become the kinds 8, 4, 6. With three colours in
    // play only these first three slots are compared.
    const ColourOrder order{4, 0, 2, 1, 3};
    ResetField(field, history, &order);
    EXPECT_EQ(field.Seed, 0u);
    EXPECT_EQ(field.Source->ColourMap[0], 8);
    EXPECT_EQ(field.Source->ColourMap[1], 4);
    EXPECT_EQ(field.Source->ColourMap[2], 6);
    const QueueState ordered = QueueOf(field);

    history.StepBack(field);
    EXPECT_EQ(field.Seed, 0xFFFFFFFFu);
    for (int32_t i = 0; i < field.ColourCount; ++i) EXPECT_EQ(field.Source->ColourMap[i], oldMap[i]);
    history.StepForward(field);
    EXPECT_EQ(field.Seed, 0u);
    EXPECT_EQ(QueueOf(field), ordered);
}

TEST(HistoryTest, UndoOfAResetReplaysTheDrawsModulo128) {
    // A source starts at NextIndex 8; the reset records (NextIndex - 8) mod 128 draws, and
    // replaying that many advances gives the same queue as all the turns did.
    struct Case {
        int32_t Turns;
        int32_t NextIndex;
        int32_t Recorded;
    };
    // After 200 turns, 208 mod 128 is 80, and 80 - 8 gives 72. After 122 turns, 130 mod 128 is 2,
    // and 2 - 8 is -6, which has to become 122; the % operator alone would leave it negative. 120
    // turns end on index 0 and in the same way give 120.
    for (const Case& c : {Case{200, 80, 72}, Case{122, 2, 122}, Case{120, 0, 120}}) {
        SCOPED_TRACE(c.Turns);
        Field field(6, 12, false, 1, 4, 4, 99);
        History history;
        for (int32_t turn = 0; turn < c.Turns; ++turn) PlaceNextPair(field, history, turn % 6);
        const QueueState drawn = QueueOf(field);
        EXPECT_EQ(drawn.NextIndex, c.NextIndex);

        ResetField(field, history, nullptr);
        EXPECT_EQ(history.Current->PairsDrawn, -c.Recorded);
        history.StepBack(field);
        EXPECT_EQ(QueueOf(field), drawn);
        history.StepBack(field);  // and the placement before it still undoes
        // Adding 127 goes one back without dropping below zero: from 0 it gives 127.
        EXPECT_EQ(field.Source->NextIndex, (c.NextIndex + 127) % 128);
    }
}

TEST(HistoryTest, ScoreDeltaHoldsWhatWasReallyAddedAtTheLimit) {
    Field field(3, 3, false, 1, 4, 4, 0);
    History history;
    field.Score = INT32_MAX - 100;
    history.OpenNode();
    WriteCell(field, 0, 2, 4, &history);
    // AddScore returns what it really added. Only 100 points fit below INT32_MAX, so the delta is
    // 100; recording the requested 2^40 would make undo miss the old score.
    history.Current->ScoreDelta += field.AddScore(int64_t{1} << 40);
    EXPECT_EQ(field.Score, INT32_MAX);
    EXPECT_EQ(history.Current->ScoreDelta, 100);

    history.StepBack(field);
    EXPECT_EQ(field.Score, INT32_MAX - 100);
    history.StepForward(field);
    EXPECT_EQ(field.Score, INT32_MAX);
}

namespace {

constexpr int32_t LongChain = 1000000;

// Appends n nodes after the current one, as that many recorded steps would.
void Grow(History& history, int32_t n) {
    HistoryNode* node = history.Current;
    for (int32_t i = 0; i < n; ++i) {
        // The nodes are linked by hand, because OpenNode would hand back the same empty node each
        // time. Assigning Next also destroys a branch that hung there.
        node->Next = std::make_unique<HistoryNode>();
        node->Next->Previous = node;
        node = node->Next.get();
    }
    history.Current = node;
}

}  // namespace

// Each node owns the next through a unique_ptr, so a plain destructor would nest one call per
// node, and a million of them overrun an ordinary stack. A failure here is a crash, not a failed
// expectation.
TEST(HistoryTest, AMillionStepsAreFreedWithoutNesting) {
    {
        History history;
        Grow(history, LongChain);
    }  // the destructor frees from the root

    Field field(2, 2, false, 1, 4, 4, 0);
    History history;
    Grow(history, LongChain);
    // Current goes back to the root first: FreeChain frees the nodes after the one it is given,
    // and Current would be left pointing at one of them.
    history.Current = history.Root.get();
    WriteCell(field, 0, 0, 4, &history);
    History::FreeChain(*history.Root);
    EXPECT_EQ(history.Root->Next, nullptr);
    EXPECT_TRUE(history.Root->Changes.empty());

    // Opening a step after undoing a million drops them all too.
    Grow(history, LongChain);
    history.Current = history.Root->Next.get();
    // The change keeps OpenNode from reusing this node, so the new one becomes the second after
    // the root.
    WriteCell(field, 0, 1, 4, &history);
    history.OpenNode();
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Current->Previous->Previous, history.Root.get());

    auto lone = std::make_unique<HistoryNode>();
    HistoryNode* tail = lone.get();
    for (int32_t i = 0; i < LongChain; ++i) {
        tail->Next = std::make_unique<HistoryNode>();
        tail = tail->Next.get();
    }
    lone.reset();  // a node's own destructor walks its redo branch iteratively
}
