#include "shell/sdl/SdlPresenter.h"

#include <cstring>
#include <stdexcept>
#include <string>

SdlPresenter::SdlPresenter(SDL_Window* window, int32_t bufferWidth, int32_t bufferHeight)
    : Window(window), Width(bufferWidth), Height(bufferHeight) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest pixel: blocks, no smoothing
    Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer == nullptr) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    Texture =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (Texture == nullptr) {
        SDL_DestroyRenderer(Renderer);
        throw std::runtime_error(std::string("no texture: ") + SDL_GetError());
    }
}

SdlPresenter::~SdlPresenter() {
    SDL_DestroyTexture(Texture);
    SDL_DestroyRenderer(Renderer);
}

bool SdlPresenter::Present(const Surface& backBuffer, int32_t scale, bool again) {
    if (backBuffer.Width != Width || backBuffer.Height != Height) return false;
    const size_t bytes = backBuffer.Pixels.size() * sizeof(uint32_t);
    const bool same = LastPicture.size() == backBuffer.Pixels.size() && scale == LastScale &&
                      std::memcmp(LastPicture.data(), backBuffer.Pixels.data(), bytes) == 0;
    if (same && !again) return false;
    if (!same) {
        LastPicture = backBuffer.Pixels;
        LastScale = scale;
        SDL_UpdateTexture(Texture, nullptr, LastPicture.data(), Width * static_cast<int>(sizeof(uint32_t)));
    }
    Repaint();
    return true;
}

void SdlPresenter::Repaint() {
    if (LastPicture.empty()) return;
    const SDL_Rect target{0, 0, Width * LastScale, Height * LastScale};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
    ++PresentCount;
}
