/*
 * Wraps one SDL window from creation to destruction. It starts hidden and appears with Show(), and
 * its width may vary between limits worked out beforehand while its height is fixed. If creation
 * fails the object still exists with a null handle, and the other methods then do nothing or
 * return false or 0.
 */
#include "shell/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "picture/BitmapFile.h"
#include "picture/BitmapFit.h"

std::string WindowTitle() {
    char title[64];
    std::snprintf(title, sizeof title, "%s ver.%d.%02d%s", "MORV", 0, 65, "");
    return title;
}

// With a field of 6 cells, cells 32 wide, a screen of 640 and scale 1, the minimum is (6 + 4) * 32
// = 320 and the maximum 640. A screen of 300 would give 300 for both.
WidthLimits WindowWidthLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t scale) {
    const int32_t maximum = screenWidth * scale;
    const int32_t minimum = (fieldWidth + 4) * cellWidth * scale;  // the field, its walls and a margin
    return {std::min(minimum, maximum), maximum};
}

SdlWindow::SdlWindow(int32_t clientWidth, int32_t clientHeight, WidthLimits limits) {
    Window = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              clientWidth, clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (Window == nullptr) return;
    // The height stays the client height: only the right edge moves.
    SDL_SetWindowMinimumSize(Window, limits.Minimum, clientHeight);
    SDL_SetWindowMaximumSize(Window, limits.Maximum, clientHeight);
}

SdlWindow::~SdlWindow() {
    if (Window != nullptr) SDL_DestroyWindow(Window);
}

void SdlWindow::LoadIcon(const std::string& path) {
    if (Window == nullptr) return;
    const std::unique_ptr<Surface> loaded = LoadSurfaceWithAlpha(path, "");
    if (loaded == nullptr) return;
    // A large picture would overflow the one request in which X takes an icon.
    Surface picture = ShrunkToFit(*loaded, LargestIconSide);
    // The SDL surface borrows the pixels of picture instead of copying them, so picture must
    // outlive it. A row is four bytes per pixel with no padding.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.Pixels.data(), picture.Width, picture.Height, 32,
                                           picture.Width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(Window, icon);
    // SDL keeps its own copy of the icon, so this surface can go at once.
    SDL_FreeSurface(icon);
}

void SdlWindow::Show() {
    if (Window != nullptr) SDL_ShowWindow(Window);
}

bool SdlWindow::InFront() const {
    return Window != nullptr && (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

Uint32 SdlWindow::Id() const {
    return Window != nullptr ? SDL_GetWindowID(Window) : 0;
}
