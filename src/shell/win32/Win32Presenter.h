// Shows the back buffer in the window at (0, 0), each pixel a Scale x Scale block
// (StretchDIBits, nearest pixel), never stretched to the window: a narrower window cuts the
// right part (the panel) off.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/PresentedPicture.h"
#include "shell/Surface.h"

class Win32Presenter {
  public:
    // window: where the picture goes; not owned.
    Win32Presenter(HWND window, int32_t bufferWidth, int32_t bufferHeight);

    // Presents backBuffer, enlarged by scale, through the window's drawing context. A picture
    // identical to the last one presented is skipped unless again is set, which keeps an
    // idle editor nearly free; WM_PAINT repaints what the window lost. True when something
    // was shown.
    bool Present(const Surface& backBuffer, int32_t scale, bool again);

    // Draws the last picture presented into dc (WM_PAINT's), if there is one.
    void Paint(HDC dc);

    int32_t PresentCount = 0;  // pictures handed to the window by Present

  private:
    HWND Window;
    int32_t Width;
    int32_t Height;
    PresentedPicture Last;  // empty until the first present
    BITMAPINFO Format{};
};
