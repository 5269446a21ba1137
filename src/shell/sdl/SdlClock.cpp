#include "shell/sdl/SdlClock.h"

#include <SDL.h>

uint32_t SdlClock::Milliseconds() {
    return SDL_GetTicks();
}

void SdlClock::Sleep(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}
