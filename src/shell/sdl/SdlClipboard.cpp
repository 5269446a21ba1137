/*
 * Passes UTF-8 text to and from the system clipboard, reporting success as a bool.
 */
#include "shell/sdl/SdlClipboard.h"

#include <SDL.h>

bool SdlClipboard::PutText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlClipboard::GetText(std::string& text) {
    if (!SDL_HasClipboardText()) return false;
    char* held = SDL_GetClipboardText();
    if (held == nullptr) return false;
    const bool hasText = held[0] != '\0';
    // Without text to give, the caller's string keeps its value.
    if (hasText) text = held;
    SDL_free(held);
    return hasText;
}
