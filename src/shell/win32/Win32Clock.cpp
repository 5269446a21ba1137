#include "shell/win32/Win32Clock.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

uint32_t Win32Clock::Milliseconds() {
    return timeGetTime();
}

void Win32Clock::Sleep(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}
