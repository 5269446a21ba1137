// The frame loop's schedule: frames are due every 16, 17 and 17 ms in turn (60 per second),
// counted from the due time of the frame before, never from when it actually started, so
// the sleep's lateness does not accumulate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Milliseconds between due times, used in turn while the measured rate is at least 60.
inline constexpr std::array<uint32_t, 3> FrameIntervals{16, 17, 17};

// All times are the 32-bit millisecond clock, which wraps: every difference is taken in
// unsigned arithmetic, so a wrap between two frames is harmless.
struct FrameClock {
    static constexpr int32_t RingSize = 60;

    // Schedule at 0 and the ring filled with the cadence repeated 20 times (sum 1000).
    void Reset();
    // Records the gap from the last due time (BaseTime) to Now and returns the rate of the
    // last 60 frames in thousandths of a frame per second; below 60000 exactly when the
    // ring's sum exceeds 1000 ms. The first call of the clock's life first puts BaseTime
    // 16 ms before Now, so the first frame measures 16.
    int32_t MeasureRate();

    uint32_t BaseTime = 0;                       // ms, when the last frame was due
    uint32_t Now = 0;                            // ms, this loop pass
    int32_t CadenceIndex = 0;                    // entry of FrameIntervals for the next due time, 0..2
    std::array<uint32_t, RingSize> Intervals{};  // ms from the due time before to each frame's start
    uint32_t IntervalSum = 0;                    // ms, sum of Intervals
    int32_t IntervalPos = 0;                     // ring slot the next measurement replaces, 0..59
    bool Measured = false;                       // MeasureRate has run once; Reset leaves it set
};
