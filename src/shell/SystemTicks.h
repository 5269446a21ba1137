// The system's millisecond tick count: the time since the system started, wrapping at 2^32
// after 49.7 days. It seeds the game, so that two launches deal alike only when started in
// the same millisecond of the system's life, and paces the frame loop.
#pragma once

#include <cstdint>

// The low 32 bits of the milliseconds on the system's monotonic clock.
uint32_t SystemTicks();
