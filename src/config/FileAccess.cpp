#include "config/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "config/Utf8.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>

#include <chrono>
#include <fstream>
#endif

namespace {

// As many links as the system itself follows before it gives up on a path.
constexpr int MostLinksFollowed = 40;
// Attempts at a temporary name that no other file has taken.
constexpr int NameAttempts = 100;

constexpr char16_t Replacement = u'\uFFFD';

std::string ErrorText(std::errc code) {
    return std::make_error_code(code).message();
}

#ifdef _WIN32

// The system's own words for an error, in the language of its user ("Access is denied." on
// an English Windows, "アクセスが拒否されました。" on a Japanese one), without the line end.
std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string words;
    if (length > 0 && text != nullptr) words.assign(text, text + length);
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == u'\r' || words.back() == u'\n' || words.back() == u' ')) {
        words.pop_back();
    }
    if (words.empty()) return "Windows error " + std::to_string(error);
    return Utf8FromUtf16(words);
}

#endif

// The reason of a failed library call, in the system's words.
std::string ReasonOf(const std::error_code& error) {
#ifdef _WIN32
    if (error.category() == std::system_category()) return SystemErrorText(static_cast<DWORD>(error.value()));
#endif
    return error.message();
}

// A temporary file is named after its target: "Setting.ini.tmp-" and ten letters or digits.
constexpr char TemporaryMark[] = ".tmp-";
constexpr size_t SuffixLength = 10;

// A few letters and digits that make a temporary name unlikely to be taken already.
std::string RandomSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (size_t i = 0; i < SuffixLength; ++i) suffix += Letters[random() % (sizeof(Letters) - 1)];
    return suffix;
}

// Whether candidate is a name that a save of the file name gives its temporary file.
bool IsTemporaryNameOf(const std::filesystem::path& candidate, const std::filesystem::path& name) {
    const std::filesystem::path::string_type prefix = (name.native() + std::filesystem::path(TemporaryMark).native());
    const std::filesystem::path::string_type& text = candidate.native();
    if (text.size() != prefix.size() + SuffixLength || text.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < text.size(); ++i) {
        const auto c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool RemoveIfStale(const std::filesystem::path& temporary);

// Removes the temporary files that saves of target left behind when they were killed midway,
// which would otherwise pile up beside it at every such kill. Only regular files of exactly
// that naming in target's folder are looked at, and only those that no save is writing now.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::filesystem::path name = target.filename();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsTemporaryNameOf(it->path().filename(), name)) RemoveIfStale(it->path());
    }
}

