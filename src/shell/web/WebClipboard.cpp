/*
 * Serves the game's reads from the text in Held, at once and without asking the browser; copies
 * replace that text too.
 */
#include "shell/web/WebClipboard.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, MorvWriteClipboard, (const char* text), { Module.morvWriteClipboard(UTF8ToString(text)); });
// clang-format on

bool WebClipboard::PutText(const std::string& text) {
    Held = text;
    MorvWriteClipboard(text.c_str());
    return true;
}

bool WebClipboard::GetText(std::string& text) {
    if (Held.empty()) return false;
    text = Held;
    return true;
}
