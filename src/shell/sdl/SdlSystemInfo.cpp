/*
 * Each query reports failure through its return value, and the caller should read the outputs only
 * after true.
 */
#include "shell/sdl/SdlSystemInfo.h"

#include <SDL.h>

bool SdlSystemInfo::ProgramFolder(std::string& folder) const {
    char* base = SDL_GetBasePath();  // ends with the separator
    if (base == nullptr) return false;
    folder = base;
    // SDL allocated the string, so it is freed here once copied.
    SDL_free(base);
    return !folder.empty();
}

bool SdlSystemInfo::DesktopSize(int32_t& width, int32_t& height) const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}
