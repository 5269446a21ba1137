// The seeded pair source: colours in play, the 128 pairs, the queue and its slide.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "field/PairSource.h"

namespace {

using Kinds = std::pair<int32_t, int32_t>;  // (pivot, other)

// Checks that a seed and a colour count fix everything a PairSource deals. Draws holds colour
// numbers and ColourMap turns them into kinds; MakePair reads two draws for a pair, and the first
// eight pairs fill the Queue. AdvanceQueue moves the slots up and deals the pair at NextIndex into
// slot 7, and StepBackQueue reverses this. AnimateQueue changes just the offsets of the queued
// pairs, frame by frame. QueueKinds flattens the queue for comparison and needs all slots filled.
std::vector<Kinds> QueueKinds(const PairSource& source) {
    std::vector<Kinds> kinds;
    for (const auto& slot : source.Queue) kinds.emplace_back(slot->Pivot, slot->Other);
    return kinds;
}

// Expected colours and opening queue for seed 0, with an optional fixed colour order.
struct SeedCase {
    const char* Name;
    int32_t ColourCount;
    std::optional<ColourOrder> Order;
    std::vector<int32_t> ColourMap;
    std::vector<Kinds> Queue;
};

class SeedZero : public testing::TestWithParam<SeedCase> {};

TEST_P(SeedZero, DealsTheKnownColoursAndPairs) {
    const SeedCase& c = GetParam();
    // The order is handed over as a pointer, null when the colours are to be shuffled.
    const PairSource source(c.ColourCount, 0, c.Order ? &*c.Order : nullptr);
    EXPECT_EQ(source.ColourCount, c.ColourCount);
    // ColourMap has room for five colours, so just the entries in play are compared.
    EXPECT_EQ(std::vector<int32_t>(source.ColourMap.begin(), source.ColourMap.begin() + c.ColourCount),
              c.ColourMap);
    EXPECT_EQ(QueueKinds(source), c.Queue);
    // Pairs 0 to 7 are in the queue, so pair 8 is the next to deal.
    EXPECT_EQ(source.NextIndex, 8);
    EXPECT_EQ(source.Active, nullptr);
    EXPECT_LT(source.RngLow, 65536u);
    for (const auto& slot : source.Queue) {
        EXPECT_EQ(slot->XOffset, 0);
        EXPECT_EQ(slot->YOffset, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SeedZero,
    testing::Values(SeedCase{"FourColours",
                             4,
                             std::nullopt,
                             {5, 7, 4, 6},
                             {{5, 7}, {7, 6}, {7, 5}, {6, 5}, {6, 5}, {7, 6}, {4, 7}, {5, 4}}},
                    SeedCase{"FiveColours",
                             5,
                             std::nullopt,
                             {5, 7, 4, 6, 8},
                             {{7, 4}, {7, 6}, {4, 7}, {5, 5}, {6, 8}, {7, 5}, {7, 7}, {4, 6}}},
                    SeedCase{"FourColoursInOrder",
                             4,
                             ColourOrder{0, 1, 2, 3, 4},
                             {4, 5, 6, 7},
                             {{4, 5}, {5, 7}, {5, 4}, {7, 4}, {7, 4}, {5, 7}, {6, 5}, {4, 6}}},
                    // A single colour is the first of the shuffle, not necessarily kind 4.
                    SeedCase{"OneColour",
                             1,
                             std::nullopt,
                             {5},
                             {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}}),
    [](const testing::TestParamInfo<SeedCase>& info) { return info.param.Name; });

TEST(PairSource, DrawsOfSeedZeroWithFourColours) {
    const PairSource source(4, 0, nullptr);
    // These draws explain both queues of four colours above. The second pair is 1, 3: through {5,
    // 7, 4, 6} it becomes 7, 6, and through {4, 5, 6, 7} it becomes 5, 7.
    const std::array<uint8_t, 16> first{0, 1, 1, 3, 1, 0, 3, 0, 3, 0, 1, 3, 2, 1, 0, 2};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), source.Draws.begin()));
}

