#include "shell/sdl/SdlMessageSink.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

bool MessageBoxesAreHeadless() {
    // The headless driver has no screen, yet SDL would still open a box on an X display
    // if one is reachable, and wait there for a click that never comes.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

void SdlMessageSink::ShowError(const std::string& text) {
    if (!MessageBoxesAreHeadless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "エラー", text.c_str(), nullptr) == 0) {
        return;
    }
    std::fprintf(stderr, "エラー: %s\n", text.c_str());
    std::fflush(stderr);
}
