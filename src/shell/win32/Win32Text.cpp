/*
 * Each conversion calls the system twice, first to measure and then to fill a string of just that
 * length. Lengths are passed explicitly, so embedded nulls are converted too and no terminator is
 * counted.
 */
#include "shell/win32/Win32Text.h"

#include <windows.h>

#include <climits>

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), count);
    return wide;
}

bool Utf8FromWide(const std::wstring& text, std::string& result) {
    // Handled apart because the system call returns 0 for a zero length, which the check below
    // would take for a failure.
    if (text.empty()) {
        result.clear();
        return true;
    }
    if (text.size() > INT_MAX) return false;
    const int size = static_cast<int>(text.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return false;
    std::string narrow(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, narrow.data(), count, nullptr, nullptr);
    result = narrow;
    return true;
}