// The file that path finally names once every symbolic link on the last step is followed.
// Where the chain ends in nothing, that missing name is the target (a save creates it).
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target, std::string& reason) {
    std::filesystem::path current = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        std::error_code error;
        if (std::filesystem::symlink_status(current, error).type() != std::filesystem::file_type::symlink) {
            target = current;
            return true;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            reason = ReasonOf(error);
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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A save holds a lock on its temporary file from its creation to its rename, and the system
// drops the lock when the process ends however it ends: a file of our naming that nobody
// holds is what a killed save left. Links and anything but a regular file are left alone.
bool RemoveIfStale(const std::filesystem::path& temporary) {
    struct stat named {};
    if (::lstat(temporary.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    bool removed = false;
    // Looked at again under the lock: the name must still be the file that is held.
    if (::fstat(fd, &opened) == 0 && SameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(temporary.c_str(), &named) == 0 && SameFile(opened, named)) {
        removed = ::unlink(temporary.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

// Takes the lock that marks a new temporary file as in use. False when another save's
// clean-up holds it or has removed the file before the lock was taken: the name is then
// given up. Where the file system has no locks the file is used unlocked.
bool HoldAsOurs(int fd, const std::string& temporary) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK && errno != EINTR;
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 && SameFile(opened, named);
}

// Writes content over the regular file target where it lies, for when no new file can be made
// beside it. Not atomic: a save killed midway leaves the file part new and part old. The
// space a longer content needs is taken first, so that a full disk fails the save before a
// byte of the file has changed.
bool WriteInPlace(const std::filesystem::path& target, std::string_view content, std::string& reason) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = ErrnoText(errno);
        return false;
    }
    const auto size = static_cast<off_t>(content.size());
    struct stat opened {};
    bool done = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!done) reason = "it is not a regular file";
#ifdef __linux__
    if (done && size > opened.st_size && ::fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        reason = ErrnoText(errno);
        done = false;
    }
#endif
    done = done && WriteAll(fd, content, reason);
    if (done && ::ftruncate(fd, size) != 0) {
        reason = ErrnoText(errno);
        done = false;
    }
    done = done && SyncFile(fd, reason);
    if (::close(fd) != 0 && done) {
        reason = ErrnoText(errno);
        done = false;
    }
    return done;
}

#else

// A temporary file being written is open, and an open file cannot be removed there; the age
// spares one between its closing and its rename.
bool RemoveIfStale(const std::filesystem::path& temporary) {
    std::error_code error;
    if (std::filesystem::symlink_status(temporary, error).type() != std::filesystem::file_type::regular)
        return false;
    const auto written = std::filesystem::last_write_time(temporary, error);
    if (error || std::filesystem::file_time_type::clock::now() - written < std::chrono::minutes(1)) return false;
    return std::filesystem::remove(temporary, error);
}

// As the other WriteInPlace, with what the standard library offers.
bool WriteInPlace(const std::filesystem::path& target, std::string_view content, std::string& reason) {
    std::error_code error;
    const auto size = std::filesystem::file_size(target, error);
    if (!error && content.size() > size) std::filesystem::resize_file(target, content.size(), error);
    if (error) {
        reason = ReasonOf(error);
        return false;
    }
    std::fstream out(target, std::ios::in | std::ios::out | std::ios::binary);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (out.fail()) {
        reason = "the file cannot be written";
        return false;
    }
    std::filesystem::resize_file(target, content.size(), error);
    if (error) reason = ReasonOf(error);
    return !error;
}

bool WriteAll(HANDLE file, std::string_view content, std::string& reason) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size(), size_t{1} << 20));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr)) {
            reason = SystemErrorText(GetLastError());
            return false;
        }
        if (written == 0) {
            reason = SystemErrorText(ERROR_DISK_FULL);
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

#endif

// Whether target is a regular file to write in place (not through a link).
bool IsFileToWriteInPlace(const std::filesystem::path& target) {
    std::error_code error;
    return std::filesystem::symlink_status(target, error).type() == std::filesystem::file_type::regular;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    while (!text.empty()) {
        uint32_t value = 0;
        const size_t length = Utf8CharacterLength(text, 0, value);
        if (length == 0) {
            result += Replacement;
            text.remove_prefix(1);
            continue;
        }
        if (value >= 0x10000) {
            result += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(value);
        }
        text.remove_prefix(length);
    }
    return result;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(result, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(result, Replacement);
        } else {
            AppendUtf8(result, unit);
        }
    }
    return result;
}

std::filesystem::path FilePath(std::string_view name) {
#ifdef _WIN32
    const std::u16string wide = Utf16FromUtf8(name);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(std::string(name));
#endif
}

std::string FileName(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    return Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
    return path.native();
#endif
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::u16string wideMode = Utf16FromUtf8(mode);
    return _wfopen(path.c_str(), std::wstring(wideMode.begin(), wideMode.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool IsReadOnlyFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(FilePath(path), error);
    constexpr auto Writable = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                              std::filesystem::perms::others_write;
    return !error && status.type() == std::filesystem::file_type::regular &&
           (status.permissions() & Writable) == std::filesystem::perms::none;
}

FileReadResult ReadRegularFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    const std::filesystem::path file = FilePath(path);
    // Only a regular file is opened: opening a pipe would wait for a writer that never comes.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return FileReadResult::Missing;
    if (error) {
        reason = ReasonOf(error);
        return FileReadResult::Unreadable;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        reason = "it is not a regular file";
        return FileReadResult::Unreadable;
    }
#ifndef _WIN32
    // Something else may take the name between the look and the open: the open never waits,
    // and what was opened is looked at again.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // Others may go on reading, writing or even renaming the file while it is read.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD cause = GetLastError();
        if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND) return FileReadResult::Missing;
        reason = SystemErrorText(cause);
        return FileReadResult::Unreadable;
    }
    // A name such as "CON" or a pipe's opens as no file on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        reason = "it is not a regular file";
        return FileReadResult::Unreadable;
    }
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            reason = SystemErrorText(GetLastError());
            CloseHandle(handle);
            content.clear();
            return FileReadResult::Unreadable;
        }
        if (got == 0) break;
        content.append(buffer, got);
    }
    CloseHandle(handle);
