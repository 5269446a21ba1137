/*
 * Reads a monotonic clock as whole milliseconds and keeps the low 32 bits, through the C++ steady
 * clock on Windows and clock_gettime elsewhere.
 */
#include "shell/SystemTicks.h"

#ifdef _WIN32
#include <chrono>
#else
#include <time.h>
#endif

uint32_t SystemTicks() {
#ifdef _WIN32
    // The steady clock of Windows counts from the system's start.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250,000,000 ns give 5250.
    const uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(milliseconds);
#endif
}
