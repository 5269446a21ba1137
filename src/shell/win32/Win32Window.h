// The window's title and the rules of its size: the client area ScreenWidth·Scale x
// ScreenHeight·Scale, no maximize box, and a width the user may change only by the right
// edge, between the field with its walls and the whole picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr DWORD WindowStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// "%s ver.%d.%02d%s" of the name, the version and an empty suffix: MORV ver.0.65.
std::wstring WindowTitle();

// Outer sizes in pixels for WindowStyle with no menu.
struct OuterLimits {
    int32_t Width;     // the outer width for the client width ScreenWidth·Scale
    int32_t Height;    // the outer height for the client height ScreenHeight·Scale; fixed
    int32_t MinWidth;  // for the client width (FieldWidth + 4)·CellWidth·Scale
    int32_t MaxWidth;  // = Width
};
// dpi: that of the window's monitor, whose frame the outer size includes; 0 for the frame
// AdjustWindowRect gives (the system's DPI).
OuterLimits WindowLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t screenHeight,
                         int32_t scale, uint32_t dpi = 0);

// The outer size of a window of WindowStyle with no menu whose client area is clientWidth x
// clientHeight, with the frame of dpi (0: AdjustWindowRect's).
SIZE OuterSize(int32_t clientWidth, int32_t clientHeight, uint32_t dpi = 0);

// The DPI of the window's monitor, or 0 where the system cannot tell (before Windows 10).
uint32_t WindowDpi(HWND window);

// WM_DPICHANGED, the window having come to a monitor of another scaling. The program is
// aware of every monitor's DPI (its manifest says PerMonitorV2), so the system stretches
// nothing: the client area stays as many of the screen's pixels as before, only the frame
// takes the new DPI's size. The window goes where the system suggests, with limits (made for
// the new DPI) and the client width it had.
RECT DpiChangedRect(const OuterLimits& limits, const RECT& suggested, int32_t clientWidth, uint32_t dpi);

// WM_GETMINMAXINFO: the width between the limits (the maximum wins when the minimum exceeds
// it), the height fixed.
void ApplyLimits(const OuterLimits& limits, MINMAXINFO& info);

// WM_SIZING: the proposed rectangle keeps the current left, top and bottom edges, and its
// width is held between the limits, the maximum tested first.
void ConstrainSizing(const OuterLimits& limits, const RECT& current, RECT& proposed);

// WM_SYSCOMMAND: true for the command that the system's default handling would turn into its
// menu loop from the keyboard, a lone Alt or F10 (SC_KEYMENU with no character) or Alt with a
// letter (SC_KEYMENU with the letter, of which this window has no menu). Inside that loop no
// frame runs, until Escape or a click ends it. Alt+Space, asking for the window's menu by
// name, still opens it; Alt+F4 is SC_CLOSE, not SC_KEYMENU.
bool IsKeyboardMenuCommand(WPARAM command, LPARAM character);
