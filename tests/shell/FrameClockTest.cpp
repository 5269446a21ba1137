/*
 * Checks how the frame rate is measured from a ring of 60 intervals whose running sum is kept
 * beside it. Every test starts from Reset and sets Now and BaseTime by hand, so no real time
 * passes. MeasureRate puts their difference into the slot at IntervalPos, adjusts the sum, moves
 * on and derives the rate from the sum.
 */
#include <gtest/gtest.h>

#include "shell/FrameClock.h"

TEST(FrameClockTest, ResetFillsTheRingWithTheCadenceSummingToOneSecond) {
    FrameClock clock;
    clock.Reset();
    EXPECT_EQ(clock.IntervalSum, 1000u);
    EXPECT_EQ(clock.Intervals[0], 16u);
    EXPECT_EQ(clock.Intervals[1], 17u);
    EXPECT_EQ(clock.Intervals[2], 17u);
    // Slot 59 is the last of twenty rounds of 16, 17, 17, and 20 * 50 gives the 1000.
    EXPECT_EQ(clock.Intervals[59], 17u);
    EXPECT_EQ(clock.CadenceIndex, 0);
    EXPECT_EQ(clock.IntervalPos, 0);
}

TEST(FrameClockTest, FirstMeasurementCountsSixteenMillisecondsWhateverTheClockReads) {
    FrameClock clock;
    clock.Reset();
    clock.Now = 5;  // 16 ms back from here wraps below zero
    EXPECT_EQ(clock.MeasureRate(), 60000);
    EXPECT_EQ(clock.BaseTime, uint32_t(5 - 16));
    EXPECT_EQ(clock.Intervals[0], 16u);
    EXPECT_EQ(clock.IntervalPos, 1);

    // Only the very first call moves BaseTime.
    clock.BaseTime = 5;
    clock.Now = 22;
    clock.MeasureRate();
    EXPECT_EQ(clock.Intervals[1], 17u);
    EXPECT_EQ(clock.BaseTime, 5u);
}

TEST(FrameClockTest, RateIsSixtyThousandOverTheRingSum) {
    struct Case {
        uint32_t sum;
        int32_t rate;
    };
    for (const Case c :
         {Case{1000, 60000}, Case{1001, 59940}, Case{960, 62500}, Case{2000, 30000}, Case{0, 0}}) {
        FrameClock clock;
        clock.Reset();
        clock.Measured = true;
        clock.Intervals.fill(0);
        // The sum sits in slot 5 because the call overwrites slot 0; replacing a 0 there by 0
        // leaves the sum as set. 60000000 / 1001 is cut to 59940, and a sum of 0 gives rate 0
        // instead of a division by zero.
        clock.Intervals[5] = c.sum;
        clock.IntervalSum = c.sum;
        clock.Now = 100;
        clock.BaseTime = 100;  // measures 0 into slot 0
        EXPECT_EQ(clock.MeasureRate(), c.rate) << "sum " << c.sum;
    }
}

TEST(FrameClockTest, RingWrapsAfterSixtySlots) {
    FrameClock clock;
    clock.Reset();
    clock.Measured = true;
    for (int i = 0; i < 60; ++i) {
        clock.BaseTime = clock.Now;
        clock.Now += 20;
        clock.MeasureRate();
    }
    EXPECT_EQ(clock.IntervalPos, 0);
    EXPECT_EQ(clock.IntervalSum, 1200u);
    clock.BaseTime = clock.Now;
    EXPECT_EQ(clock.MeasureRate(), 60000 * 1000 / 1180);  // slot 0's 20 replaced by 0
}
