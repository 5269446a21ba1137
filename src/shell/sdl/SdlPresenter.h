// Shows the back buffer in the window at (0, 0), each pixel a Scale x Scale block, never
// stretched to the window: a narrower window cuts the right part (the panel) off.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "shell/PresentedPicture.h"
#include "shell/Surface.h"

class SdlPresenter {
  public:
    // Uses SDL's software renderer: where there is no GPU, the OpenGL one costs a third of
    // a core for the same picture. Throws std::runtime_error when no renderer can be made.
    SdlPresenter(SDL_Window* window, int32_t bufferWidth, int32_t bufferHeight);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // Presents backBuffer, enlarged by scale. A picture identical to the last one presented
    // is skipped unless again is set (the window was exposed and must be repainted), which
    // keeps an idle editor nearly free. True when something was shown.
    bool Present(const Surface& backBuffer, int32_t scale, bool again);

    // Presents the last picture again (after an expose), if there is one.
    void Repaint();

    int32_t PresentCount = 0;  // pictures actually handed to the window

  private:
    SDL_Window* Window;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    int32_t Width;
    int32_t Height;
    PresentedPicture Last;  // empty until the first present
};
