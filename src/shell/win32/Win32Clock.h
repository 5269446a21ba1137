// The frame loop's millisecond clock on the multimedia timer: timeGetTime, 32 bits, wrapping
// after 49.7 days, and Sleep. The window holds the timer at 1 ms resolution while it exists
// (Win32App), which makes both precise to 1 ms.
#pragma once

#include "platform/Platform.h"

class Win32Clock final : public Platform::Clock {
  public:
    uint32_t Milliseconds() override;
    void Sleep(uint32_t milliseconds) override;
};
