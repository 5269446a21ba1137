#include "shell/win32/Win32Clock.h"

#include <mmsystem.h>  // after windows.h, whose types it uses
#include <windows.h>

uint32_t Win32Clock::Milliseconds() {
    return timeGetTime();
}

void Win32Clock::Sleep(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}
