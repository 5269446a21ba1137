/*
 * Decides whether a user can see the window from two texts: the driver SDL runs and the list the
 * user asked for. One function works on plain strings, the other feeds it SDL's live values.
 */
#include "shell/sdl/SdlVideoDriver.h"

#include <SDL.h>

#include <string_view>

namespace {

// Drivers that draw nowhere a user looks.
bool IsHeadless(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// For "dummy,x11" the first pass compares "dummy", then six characters go and "x11" remains. Case
// is ignored, but blanks are not trimmed.
bool NamedIn(std::string_view list, std::string_view driver) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) {
            return true;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

bool VideoDriverShowsWindows(const char* current, const char* requested) {
    if (current == nullptr || *current == '\0') return false;
    const std::string_view driver = current;
    // Tested before the list, so that even a request naming this driver yields false.
    if (driver == "offscreen") return false;
    if (requested != nullptr && *requested != '\0') return NamedIn(requested, driver);
    return !IsHeadless(driver);
}

bool CurrentVideoDriverShowsWindows() {
    return VideoDriverShowsWindows(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"));
}
