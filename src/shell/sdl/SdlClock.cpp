/*
 * Forwards the clock's two calls to SystemTicks and SDL_Delay.
 */
#include "shell/sdl/SdlClock.h"

#include <SDL.h>

#include "shell/SystemTicks.h"

uint32_t SdlClock::Milliseconds() {
    return SystemTicks();
}

void SdlClock::Sleep(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}
