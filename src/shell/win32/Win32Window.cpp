#include "shell/win32/Win32Window.h"

#include <algorithm>

namespace {

SIZE OuterSize(int32_t clientWidth, int32_t clientHeight) {
    RECT rect{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, WindowStyle, FALSE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

std::wstring WindowTitle() {
    wchar_t title[64];
    wsprintfW(title, L"%s ver.%d.%02d%s", L"MORV", 0, 65, L"");
    return title;
}

OuterLimits WindowLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t screenHeight,
                         int32_t scale) {
    const SIZE whole = OuterSize(screenWidth * scale, screenHeight * scale);
    const SIZE narrowest = OuterSize((fieldWidth + 4) * cellWidth * scale, screenHeight * scale);
    return OuterLimits{whole.cx, whole.cy, narrowest.cx, whole.cx};
}

void ApplyLimits(const OuterLimits& limits, MINMAXINFO& info) {
    info.ptMinTrackSize.x = std::min(limits.MinWidth, limits.MaxWidth);
    info.ptMaxTrackSize.x = limits.MaxWidth;
    info.ptMinTrackSize.y = limits.Height;
    info.ptMaxTrackSize.y = limits.Height;
}

void ConstrainSizing(const OuterLimits& limits, const RECT& current, RECT& proposed) {
    proposed.left = current.left;
    proposed.top = current.top;
    proposed.bottom = current.bottom;
    const LONG width = proposed.right - current.left;
    if (width > limits.MaxWidth) {
        proposed.right = current.left + limits.MaxWidth;
    } else if (width < limits.MinWidth) {
        proposed.right = current.left + limits.MinWidth;
    }
}
