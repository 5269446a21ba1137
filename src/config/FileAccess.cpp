#include "config/FileAccess.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <fstream>
#include <iterator>
#endif

namespace {

// As many links as the system itself follows before it gives up on a path.
constexpr int MostLinksFollowed = 40;
// Attempts at a temporary name that no other file has taken.
constexpr int NameAttempts = 100;

std::string ErrorText(std::errc code) {
    return std::make_error_code(code).message();
}

// A few letters and digits that make a temporary name unlikely to be taken already.
std::string RandomSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += Letters[random() % (sizeof(Letters) - 1)];
    return suffix;
}

// The file that path finally names once every symbolic link on the last step is followed.
// Where the chain ends in nothing, that missing name is the target (a save creates it).
bool FollowLinks(const std::string& path, std::filesystem::path& target, std::string& reason) {
    std::filesystem::path current(path);
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        std::error_code error;
        if (std::filesystem::symlink_status(current, error).type() != std::filesystem::file_type::symlink) {
            target = current;
            return true;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            reason = error.message();
            return false;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    reason = ErrorText(std::errc::too_many_symbolic_link_levels);
    return false;
}

#ifndef _WIN32

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

bool WriteAll(int fd, std::string_view content, std::string& reason) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            reason = written < 0 ? ErrnoText(errno) : ErrorText(std::errc::no_space_on_device);
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A rename is only as durable as the data it points at, so the data reaches the disk first.
bool SyncFile(int fd, std::string& reason) {
    if (::fsync(fd) == 0 || errno == EINVAL) return true;  // EINVAL: a file system without it
    reason = ErrnoText(errno);
    return false;
}

// The rename itself reaches the disk once the folder is flushed; the new file is in place
// either way, so this is done as well as it can be and never fails the save.
void SyncFolder(const std::filesystem::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

#endif

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    // Only a regular file is opened: opening a pipe would wait for a writer that never comes.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileReadResult::Missing;
    if (error) {
        reason = error.message();
        return FileReadResult::Unreadable;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        reason = "it is not a regular file";
        return FileReadResult::Unreadable;
    }
#ifndef _WIN32
    // Something else may take the name between the look and the open: the open never waits,
    // and what was opened is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT || cause == ENOTDIR) return FileReadResult::Missing;
        reason = ErrnoText(cause);
        return FileReadResult::Unreadable;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        reason = "it is not a regular file";
        return FileReadResult::Unreadable;
    }
    content.reserve(static_cast<size_t>(opened.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = ErrnoText(errno);
            ::close(fd);
            content.clear();
            return FileReadResult::Unreadable;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
#else
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) {
        reason = "it cannot be opened";
        return FileReadResult::Unreadable;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "it cannot be read";
        content.clear();
        return FileReadResult::Unreadable;
    }
#endif
    return FileReadResult::Read;
}

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& reason) {
    std::filesystem::path target;
    if (!FollowLinks(path, target, reason)) return false;
    const std::filesystem::path folder = target.parent_path();
    const std::string name = target.filename().string();
    if (name.empty()) {
        reason = ErrorText(std::errc::is_a_directory);
        return false;
    }

#ifndef _WIN32
    // O_EXCL makes the name ours: an existing file or link of that name is never opened.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        temporary = (folder / (name + ".tmp-" + RandomSuffix())).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            reason = ErrnoText(errno);
            return false;
        }
    }
    if (fd < 0) {
        reason = ErrorText(std::errc::file_exists);
        return false;
    }
    bool done = WriteAll(fd, content, reason) && SyncFile(fd, reason);
    // A file the user has restricted stays restricted; a new one gets the usual permissions.
    struct stat old {};
    if (done && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    if (::close(fd) != 0 && done) {
        reason = ErrnoText(errno);
        done = false;
    }
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = ErrnoText(errno);
        done = false;
    }
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
#else
    // The standard library has no exclusive create, so a name nothing holds is looked for;
    // planting a link there in the moment between needs rights that a user rarely has.
    std::error_code error;
    std::filesystem::path temporary;
    bool free = false;
    for (int attempt = 0; attempt < NameAttempts && !free; ++attempt) {
        temporary = folder / (name + ".tmp-" + RandomSuffix());
        free =
            std::filesystem::symlink_status(temporary, error).type() == std::filesystem::file_type::not_found;
    }
    if (!free) {
        reason = ErrorText(std::errc::file_exists);
        return false;
    }
    bool done;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        done = static_cast<bool>(out);
        if (done) {
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            out.close();
            done = !out.fail();
        }
        if (!done) reason = "the new file cannot be written";
    }
    const std::filesystem::file_status old = std::filesystem::status(target, error);
    if (done && !error && std::filesystem::is_regular_file(old)) {
        std::filesystem::permissions(temporary, old.permissions(), error);
    }
    if (done) {
        std::filesystem::rename(temporary, target, error);
        if (error) {
            reason = error.message();
            done = false;
        }
    }
    if (!done) std::filesystem::remove(temporary, error);
    return done;
#endif
}