TEST(PairSource, AnOrderPicksTheColoursButNotThePairs) {
    const ColourOrder order{3, 1, 0, 4, 2};
    // It even names colour 0 twice, which must not matter as those entries are not read for two
    // colours.
    const ColourOrder sameHead{3, 1, 4, 0, 0};  // differs only beyond the two colours in play
    const PairSource plain(2, 98765, nullptr);
    const PairSource ordered(2, 98765, &order);
    const PairSource otherTail(2, 98765, &sameHead);
    // An entry of the order plus 4 is the kind, so 3 and 1 give 7 and 5. Entries beyond the
    // colours in play stay 0.
    EXPECT_EQ(ordered.ColourMap, (std::array<int32_t, 5>{7, 5, 0, 0, 0}));
    EXPECT_EQ(otherTail.ColourMap, ordered.ColourMap);
    // The order must not disturb the random numbers, or one seed would give different sequences.
    EXPECT_EQ(ordered.Draws, plain.Draws);
    for (uint8_t draw : ordered.Draws) EXPECT_LT(draw, 2);
}

TEST(PairSource, MakePairBuildsAnyPairOfTheSequence) {
    const PairSource source(5, 31337, nullptr);
    // Includes both ends of the sequence: pair 127 uses draws 254 and 255, the last two.
    for (int32_t index : {0, 7, 64, 127}) {
        const auto pair = source.MakePair(index);
        EXPECT_EQ(pair->Pivot, source.ColourMap[source.Draws[2 * index]]);
        EXPECT_EQ(pair->Other, source.ColourMap[source.Draws[2 * index + 1]]);
        EXPECT_EQ(pair->XOffset, 0);
        EXPECT_EQ(pair->YOffset, 0);
    }
    const auto head = source.MakePair(0);
    EXPECT_EQ(Kinds(head->Pivot, head->Other), QueueKinds(source)[0]);
}

TEST(PairSource, TheSequenceRepeatsAfter128Pairs) {
    PairSource source(4, 555, nullptr);
    // NextIndex starts at 8, so 120 advances bring it to 128, which wraps to 0. Slot 0 is emptied
    // before each advance because its pair would otherwise be pushed out.
    for (int32_t advance = 1; advance <= 120; ++advance) {
        source.Queue[0].reset();
        source.AdvanceQueue();
    }
    EXPECT_EQ(source.NextIndex, 0);
    source.Queue[0].reset();
    source.AdvanceQueue();
    const auto first = source.MakePair(0);
    // The advance just made has dealt pair 0 again, into the last slot.
    EXPECT_EQ(Kinds(source.Queue[7]->Pivot, source.Queue[7]->Other), Kinds(first->Pivot, first->Other));
    EXPECT_EQ(source.NextIndex, 1);

    source.StepBackQueue(source.MakePair(120));
    EXPECT_EQ(source.NextIndex, 0);
    // Going back from 0 must wrap to 127 instead of turning negative.
    source.StepBackQueue(source.MakePair(119));
    EXPECT_EQ(source.NextIndex, 127);
}

TEST(PairSource, StepBackUndoesAnAdvance) {
    PairSource source(5, 2024, nullptr);
    // Moves away from the start, so that the queue holds pairs 3 to 10.
    for (int32_t i = 0; i < 3; ++i) {
        source.Queue[0].reset();
        source.AdvanceQueue();
    }
    std::array<const Pair*, 8> before{};
    for (size_t i = 0; i < before.size(); ++i) before[i] = source.Queue[i].get();
    const int32_t nextBefore = source.NextIndex;

    // Takes the pair out of slot 0, as the queue gives up ownership before it advances.
    // StepBackQueue needs this very record to put it back.
    std::unique_ptr<Pair> taken = std::move(source.Queue[0]);
    source.AdvanceQueue();
    // The record itself has moved up one slot, not a copy of it.
    EXPECT_EQ(source.Queue[0].get(), before[1]);
    EXPECT_EQ(source.NextIndex, nextBefore + 1);
    source.StepBackQueue(std::move(taken));

    for (size_t i = 0; i < before.size() - 1; ++i) EXPECT_EQ(source.Queue[i].get(), before[i]) << i;
    // Slot 7 is dealt again: the same pair in a new record.
    EXPECT_EQ(source.Queue[7]->Pivot, before[7]->Pivot);
    EXPECT_EQ(source.Queue[7]->Other, before[7]->Other);
    EXPECT_EQ(source.NextIndex, nextBefore);
}

