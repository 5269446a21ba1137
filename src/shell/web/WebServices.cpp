/*
 * Answers the program's platform calls from the browser's screen, dialog and clocks, through small
 * script functions.
 */
#include "shell/web/WebServices.h"

#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(int, MorvScreenWidth, (), { return screen.width | 0; });
EM_JS(int, MorvScreenHeight, (), { return screen.height | 0; });
EM_JS(void, MorvShowErrorText, (const char* text), { Module.morvShowError(UTF8ToString(text)); });
EM_JS(double, MorvPageOpened, (), { return Date.now() - performance.now(); });
// clang-format on

bool WebSystemInfo::ProgramFolder(std::string& folder) const {
    folder = WebFolder;
    return true;
}

bool WebSystemInfo::DesktopSize(int32_t& width, int32_t& height) const {
    width = MorvScreenWidth();
    height = MorvScreenHeight();
    return width > 0 && height > 0;
}

void WebMessageSink::ShowError(const std::string& text) {
    MorvShowErrorText(text.c_str());
}

// Opened must be declared before Now, since At(0) already reads it.
WebClock::WebClock() : Opened(MorvPageOpened()), Now(At(0)) {}

// The remainder is taken while still a double, because converting an out-of-range double to an
// integer is undefined; a sum of 4294967297.5 gives 1.
uint32_t WebClock::At(double frameTime) const {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::floor(std::fmod(Opened + frameTime, 4294967296.0))));
}
