/*
 * Reads keys and cursor from the system on each call, keeping no state of its own.
 */
#include "shell/win32/Win32KeySource.h"

bool Win32KeySource::IsDown(int virtualKey) const {
    if (virtualKey <= 0 || virtualKey >= 255) return false;
    // Only the top bit means down; the lowest is the toggle state.
    return (static_cast<unsigned short>(GetKeyState(virtualKey)) & 0x8000u) != 0;
}

bool Win32KeySource::CursorPosition(int32_t& x, int32_t& y) const {
    POINT point;
    if (!GetCursorPos(&point)) return false;
    if (Window != nullptr && !ScreenToClient(Window, &point)) return false;
    x = point.x;
    y = point.y;
    return true;
}
