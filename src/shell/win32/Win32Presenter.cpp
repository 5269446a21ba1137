#include "shell/win32/Win32Presenter.h"

Win32Presenter::Win32Presenter(HWND window, int32_t bufferWidth, int32_t bufferHeight)
    : Window(window), Width(bufferWidth), Height(bufferHeight) {
    // Our surfaces are rows of 0x00RRGGBB from the top: a top-down 32-bit DIB, whose pixels
    // are blue, green, red and an unused byte in memory order.
    BITMAPINFOHEADER& header = Format.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = Width;
    header.biHeight = -Height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
}

bool Win32Presenter::Present(const Surface& backBuffer, int32_t scale, bool again) {
    if (backBuffer.Width != Width || backBuffer.Height != Height) return false;
    if (!Last.Take(backBuffer, scale) && !again) return false;
    HDC dc = GetDC(Window);
    if (dc == nullptr) return false;
    Paint(dc);
    ReleaseDC(Window, dc);
    ++PresentCount;
    return true;
}

void Win32Presenter::Paint(HDC dc) {
    if (Last.Empty()) return;
    // Enlarging replicates pixels in every mode but HALFTONE, which would smooth them.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, Width * Last.Scale(), Height * Last.Scale(), 0, 0, Width, Height,
                  Last.Picture().data(), &Format, DIB_RGB_COLORS, SRCCOPY);
}
