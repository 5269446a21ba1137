// POSIX systems with /proc; the Windows version is in win32/.
#ifndef _WIN32
#include "shell/ExecutableFolder.h"

#include <filesystem>
#include <system_error>

bool ExecutableFolder(std::string& folder) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return false;
    std::string text = program.parent_path().string();
    if (text.empty() || text.back() != '/') text.push_back('/');
    folder = text;
    return true;
}
#endif
