/*
 * Keeps the sum of the last 60 frame gaps, from which the rate follows without adding up the ring.
 */
#include "shell/FrameClock.h"

void FrameClock::Reset() {
    BaseTime = 0;
    Now = 0;
    CadenceIndex = 0;
    for (int32_t k = 0; k < RingSize; ++k) Intervals[static_cast<std::size_t>(k)] = k % 3 == 0 ? 16 : 17;
    IntervalSum = 1000;
    IntervalPos = 0;
}

int32_t FrameClock::MeasureRate() {
    if (!Measured) {
        Measured = true;
        BaseTime = Now - 16;
    }
    uint32_t& slot = Intervals[static_cast<std::size_t>(IntervalPos)];
    IntervalSum -= slot;
    slot = Now - BaseTime;
    IntervalSum += slot;
    IntervalPos = (IntervalPos + 1) % RingSize;
    if (IntervalSum == 0) return 0;
    // A sum of 1000 ms gives 60000, one of 1200 ms gives 50000.
    return static_cast<int32_t>(60000.0 / static_cast<double>(IntervalSum) * 1000.0);
}
