// The frame loop's millisecond clock: SDL's 32-bit tick count, which wraps after 49.7 days.
#pragma once

#include "platform/Platform.h"

class SdlClock final : public Platform::Clock {
  public:
    uint32_t Milliseconds() override;
    void Sleep(uint32_t milliseconds) override;
};
