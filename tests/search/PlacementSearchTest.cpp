// The search for the best placements: its answers against a naive enumeration that plays
// every placement sequence through the Field, and hand-made puzzles with known answers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "field/PairSource.h"
#include "search/BeamSearch.h"
#include "search/PlacementSearch.h"
#include "support/GameHarness.h"
#include "tools/FieldStep.h"

namespace {

using Rows = std::vector<std::string>;

// What a sequence came to, in the order the goals compare it: Better is the goal's order.
struct Value {
    // Starts false, so a default Value stands for "nothing found yet" and the first met sequence
    // replaces it.
    bool Met = false;
    bool Survives = false;  // the spawn cell is free after the last pair placed
    int32_t Length = 0;     // pairs placed
    int32_t Chain = 0;   // the longest chain of one resolution
    int64_t Score = 0;
    int32_t Pieces = 0;  // left at the end
};

// A strict order: equal values, and two unmet ones, give false both ways, so whoever keeps the
// best so far keeps the first of equals. With chains, a chain of 2 for 360 points beats a chain of
// 1 for 400; with score it is the other way round.
bool Better(const SearchGoal& goal, const Value& a, const Value& b) {
    if (a.Met != b.Met) return a.Met;
    if (!a.Met) return false;
    // Survival comes before length, chain and score: a sequence that leaves the spawn cell taken
    // loses to any met one that leaves it free.
    if (a.Survives != b.Survives) return a.Survives;
    if (goal.WantsShortest() && a.Length != b.Length) return a.Length < b.Length;
    if (goal.Goal == SearchGoal::Chains && a.Chain != b.Chain) return a.Chain > b.Chain;
    if (a.Score != b.Score) return a.Score > b.Score;
    return a.Pieces < b.Pieces;
}

// Carries over the size, the connections and the kinds, with the hidden rows from -2 on; the chain
// and everything else start as in a new field. Playing a placement changes its field, so each
// branch tried needs its own copy.
std::unique_ptr<Field> CopyOf(const Field& field) {
    auto copy = std::make_unique<Field>(field.Width, field.Height, true, 1, field.Connections, 4, 0);
    for (int32_t x = 0; x < field.Width; ++x)
        for (int32_t y = -2; y < field.Height; ++y) copy->CellAt(x, y).Kind = field.CellAt(x, y).Kind;
    return copy;
}

// The spawn column is rounded to the left of the middle: width 3 gives 1, width 4 gives 1, width 6
// gives 2. Only the top visible row counts, not the hidden ones above it.
bool SpawnFree(const Field& field) {
    return field.CellAt((field.Width + 1) / 2 - 1, 0).Kind == CellKind::Empty;
}

// Counts garbage and pieces in the hidden rows too, but no walls. It is the last tie-break in
// Better, where fewer is better.
int32_t PiecesOf(const Field& field) {
    int32_t n = 0;
    for (int32_t x = 0; x < field.Width; ++x)
        for (int32_t y = -2; y < field.Height; ++y) {
            const int32_t kind = field.CellAt(x, y).Kind;
            n += kind != CellKind::Empty && kind != CellKind::Wall;
        }
    return n;
}

// Only colours and garbage stand in the way of a clear field. PiecesOf counts every kind but empty
// and wall, so the two use different rules and a clear field need not have a count of zero.
bool IsClear(const Field& field) {
    for (int32_t x = 0; x < field.Width; ++x)
        for (int32_t y = -2; y < field.Height; ++y) {
            const int32_t kind = field.CellAt(x, y).Kind;
            if (IsColourKind(kind) || kind == CellKind::Garbage) return false;
        }
    return true;
}

// Plays a placement as the Tearing step does (the game's split and write), then resolves
// the position as STEP clicks do; returns the chain and adds the points.
int32_t PlayThroughField(Field& field, const Placement& where, const PairKinds& pair, int64_t& score) {
    // Position, rotation and kinds must be set before MeasureSplit, which works out from the pair
    // and the field how the pieces come apart; PlacePair then writes them.
    ActivePair active(std::make_unique<Pair>(), where.X);
    active.Y = where.Y;
    active.Rotation = where.Rotation;
    active.Pieces->Pivot = pair.Pivot;
    active.Pieces->Other = pair.Other;
    active.Pieces->YOffset = 0;
    field.MeasureSplit(active);
    History history;
    field.PlacePair(active, &history);
    // Reset after placing and before the first step, so that the value returned is the chain of
    // this pair alone. Points are added to the caller's running score instead.
    field.Chain = 0;
    while (CanStepField(field)) score += StepField(field, history).Points;
    return field.Chain;
}

// Every sequence of placements, each pair wherever PairReach puts it, for several goals at
// once: a sequence ends with the pairs or at a game over, and counts for a shortest-sequence
// goal at the first pair that meets it (bit g of met: goal g was met on the way here).
void Enumerate(const Field& field, const std::vector<PairKinds>& pairs, const std::vector<SearchGoal>& goals,
               size_t depth, const Value& path, uint32_t met, std::vector<Value>& best) {
    // Stays empty in two cases: every pair is placed, or Find has no place for the next one
    // because the game is over. Both end the sequence below.
    std::vector<Placement> placements;
    if (depth < pairs.size()) {
        PairReach reach;
        // Find gets a copy, so the field that the branches below start from stays untouched.
        std::unique_ptr<Field> scratch = CopyOf(field);
        placements = reach.Find(*scratch);
    }
    if (placements.empty()) {
        for (size_t g = 0; g < goals.size(); ++g) {
            // Shortest-sequence goals are recorded further down, at the pair that meets them. A
            // sequence that ends without meeting one adds nothing for it.
            if (goals[g].WantsShortest()) continue;
            Value end = path;
            end.Met = true;
            // A game over with pairs still to place leaves depth below the number of pairs, so it
            // never counts as survived.
            end.Survives = depth == pairs.size() && SpawnFree(field);
            end.Pieces = PiecesOf(field);
            if (Better(goals[g], end, best[g])) best[g] = end;
        }
        return;
    }
    for (const Placement& where : placements) {
        std::unique_ptr<Field> child = CopyOf(field);
        Value next = path;
        // Points add up along the path through next.Score, while the chain is kept as the longest
        // of any single resolution, not as a sum.
        const int32_t chain = PlayThroughField(*child, where, pairs[depth], next.Score);
        next.Chain = std::max(next.Chain, chain);
        next.Length += 1;
        uint32_t nowMet = met;
        for (size_t g = 0; g < goals.size(); ++g) {
            const SearchGoal& goal = goals[g];
            // A goal whose bit is already set was met by an earlier pair on this path, and only
            // that first meeting counts. With one bit per goal, the list may hold up to 32 goals.
            if (!goal.WantsShortest() || (met & (1u << g)) != 0) continue;
            // Tests the chain of this pair, not next.Chain: the goal is met by the pair that fires
            // the chain.
            if (goal.Goal == SearchGoal::Clear ? !IsClear(*child) : chain < goal.MinChain) continue;
            nowMet |= 1u << g;
            Value end = next;
            end.Met = true;
            end.Survives = SpawnFree(*child);
            end.Pieces = PiecesOf(*child);
            if (Better(goal, end, best[g])) best[g] = end;
        }
        // Goes on even when a goal has just been met, since the other goals still need the longer
        // sequences. The bits go down by value, so sibling placements don't see them.
        Enumerate(*child, pairs, goals, depth + 1, next, nowMet, best);
    }
}

// The search's answer, played through the Field.
Value Replay(const Field& start, const std::vector<PairKinds>& pairs, const SearchGoal& goal,
             const SearchResult& result) {
    // Takes only Met and GameOver from the search's word; length, chain, score and pieces are
    // found again by playing the moves, so a wrong claim shows up in the comparison.
    Value value;
    value.Met = result.Met;
    std::unique_ptr<Field> field = CopyOf(start);
    value.Survives = result.Met && !result.GameOver;
    for (size_t i = 0; i < result.Moves.size(); ++i) {
        value.Chain = std::max(value.Chain, PlayThroughField(*field, result.Moves[i], pairs[i], value.Score));
        value.Length += 1;
    }
    value.Pieces = PiecesOf(*field);
    if (result.Met) {
        EXPECT_EQ(value.Survives, SpawnFree(*field)) << "GameOver says what the field shows";
    }
    if (goal.Goal == SearchGoal::Clear && result.Met) {
        EXPECT_TRUE(IsClear(*field));
    }
    return value;
}

// The connections go along with the grid, because Board and Field must erase groups of the same
// size for their answers to be comparable.
Board BoardOf(const Field& field) {
    return *Board::FromGrid(GridOfField(field), field.Connections);
}

SearchResult Search(const Field& field, const std::vector<PairKinds>& pairs, const SearchGoal& goal,
                    int32_t jobs) {
    PlacementSearch search(BoardOf(field), pairs, goal);
    return search.Run(jobs);
}

// A random settled position: columns of random height, resolved as play would first.
std::unique_ptr<Field> RandomPosition(std::mt19937& random, int32_t width, int32_t height,
                                      int32_t connections) {
    // Heights stop at the visible rows, so the hidden ones start empty, but a full column may take
    // the spawn cell and give a start that is already over. Of the ten rolls, 0 is garbage and 1
    // to 9 fall three to each colour: 3, 6 and 9 give the first.
    auto field = std::make_unique<Field>(width, height, true, 1, connections, 4, 0);
    for (int32_t x = 0; x < width; ++x) {
        const int32_t pieces = std::uniform_int_distribution<int32_t>(0, height)(random);
        for (int32_t y = height - pieces; y < height; ++y) {
            const int32_t roll = std::uniform_int_distribution<int32_t>(0, 9)(random);
            field->CellAt(x, y).Kind = roll == 0 ? CellKind::Garbage : CellKind::FirstColour + roll % 3;
        }
    }
    History history;
    while (CanStepField(*field)) StepField(*field, history);
    return field;
}

TEST(PlacementSearch, FindsWhatPlayingEverySequenceThroughTheFieldFinds) {
    std::mt19937 random(12);
    const std::vector<SearchGoal> goals = {*SearchGoal::Parse("chains"), *SearchGoal::Parse("score"),
                                           *SearchGoal::Parse("clear"), *SearchGoal::Parse("chains=2")};
    int met = 0;
    uint64_t tableHits = 0;
    std::vector<uint64_t> cutOffs(goals.size());
    for (int round = 0; round < 24; ++round) {
        // Kept tiny so that trying every sequence stays affordable. Round 5, for example, is a
        // field of 4 by 5 with 3 connections, three pairs and two jobs.
        const int32_t width = 3 + round % 2;
        const int32_t height = 3 + round % 3;
        const int32_t connections = 2 + round % 2;
        const std::unique_ptr<Field> start = RandomPosition(random, width, height, connections);
        std::vector<PairKinds> pairs(static_cast<size_t>(1 + round % 3));
        for (PairKinds& pair : pairs) {
            pair.Pivot = CellKind::FirstColour + std::uniform_int_distribution<int32_t>(0, 2)(random);
            pair.Other = CellKind::FirstColour + std::uniform_int_distribution<int32_t>(0, 2)(random);
        }
        std::vector<Value> bests(goals.size());
        // One enumeration fills the best value for all four goals, each at its own index.
        Enumerate(*start, pairs, goals, 0, Value{}, 0, bests);
        for (size_t g = 0; g < goals.size(); ++g) {
            // A start that is clear already meets clear with no pair.
            if (goals[g].Goal == SearchGoal::Clear && IsClear(*start))
                bests[g] = Value{true, SpawnFree(*start), 0, 0, 0, PiecesOf(*start)};
        }
        for (size_t g = 0; g < goals.size(); ++g) {
            const SearchGoal& goal = goals[g];
            const Value& naive = bests[g];
            SCOPED_TRACE(::testing::Message() << "round " << round << " goal " << goal.Name());
            // The number of jobs runs from 1 to 4, and the answer must have the same value with
            // each.
            const SearchResult result = Search(*start, pairs, goal, 1 + round % 4);
            tableHits += result.Stats.TableHits;
            cutOffs[g] += result.Stats.CutOffs;
            const Value found = Replay(*start, pairs, goal, result);
            EXPECT_EQ(found.Met, naive.Met);
            EXPECT_EQ(found.Survives, naive.Survives);
            if (!naive.Met) {
                EXPECT_TRUE(result.Moves.empty());
                continue;
            }
            EXPECT_EQ(found.Length, naive.Length);
            if (goal.Goal == SearchGoal::Chains) {
                // Under the other goals the chain is not part of the order, so equally good
                // sequences may differ in it.
                EXPECT_EQ(found.Chain, naive.Chain);
            }
            EXPECT_EQ(found.Score, naive.Score);
            EXPECT_EQ(found.Pieces, naive.Pieces);
            met += naive.Met && goal.WantsShortest();
        }
    }
    // These totals guard the test itself: without them it would still pass if the random positions
    // never met a goal, reached the table or let a branch be cut off.
    EXPECT_GT(met, 4) << "the shortest-sequence goals were met too rarely to be tried";
    EXPECT_GT(tableHits, 0u) << "no position was met twice: the table was not tried";
    for (size_t g = 0; g < goals.size(); ++g) {
        if (goals[g].Goal != SearchGoal::Score) {
            EXPECT_GT(cutOffs[g], 0u) << goals[g].Name() << " cut nothing off";
        }
    }
}

TEST(PlacementSearch, RanksTheFirstPlacementsByTheBestSequenceEachStarts) {
    std::mt19937 random(7);
    const std::vector<SearchGoal> goals = {*SearchGoal::Parse("chains"), *SearchGoal::Parse("score")};
    for (int round = 0; round < 12; ++round) {
        const std::unique_ptr<Field> start = RandomPosition(random, 4, 3 + round % 3, 2 + round % 2);
        std::vector<PairKinds> pairs(static_cast<size_t>(2 + round % 2));
        for (PairKinds& pair : pairs) {
            pair.Pivot = CellKind::FirstColour + std::uniform_int_distribution<int32_t>(0, 2)(random);
            pair.Other = CellKind::FirstColour + std::uniform_int_distribution<int32_t>(0, 2)(random);
        }
        for (const SearchGoal& goal : goals) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " goal " << goal.Name());
            PlacementSearch search(BoardOf(*start), pairs, goal);
            // Asks for far more entries than a field four wide has first placements, so the
            // ranking must list them all.
            search.SetTop(1000);
            const SearchResult result = search.Run(1 + round % 3);
            // Every first placement, each worth what enumerating the sequences after it gives.
            std::unique_ptr<Field> scratch = CopyOf(*start);
            PairReach reach;
            const std::vector<Placement> first = reach.Find(*scratch);
            size_t distinct = 0;
            for (size_t i = 0; i < first.size(); ++i) {
                const Placement& p = first[i];
                // Two pieces of one kind with their places swapped give the same field. Pivot
                // (0,2) with other (1,2) and pivot (1,2) with other (0,2) count as one choice.
                const bool repeat = pairs[0].Pivot == pairs[0].Other &&
                                    std::any_of(first.begin(), first.begin() + static_cast<long>(i), [&](const Placement& q) {
                                        return q.PivotX == p.OtherX && q.PivotY == p.OtherY && q.OtherX == p.PivotX &&
                                               q.OtherY == p.PivotY;
                                    });
                distinct += repeat ? 0 : 1;
            }
            ASSERT_EQ(result.Top.size(), distinct);
            for (size_t t = 0; t < result.Top.size(); ++t) {
                const FirstChoice& choice = result.Top[t];
                std::unique_ptr<Field> child = CopyOf(*start);
                Value path;
                path.Chain = PlayThroughField(*child, choice.Where, pairs[0], path.Score);
                path.Length = 1;
                const std::vector<PairKinds> rest(pairs.begin() + 1, pairs.end());
                std::vector<Value> best(1);
                // The path already holds the first pair's chain, points and length, so enumerating
                // the remaining pairs from depth 0 gives totals for the whole sequence.
                Enumerate(*child, rest, {goal}, 0, path, 0, best);
                EXPECT_EQ(choice.Met, best[0].Met);
                EXPECT_EQ(choice.Survives, best[0].Survives);
                if (goal.Goal == SearchGoal::Chains) {
                    EXPECT_EQ(choice.Chain, best[0].Chain);
                }
                EXPECT_EQ(choice.Score, best[0].Score);
                EXPECT_EQ(choice.Pieces, best[0].Pieces);
                // Neighbours are compared in the test's own order, and ties may stand either way.
                // The braces below follow the order of Value's fields.
                if (t > 0) {
                    const FirstChoice& before = result.Top[t - 1];
                    const Value a{before.Met, before.Survives, before.Length, before.Chain, before.Score, before.Pieces};
                    const Value b{choice.Met, choice.Survives, choice.Length, choice.Chain, choice.Score, choice.Pieces};
                    EXPECT_FALSE(Better(goal, b, a)) << "ranked best first";
                }
            }
            if (!result.Top.empty() && !result.Moves.empty()) {
                EXPECT_EQ(result.Top[0].Score, Replay(*start, pairs, goal, result).Score);
            }
        }
    }
}

