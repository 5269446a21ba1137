/*
 * Keeps a streaming texture the size of the back buffer and draws it enlarged through a software
 * renderer. Present uploads the picture only when Last reports a change, then has Repaint draw it;
 * Repaint alone draws what the texture already holds.
 */
#include "shell/sdl/SdlPresenter.h"

#include <stdexcept>
#include <string>

SdlPresenter::SdlPresenter(SDL_Window* window, int32_t bufferWidth, int32_t bufferHeight)
    : Window(window), Width(bufferWidth), Height(bufferHeight) {
    // Must precede the texture's creation, when SDL reads it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest pixel: blocks, no smoothing
    Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer == nullptr) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    Texture =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (Texture == nullptr) {
        // No destructor runs after a constructor throws, so the renderer is freed here.
        SDL_DestroyRenderer(Renderer);
        throw std::runtime_error(std::string("no texture: ") + SDL_GetError());
    }
}

SdlPresenter::~SdlPresenter() {
    SDL_DestroyTexture(Texture);
    SDL_DestroyRenderer(Renderer);
}

bool SdlPresenter::Present(const Surface& backBuffer, int32_t scale, bool again) {
    // The texture's size is fixed; another size is refused before Last records it.
    if (backBuffer.Width != Width || backBuffer.Height != Height) return false;
    const bool changed = Last.Take(backBuffer, scale);
    if (!changed && !again) return false;
    if (changed)
        SDL_UpdateTexture(Texture, nullptr, Last.Picture().data(),
                          Width * static_cast<int>(sizeof(uint32_t)));
    Repaint();
    return true;
}

void SdlPresenter::Repaint() {
    if (Last.Empty()) return;
    const SDL_Rect target{0, 0, Width * Last.Scale(), Height * Last.Scale()};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
    ++PresentCount;
}
