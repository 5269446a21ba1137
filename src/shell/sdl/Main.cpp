// The program's entry. SDL.h lets SDL supply the platform's own entry point where it has
// one (WinMain on Windows), so main keeps SDL's signature.
#include <SDL.h>

#include <exception>

#include "shell/ErrorText.h"
#include "shell/sdl/SdlApp.h"
#include "shell/sdl/SdlClock.h"
#include "shell/sdl/SdlMessageSink.h"
#include "shell/sdl/SdlSystemInfo.h"

int main(int argc, char* argv[]) {
    (void)argc;
    (void)argv;
    SdlSystemInfo system;
    SdlMessageSink messages;
    SdlClock clock;
    try {
        SdlApp app(ShellServices{system, messages, clock});
        return app.Run();
    } catch (const std::exception&) {
        messages.ShowError(ErrorText(std::current_exception()));
    }
    return 1;
}
