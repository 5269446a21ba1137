// The program's entry on Windows.
#include <windows.h>

#include <exception>
#include <new>

#include "shell/win32/Win32App.h"
#include "shell/win32/Win32Clock.h"
#include "shell/win32/Win32MessageSink.h"
#include "shell/win32/Win32SystemInfo.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32SystemInfo system;
    Win32MessageSink messages;
    Win32Clock clock;
    try {
        Win32App app(instance, Win32Services{system, messages, clock});
        return app.Run();
    } catch (const std::bad_alloc&) {
        messages.ShowError(OutOfMemoryText);
    } catch (const std::exception&) {
        messages.ShowError(UnexpectedErrorText);
    }
    return 1;
}
