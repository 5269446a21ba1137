// Key and mouse-button state by virtual-key code (GetKeyState: the state as of the input
// this thread has taken from its queue, which the frame loop empties before each frame), and
// the cursor in the window's client pixels (GetCursorPos, ScreenToClient).
#pragma once

#include <windows.h>

#include "platform/Platform.h"

class Win32KeySource final : public Platform::KeySource {
  public:
    // window: the client area that cursor positions are relative to; not owned.
    explicit Win32KeySource(HWND window) : Window(window) {}

    // Codes outside 1..254 read as up.
    bool IsDown(int virtualKey) const override;
    // Negative or past the client area when the cursor is outside the window.
    bool CursorPosition(int32_t& x, int32_t& y) const override;

  private:
    HWND Window;
};
