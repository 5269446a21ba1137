// The program's entry on Windows.
#include <windows.h>

#include <exception>

#include "shell/ErrorText.h"
#include "shell/win32/Win32App.h"
#include "shell/win32/Win32Clock.h"
#include "shell/win32/Win32MessageSink.h"
#include "shell/win32/Win32SystemInfo.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32SystemInfo system;
    Win32MessageSink messages;
    Win32Clock clock;
    // The services stand outside the try block because the app uses them until it is destroyed,
    // and the handler, which runs after that destruction, still needs messages.
    try {
        Win32App app(instance, ShellServices{system, messages, clock});
        return app.Run();
    } catch (const std::exception&) {
        messages.ShowError(ErrorText(std::current_exception()));
    }
    return 1;
}
