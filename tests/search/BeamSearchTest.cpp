// The beam search: on sequences short enough to try every one, its answers have the value
// of the exhaustive search's; on long ones it builds and fires chains, and every answer
// replays as it says.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "field/PairSource.h"
#include "search/BeamSearch.h"
#include "search/PlacementSearch.h"

namespace {

struct Played {
    int32_t Chain = 0;  // the longest chain of one resolution
    int64_t Score = 0;
    bool Clear = false;
    size_t Length = 0;
};

Played Play(const Board& start, const std::vector<PairKinds>& pairs, const SearchResult& result) {
    Board board = start;
    Played played;
    for (size_t i = 0; i < result.Moves.size(); ++i) {
        int32_t chain = 0;
        int64_t points = 0;
        PlaceAndResolve(board, result.Moves[i], pairs[i], chain, points);
        played.Chain = std::max(played.Chain, chain);
        played.Score += points;
    }
    played.Clear = IsClear(board);
    played.Length = result.Moves.size();
    return played;
}

std::vector<PairKinds> Dealt(uint32_t seed, int32_t count, int32_t colours) {
    const PairSource source(colours, seed, nullptr);
    std::vector<PairKinds> pairs;
    for (int32_t i = 0; i < count; ++i) {
        const std::unique_ptr<Pair> pair = source.MakePair(i);
        pairs.push_back({pair->Pivot, pair->Other});
    }
    return pairs;
}

TEST(BeamSearch, AgreesWithTheExhaustiveSearchWhereBothRun) {
    std::mt19937 random(3);
    int agreed = 0;
    int tried = 0;
    for (int round = 0; round < 16; ++round) {
        Board start(6, 12);
        for (int32_t x = 0; x < 6; ++x) {
            const int32_t height = static_cast<int32_t>(random() % 5);
            for (int32_t i = 0; i < height; ++i)
                start.SetKind(x, 11 - i, CellKind::FirstColour + static_cast<int32_t>(random() % 3));
        }
        start.Resolve();
        start.SetChain(0);
        start.SetScore(0);
        const std::vector<PairKinds> pairs = Dealt(static_cast<uint32_t>(round), 2 + round % 2, 3);
        for (const char* name : {"chains", "score", "fire", "chains=2"}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " goal " << name);
            const SearchGoal goal = *SearchGoal::Parse(name);
            PlacementSearch exact(start, pairs, goal);
            BeamSearch beam(start, pairs, goal, 30);
            const SearchResult exactResult = exact.Run(2);
            const SearchResult beamResult = beam.Run(2);
            EXPECT_FALSE(beamResult.Exhaustive);
            EXPECT_EQ(beamResult.Stopped, SearchStop::None);
            EXPECT_EQ(beamResult.Met, exactResult.Met);
            if (!exactResult.Met) continue;
            const Played a = Play(start, pairs, exactResult);
            const Played b = Play(start, pairs, beamResult);
            ++tried;
            if (goal.WantsShortest()) {
                EXPECT_EQ(b.Length, a.Length);
                EXPECT_GE(b.Chain, 2);
            }
            EXPECT_LE(b.Chain, a.Chain) << "the exhaustive search is the best";
            EXPECT_EQ(b.Chain, a.Chain);
            agreed += b.Chain == a.Chain && b.Score == a.Score ? 1 : 0;
        }
    }
    // Ties on the score may fall either way; the chains must not.
    EXPECT_GE(agreed * 10, tried * 9) << agreed << " of " << tried;
}

TEST(BeamSearch, BuildsAndFiresChainsOverLongSequences) {
    // Twenty-four pairs of four colours on an empty field: every exhaustive search is out of
    // reach, and even a narrow builder fires a long chain.
    const std::vector<PairKinds> pairs = Dealt(1, 24, 4);
    BeamSearch chains(Board(6, 12), pairs, *SearchGoal::Parse("chains"), 20);
    const SearchResult built = chains.Run(4);
    ASSERT_TRUE(built.Met);
    EXPECT_EQ(built.Moves.size(), 24u);
    EXPECT_FALSE(built.GameOver);
    EXPECT_GE(Play(Board(6, 12), pairs, built).Chain, 8);

    // fire: the sequence ends with the pair that fires its longest chain.
    BeamSearch fire(Board(6, 12), pairs, *SearchGoal::Parse("fire"), 20);
    const SearchResult fired = fire.Run(4);
    ASSERT_TRUE(fired.Met);
    const Played played = Play(Board(6, 12), pairs, fired);
    EXPECT_GE(played.Chain, 8);
    SearchResult shorter = fired;
    shorter.Moves.pop_back();
    EXPECT_LT(Play(Board(6, 12), pairs, shorter).Chain, played.Chain);

    // Stopped early: the best found so far, marked.
    SearchLimits limits;
    limits.Placements = 3000;
    BeamSearch stopped(Board(6, 12), pairs, *SearchGoal::Parse("chains"), 20);
    const SearchResult partial = stopped.Run(1, limits);
    EXPECT_EQ(partial.Stopped, SearchStop::PlacementLimit);
    EXPECT_TRUE(partial.Met);
    EXPECT_FALSE(partial.Moves.empty());
}

}  // namespace
