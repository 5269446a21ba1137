/*
 * Computes the window's outer sizes from client sizes and turns them into answers to the sizing
 * messages. WindowLimits builds the limits through OuterSize, and the message helpers then only
 * apply them, so limits must be made anew when the DPI or the scale changes. WindowDpi returns 0
 * where the system has no such function, and OuterSize takes that 0 as the sign to use the frame
 * of AdjustWindowRect.
 */
#include "shell/win32/Win32Window.h"

#include <algorithm>

namespace {

// Functions of Windows 10 (1607) and later, looked up at run time so that the program still
// starts on older systems.
template <typename Function>
Function User32Function(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using DpiForWindowFunction = UINT(WINAPI*)(HWND);

}  // namespace

SIZE OuterSize(int32_t clientWidth, int32_t clientHeight, uint32_t dpi) {
    // Looked up once, at the first call; a null result is kept as well.
    static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, clientWidth, clientHeight};
    if (dpi == 0 || adjustForDpi == nullptr || !adjustForDpi(&rect, WindowStyle, FALSE, 0, dpi)) {
        // Set afresh, so that the fallback does not depend on what a failed call left in rect.
        rect = RECT{0, 0, clientWidth, clientHeight};
        AdjustWindowRect(&rect, WindowStyle, FALSE);
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

uint32_t WindowDpi(HWND window) {
    static const auto dpiForWindow = User32Function<DpiForWindowFunction>("GetDpiForWindow");
    return dpiForWindow != nullptr && window != nullptr ? dpiForWindow(window) : 0;
}

std::wstring WindowTitle() {
    wchar_t title[64];
    wsprintfW(title, L"%s ver.%d.%02d%s", L"MORV", 0, 65, L"");
    return title;
}

OuterLimits WindowLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t screenHeight,
                         int32_t scale, uint32_t dpi) {
    const SIZE whole = OuterSize(screenWidth * scale, screenHeight * scale, dpi);
    // With a field 6 cells wide, cells of 16 pixels and scale 2, the narrowest client width is (6
    // + 4) * 16 * 2 = 320.
    const SIZE narrowest = OuterSize((fieldWidth + 4) * cellWidth * scale, screenHeight * scale, dpi);
    return OuterLimits{whole.cx, whole.cy, narrowest.cx, whole.cx};
}

void ApplyLimits(const OuterLimits& limits, MINMAXINFO& info) {
    info.ptMinTrackSize.x = std::min(limits.MinWidth, limits.MaxWidth);
    info.ptMaxTrackSize.x = limits.MaxWidth;
    // Equal minimum and maximum heights are what stop the user from changing the height.
    info.ptMinTrackSize.y = limits.Height;
    info.ptMaxTrackSize.y = limits.Height;
}

void ConstrainSizing(const OuterLimits& limits, const RECT& current, RECT& proposed) {
    proposed.left = current.left;
    proposed.top = current.top;
    proposed.bottom = current.bottom;
    // Measured from the current left edge, not the proposed one, so dragging the left edge neither
    // moves nor widens the window.
    const LONG width = proposed.right - current.left;
    if (width > limits.MaxWidth) {
        proposed.right = current.left + limits.MaxWidth;
    } else if (width < limits.MinWidth) {
        proposed.right = current.left + limits.MinWidth;
    }
}

RECT DpiChangedRect(const OuterLimits& limits, const RECT& suggested, int32_t clientWidth, uint32_t dpi) {
    // Only the width is used, so the client height of 1 is arbitrary.
    LONG width = OuterSize(clientWidth, 1, dpi).cx;
    // Capping the minimum too lets the maximum win: with a minimum of 500 and a maximum of 400, a
    // width of 450 becomes 400.
    width = std::max<LONG>(std::min<LONG>(width, limits.MaxWidth), std::min(limits.MinWidth, limits.MaxWidth));
    return RECT{suggested.left, suggested.top, suggested.left + width, suggested.top + limits.Height};
}

bool IsKeyboardMenuCommand(WPARAM command, LPARAM character) {
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing: 0xF103 still counts as SC_KEYMENU (0xF100).
    return (command & 0xFFF0) == SC_KEYMENU && character != L' ';
}
