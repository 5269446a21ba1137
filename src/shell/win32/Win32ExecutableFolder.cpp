// The folder of the running program on Windows, from GetModuleFileNameW.
#include "shell/ExecutableFolder.h"

#include <windows.h>

#include <string>

#include "shell/win32/Win32Text.h"

bool ExecutableFolder(std::string& folder) {
    // Paths may exceed MAX_PATH; the buffer grows until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return false;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return false;  // the longest path Windows knows
        path.resize(path.size() * 2);
    }
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return false;
    path.resize(separator + 1);
    return Utf8FromWide(path, folder);
}
