#include "shell/win32/Win32MessageSink.h"

#include <windows.h>

#include <cstdio>

#include "shell/win32/Win32Text.h"

void Win32MessageSink::ShowError(const std::string& text) {
    if (MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"エラー", MB_OK | MB_ICONWARNING) != 0) return;
    std::fprintf(stderr, "エラー: %s\n", text.c_str());
    std::fflush(stderr);
}
