// The frame loop's millisecond clock, the system's tick count (SystemTicks), and SDL's
// sleep. Not SDL's own tick count: that counts from SDL's start, so it would give every
// launch nearly the same seed.
#pragma once

#include "platform/Platform.h"

class SdlClock final : public Platform::Clock {
  public:
    uint32_t Milliseconds() override;
    void Sleep(uint32_t milliseconds) override;
};
