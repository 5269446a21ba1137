/*
 * Answers the platform layer's questions about the system.
 */
#include "shell/win32/Win32SystemInfo.h"

#include <windows.h>

#include "shell/ExecutableFolder.h"

bool Win32SystemInfo::ProgramFolder(std::string& folder) const {
    return ExecutableFolder(folder);
}

bool Win32SystemInfo::DesktopSize(int32_t& width, int32_t& height) const {
    RECT desktop;
    if (!GetWindowRect(GetDesktopWindow(), &desktop)) return false;
    // The desktop window's rectangle starts at (0, 0), so its right and bottom edges are the size.
    width = desktop.right;
    height = desktop.bottom;
    return true;
}