// A field painted from a picture (its last row on the floor), as a search starts on it.
std::unique_ptr<Field> Puzzle(int32_t width, const Rows& rows) {
    // Twelve rows whatever the picture's height; an empty picture leaves the field empty.
    auto field = std::make_unique<Field>(width, 12, true, 1, 4, 4, 0);
    Picture::Paint(*field, rows);
    return field;
}

TEST(PlacementSearch, HandMadePuzzlesForEachGoal) {
    // Left, three groups of 1 that one piece dropped into column 2 joins into eight (a single
    // erasure of 400 points); right, a 1 dropped into column 7 sets off a chain of two (40 and
    // 320 points).
    // Garbage in column 5 keeps the two apart.
    const Rows twoWays = {
        ".........",  //
        ".....o2..",  //
        "1...1o1..",  //
        "11.11o12.",  //
        "32133o12.",
    };
    // A 1 beside the 1s at the left erases them; the 2s above fall onto the 2s: two chains.
    const Rows chain = {"2.....", "1.....", "12....", "12...."};
    // The first pair, two 1s, goes on top of the 2s and the second, two 2s, beside them. The four
    // 2s erase for 40, the 1s drop into a row of four for 320: 360 in all. Erasing each colour by
    // itself also takes two pairs but gives only 80.
    const Rows clear = {"1122.."};
    struct Case {
        const char* Name;
        int32_t Width;
        Rows Position;
        std::vector<PairKinds> Pairs;
        const char* Goal;
        bool Met;
        int32_t Length;
        int32_t Chain;
        int64_t Score;
    };
    // Pairs are given as kinds: 4 is the 1 of the pictures, 5 the 2 and 6 the 3. In the chain
    // picture the pair {4,5} stands in column 1 with the 1 below: it touches the three 1s and
    // erases them, then the 2 from column 0 lands beside the 2s of column 1, now three high. Unmet
    // cases expect zeros, since no moves are played.
    const std::vector<Case> cases = {
        {"chains prefers the chain of two", 9, twoWays, {{4, 5}}, "chains", true, 1, 2, 360},
        {"score prefers the big erasure", 9, twoWays, {{4, 5}}, "score", true, 1, 1, 400},
        // The 1s stood on the 2s fall onto the 1s when the second pair erases the 2s.
        {"clear takes two of the three pairs, as a chain",
         6,
         clear,
         {{4, 4}, {5, 5}, {6, 6}},
         "clear",
         true,
         2,
         2,
         360},
        {"clear that no pair can reach", 6, clear, {{6, 6}}, "clear", false, 0, 0, 0},
        {"chains=2 met by the first pair stops there",
         6,
         chain,
         {{4, 5}, {6, 6}},
         "chains=2",
         true,
         1,
         2,
         360},
        {"chains=2 met by the second pair", 6, chain, {{6, 6}, {4, 5}}, "chains=2", true, 2, 2, 360},
        {"chains=3 that no sequence reaches", 6, chain, {{6, 6}, {4, 5}}, "chains=3", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<Field> start = Puzzle(c.Width, c.Position);
        const SearchGoal goal = *SearchGoal::Parse(c.Goal);
        const SearchResult result = Search(*start, c.Pairs, goal, 2);
        const Value found = Replay(*start, c.Pairs, goal, result);
        EXPECT_EQ(found.Met, c.Met);
        EXPECT_EQ(found.Length, c.Length);
        EXPECT_EQ(found.Chain, c.Chain);
        EXPECT_EQ(found.Score, c.Score);
    }
}

TEST(PlacementSearch, AStoppedLongSearchAnswersAtLeastAsWellAsANarrowBeam) {
    const PairSource source(4, 1, nullptr);
    std::vector<PairKinds> pairs;
    for (int32_t i = 0; i < 8; ++i) {
        const std::unique_ptr<Pair> pair = source.MakePair(i);
        pairs.push_back({pair->Pivot, pair->Other});
    }
    const std::unique_ptr<Field> empty = Puzzle(6, {});
    SearchLimits limits;
    // An empty field six wide offers up to 22 placements for a pair, 12 standing and 10 lying, so
    // the limit is spent long before eight pairs are searched through.
    limits.Placements = 2000;
    PlacementSearch search(BoardOf(*empty), pairs, SearchGoal{});
    const SearchResult stopped = search.Run(1, limits);
    EXPECT_EQ(stopped.Stopped, SearchStop::PlacementLimit);
    ASSERT_TRUE(stopped.Met);
    BeamSearch beam(BoardOf(*empty), pairs, SearchGoal{}, 8);
    const SearchResult beamed = beam.Run(1);
    const SearchGoal goal;
    const Value a = Replay(*empty, pairs, goal, stopped);
    const Value b = Replay(*empty, pairs, goal, beamed);
    // Even a stopped search must answer with a full sequence, not with the part it had got
    // through.
    EXPECT_EQ(a.Length, 8);
    // Only a beam answer that is strictly better fails; an equal one passes.
    EXPECT_FALSE(Better(goal, b, a)) << a.Chain << " " << a.Score << " against the beam's " << b.Chain << " " << b.Score;
}

}  // namespace
