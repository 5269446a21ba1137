// The program's one window: titled "MORV ver.0.65", client area sized from the settings,
// resizable in width only, between the width of the field with its walls and the width of
// the whole picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// "%s ver.%d.%02d%s" of the name, the version and an empty suffix.
std::string WindowTitle();

// Client widths in window pixels between which the user may resize; the maximum wins
// when the minimum exceeds it.
struct WidthLimits {
    int32_t Minimum;
    int32_t Maximum;
};
WidthLimits WindowWidthLimits(int32_t fieldWidth, int32_t cellWidth, int32_t screenWidth, int32_t scale);

class SdlWindow {
  public:
    // Creates the window hidden; Handle() is null when that failed.
    SdlWindow(int32_t clientWidth, int32_t clientHeight, WidthLimits limits);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return Window; }
    // The window's icon from a bitmap file, with its alpha; nothing when it cannot be read.
    void LoadIcon(const std::string& path);
    void Show();
    // The window has the keyboard focus: it is the one in front.
    bool InFront() const;
    Uint32 Id() const;

  private:
    SDL_Window* Window = nullptr;
};
