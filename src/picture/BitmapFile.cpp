/*
 * Loads a bitmap from disk by giving ReadBitmap a callback that fetches byte ranges on demand, so
 * the file is never loaded whole up front. Both public loaders go through Load, which converts the
 * path, tries it as given and then, if it is relative, under the program folder. The second place
 * is tried only when TryLoad returns false. A file that opens but does not decode ends the search
 * with null.
 */
#include "picture/BitmapFile.h"

#include "config/FileAccess.h"
#include "picture/BitmapDecoder.h"

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// An empty path counts as not relative, and so does a Windows path with a drive letter, even
// "C:a.bmp" without a slash.
bool IsRelative(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    if (path[0] == '\\' || path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    return true;
#else
    return path[0] != '/';
#endif
}

// False when the file cannot be opened at all; otherwise true, with `picture` null when the
// file is not a regular file or not a bitmap we read.
bool TryLoad(const std::string& path, BitmapAlpha alpha, std::unique_ptr<Surface>& picture) {
    picture.reset();
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path file = FilePath(path);
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) return true;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    picture = ReadBitmap(
        size,
        [&in](uint64_t offset, uint8_t* out, size_t count) {
            in.seekg(static_cast<std::streamoff>(offset));
            in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
            // A short read sets the stream's fail state, so a file that shrank after its size was
            // taken is refused.
            return static_cast<bool>(in);
        },
        alpha);
    return true;
#else
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    // Opening a directory read-only succeeds, so the type is checked here, on the open descriptor
    // rather than the path.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        picture = ReadBitmap(
            static_cast<uint64_t>(info.st_size),
            [fd](uint64_t offset, uint8_t* out, size_t count) {
                while (count > 0) {
                    // pread may deliver less than asked: if 40000 of 65536 bytes arrive, the next
                    // turn asks for 25536 at offset + 40000.
                    const ssize_t got = ::pread(fd, out, count, static_cast<off_t>(offset));
                    if (got < 0 && errno == EINTR) continue;
                    if (got <= 0) return false;  // an error, or the file shrank
                    out += got;
                    offset += static_cast<uint64_t>(got);
                    count -= static_cast<size_t>(got);
                }
                return true;
            },
            alpha);
    }
    ::close(fd);
    return true;
#endif
}

std::unique_ptr<Surface> Load(const std::string& path, const std::string& programFolder, BitmapAlpha alpha) {
    const std::string asRead = SystemPath(path);
    std::unique_ptr<Surface> picture;
    if (asRead.empty()) return nullptr;
    if (TryLoad(asRead, alpha, picture)) return picture;
    // The two strings are joined as they are, so programFolder must end with a separator:
    // "/opt/game/" and "a.bmp" give "/opt/game/a.bmp".
    if (IsRelative(asRead) && !programFolder.empty()) TryLoad(programFolder + asRead, alpha, picture);
    return picture;
}

}  // namespace

std::string SystemPath(const std::string& path) {
    std::string result = path;
#ifndef _WIN32
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
#endif
    return result;
}

std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder) {
    return Load(path, programFolder, BitmapAlpha::Drop);
}

std::unique_ptr<Surface> LoadSurfaceWithAlpha(const std::string& path, const std::string& programFolder) {
    return Load(path, programFolder, BitmapAlpha::Keep);
}
