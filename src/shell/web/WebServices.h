// What the page gives the program besides the canvas: its folder in the page's own file
// system, the screen's size, the page's error dialog, and the clock of the animation frames.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

// The program's folder: the settings file and the pictures lie there, in the page's memory,
// restored from the browser's storage when the page opens.
inline constexpr const char* WebFolder = "/morv/";

class WebSystemInfo final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string& folder) const override;
    // The screen the page is shown on (screen.width and screen.height).
    bool DesktopSize(int32_t& width, int32_t& height) const override;
};

// The page's own dialog, captioned "エラー" with an OK button; messages that come while one
// is open wait for it to close.
class WebMessageSink final : public Platform::MessageSink {
  public:
    void ShowError(const std::string& text) override;
};

// The millisecond count of the frame loop: an animation frame's timestamp plus the time the
// page opened at, in 32 bits that wrap, so that two openings seed differently. The loop sets
// it; it never sleeps in a page.
class WebClock final : public Platform::Clock {
  public:
    WebClock();
    // The count at an animation frame's timestamp (milliseconds since the page opened).
    uint32_t At(double frameTime) const;
    void Set(uint32_t now) { Now = now; }
    uint32_t Milliseconds() override { return Now; }
    void Sleep(uint32_t) override {}

  private:
    double Opened;  // milliseconds since 1970 when the page opened, less its own clock then
    uint32_t Now;
};
