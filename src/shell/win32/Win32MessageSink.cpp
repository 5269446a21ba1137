#include "shell/win32/Win32MessageSink.h"

#include <windows.h>

#include <cstdio>

#include "shell/win32/Win32Text.h"

void Win32MessageSink::ShowError(const std::string& text) {
    const std::wstring wide = WideFromUtf8(text);
    if (MessageBoxW(nullptr, wide.c_str(), L"エラー", MB_OK | MB_ICONWARNING) != 0) return;
    // A window program's standard error reaches nobody on Windows; a debugger or a viewer of
    // debug output does.
    OutputDebugStringW((L"MORV: エラー: " + wide + L"\n").c_str());
    std::fprintf(stderr, "エラー: %s\n", text.c_str());
    std::fflush(stderr);
}