// Offsets in half cells, (XOffset, YOffset); H stands for the hidden offset.
constexpr int32_t H = -240;

// Expected offsets on frame N of the slide. Slot 1 has separate values for a hidden NEXT, because
// it then waits at the hidden offset and does not move sideways.
struct SlideCase {
    int32_t N;
    int32_t Slot0X, Slot0Y;
    int32_t Slot1X, Slot1Y;  // NEXT shown
    int32_t Slot1HiddenY;    // NEXT not shown (XOffset 0)
    int32_t FarX;            // slots 2 to 7
    int32_t Slot7Y;
};

class QueueSlide : public testing::TestWithParam<SlideCase> {};

TEST_P(QueueSlide, OffsetsForFrame) {
    const SlideCase& c = GetParam();
    for (bool nextShown : {true, false}) {
        // A new source for each pass, so that offsets from the first cannot carry over into the
        // second.
        PairSource source(4, 0, nullptr);
        // Every listed frame is below 16, so the slide must still be running.
        EXPECT_EQ(source.AnimateQueue(c.N, nextShown, H), c.N >= 16) << c.N;
        const auto& q = source.Queue;
        EXPECT_EQ(q[0]->XOffset, c.Slot0X) << c.N;
        EXPECT_EQ(q[0]->YOffset, c.Slot0Y) << c.N;
        if (nextShown) {
            EXPECT_EQ(q[1]->XOffset, c.Slot1X) << c.N;
            EXPECT_EQ(q[1]->YOffset, c.Slot1Y) << c.N;
        } else {
            EXPECT_EQ(q[1]->XOffset, 0) << c.N;
            EXPECT_EQ(q[1]->YOffset, c.Slot1HiddenY) << c.N;
        }
        for (int32_t slot = 2; slot < 8; ++slot) {
            EXPECT_EQ(q[slot]->XOffset, c.FarX) << c.N << " slot " << slot;
            // Slot 7 is the newly dealt pair and waits at the hidden offset; slots 2 to 6 move
            // sideways alone.
            EXPECT_EQ(q[slot]->YOffset, slot == 7 ? c.Slot7Y : 0) << c.N << " slot " << slot;
        }
    }
}

// Slot 0 is level from frame 14 on, the frame on which slot 7 appears. A hidden NEXT appears one
// frame later, on 15, when slots 1 to 7 are one half cell from their places.
INSTANTIATE_TEST_SUITE_P(
    Frames, QueueSlide,
    testing::Values(SlideCase{0, 2, 4, 3, 1, H, 3, H}, SlideCase{7, 2, 4, 3, 1, H, 3, H},
                    SlideCase{8, 2, 3, 3, 1, H, 3, H}, SlideCase{9, 2, 3, 3, 1, H, 3, H},
                    SlideCase{10, 2, 2, 3, 1, H, 3, H}, SlideCase{11, 1, 2, 3, 1, H, 3, H},
                    SlideCase{12, 1, 1, 3, 1, H, 3, H}, SlideCase{13, 1, 1, 3, 1, H, 3, H},
                    SlideCase{14, 0, 0, 2, 1, H, 2, 0}, SlideCase{15, 0, 0, 1, 0, 0, 1, 0}));

TEST(PairSource, TheSlideEndsWithEveryOffsetCleared) {
    PairSource source(4, 0, nullptr);
    // Plays the whole slide first, so that there are offsets for frame 16 to clear.
    for (int32_t n = 0; n < 16; ++n) EXPECT_FALSE(source.AnimateQueue(n, false, H));
    EXPECT_TRUE(source.AnimateQueue(16, false, H));
    // A frame well past the end still counts as ended and must not bring an offset back.
    EXPECT_TRUE(source.AnimateQueue(40, true, H));
    for (const auto& slot : source.Queue) {
        EXPECT_EQ(slot->XOffset, 0);
        EXPECT_EQ(slot->YOffset, 0);
    }
}

}  // namespace