#endif
    return FileReadResult::Read;
}

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& reason) {
    std::filesystem::path target;
    if (!FollowLinks(FilePath(path), target, reason)) return false;
    const std::filesystem::path folder = target.parent_path();
    const std::filesystem::path name = target.filename();
    if (name.empty()) {
        reason = ErrorText(std::errc::is_a_directory);
        return false;
    }

#ifndef _WIN32
    RemoveStaleTemporaries(target);
    // O_EXCL makes the name ours: an existing file or link of that name is never opened.
    std::string temporary;
    int fd = -1;
    int cause = EEXIST;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        temporary = (folder / (name.native() + TemporaryMark + RandomSuffix())).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            cause = errno;
            if (cause != EEXIST) break;
        } else if (!HoldAsOurs(fd, temporary)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        // No file can be made beside it (a folder the user may not write, a name too long for
        // the suffix): a file that is there is written where it lies.
        if (IsFileToWriteInPlace(target)) return WriteInPlace(target, content, reason);
        reason = ErrnoText(cause);
        return false;
    }
    bool done = WriteAll(fd, content, reason) && SyncFile(fd, reason);
    // A file the user has restricted stays restricted; a new one gets the usual permissions.
    struct stat old {};
    if (done && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    // The lock is held until the file has its final name.
    if (done && ::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = ErrnoText(errno);
        done = false;
    }
    if (!done) ::unlink(temporary.c_str());
    ::close(fd);
    if (!done) return false;
    SyncFolder(folder);
    return true;
#else
    RemoveStaleTemporaries(target);
    // CREATE_NEW makes the name ours: an existing file or link of that name is never opened.
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD cause = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < NameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / name;
        temporary += TemporaryMark + RandomSuffix();
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            cause = GetLastError();
            if (cause != ERROR_FILE_EXISTS && cause != ERROR_ALREADY_EXISTS) break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // No file can be made beside it (a folder the user may not write): a file that is
        // there is written where it lies.
        if (IsFileToWriteInPlace(target)) return WriteInPlace(target, content, reason);
        reason = SystemErrorText(cause);
        return false;
    }
    bool done = WriteAll(handle, content, reason);
    if (done && !FlushFileBuffers(handle)) {
        reason = SystemErrorText(GetLastError());
        done = false;
    }
    CloseHandle(handle);
    if (done) {
        // ReplaceFileW keeps what the old file carried besides its bytes (its attributes, its
        // access rights, its creation time); a file that is not there yet is simply moved in.
        // Neither replaces a file marked read-only.
        const DWORD attributes = GetFileAttributesW(target.c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        // The attributes are carried over by hand as well: not every ReplaceFileW does (Wine's).
        constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (exists && (attributes & Kept) != 0) SetFileAttributesW(temporary.c_str(), attributes & Kept);
        if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            reason = SystemErrorText(ERROR_ACCESS_DENIED);
            done = false;
        } else if (exists && ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            done = true;
        } else {
            const DWORD failure = exists ? GetLastError() : ERROR_FILE_NOT_FOUND;
            // The old file went away in the meantime, or never was: the new one takes its name.
            if (failure == ERROR_FILE_NOT_FOUND &&
                MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                done = true;
            } else {
                reason = SystemErrorText(failure == ERROR_FILE_NOT_FOUND ? GetLastError() : failure);
                done = false;
            }
        }
    }
    if (!done) DeleteFileW(temporary.c_str());
    return done;
#endif
}
