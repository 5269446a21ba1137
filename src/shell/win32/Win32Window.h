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
OuterLimits WindowLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t screenHeight,
                         int32_t scale);

// WM_GETMINMAXINFO: the width between the limits (the maximum wins when the minimum exceeds
// it), the height fixed.
void ApplyLimits(const OuterLimits& limits, MINMAXINFO& info);

// WM_SIZING: the proposed rectangle keeps the current left, top and bottom edges, and its
// width is held between the limits, the maximum tested first.
void ConstrainSizing(const OuterLimits& limits, const RECT& current, RECT& proposed);
