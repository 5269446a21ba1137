#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "config/FileAccess.h"
#include "picture/PictureFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it gives up on a path.
constexpr int MostLinksFollowed = 40;
constexpr int NameAttempts = 100;
// Bytes gathered before a write to the file.
constexpr size_t BufferBytes = 1 << 16;
// The longest name a folder entry may have on the systems MORV runs on.
constexpr size_t LongestName = 255;

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

std::string RandomLetters() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters;
    for (int i = 0; i < 10; ++i) letters += Letters[random() % (sizeof(Letters) - 1)];
    return letters;
}

// Our paths are UTF-8; the system's, on Windows, UTF-16.
fs::path PathOf(const std::string& text) {
    return FilePath(text);
}

std::string TextOf(const fs::path& path) {
    return FileName(path);
}

// The file that path finally names once every symbolic link on the last step is followed;
// where the chain ends in nothing, that missing name (a write creates it).
bool FollowLinks(const fs::path& path, fs::path& target, std::string& error) {
    fs::path current = path;
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        std::error_code code;
        if (fs::symlink_status(current, code).type() != fs::file_type::symlink) {
            target = current;
            return true;
        }
        const fs::path next = fs::read_symlink(current, code);
        if (code) {
            error = code.message();
            return false;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = ErrnoText(ELOOP);
    return false;
}

// A new name in the target's folder. It carries the target's name where that leaves it short
// enough for the folder, so that a file left behind by a crash says whose it was.
fs::path TemporaryName(const fs::path& target) {
    const std::string name = TextOf(target.filename());
    const std::string letters = RandomLetters();
    const std::string temporary =
        name.size() + 5 + letters.size() <= LongestName ? name + ".part" + letters : "morv-" + letters + ".part";
    return target.parent_path() / PathOf(temporary);
}

// The file being written, for the signal handler: a fixed buffer, since a handler may not
// allocate. Set is cleared before the path changes and set after.
char PendingPath[4096];
volatile std::sig_atomic_t PendingSet = 0;

void SetPending(const std::string& path) {
    PendingSet = 0;
    if (path.size() >= sizeof PendingPath) return;
    std::memcpy(PendingPath, path.c_str(), path.size() + 1);
    PendingSet = 1;
}

extern "C" void RemovePendingAndEnd(int signal) {
#ifndef _WIN32
    if (PendingSet) ::unlink(PendingPath);
#else
    if (PendingSet) std::remove(PendingPath);
#endif
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// While one lives, the signals that remove the pending file wait on this thread. (On
// Windows a handler runs on a thread of its own, and nothing waits.)
class PendingSignalsHeld {
  public:
    PendingSignalsHeld() {
#ifndef _WIN32
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &Before);
#endif
    }
    ~PendingSignalsHeld() {
#ifndef _WIN32
        ::pthread_sigmask(SIG_SETMASK, &Before, nullptr);
#endif
    }
    PendingSignalsHeld(const PendingSignalsHeld&) = delete;
    PendingSignalsHeld& operator=(const PendingSignalsHeld&) = delete;

#ifndef _WIN32
  private:
    sigset_t Before{};
#endif
};

int OpenExclusive(const fs::path& path) {
#ifdef _WIN32
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL with O_NOFOLLOW: nothing already there, file or link, is ever opened.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

}  // namespace

void RemovePartialPicturesOnSignals() {
#ifndef _WIN32
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = RemovePendingAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
#else
    std::signal(SIGINT, RemovePendingAndEnd);
    std::signal(SIGTERM, RemovePendingAndEnd);
#endif
}

PictureOutput::~PictureOutput() {
    Abandon();
}

bool PictureOutput::Open(const std::string& path, std::string& error) {
    Abandon();
    Count = 0;
    Failure = 0;
    LimitReached = false;
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    if (path == "-") {
#ifdef _WIN32
        const int out = _fileno(stdout);
        if (::_isatty(out)) {
            error = "standard output is a terminal; name a file or send it to one";
            return false;
        }
        ::_setmode(out, _O_BINARY);
#else
        const int out = STDOUT_FILENO;
        if (::isatty(out)) {
            error = "standard output is a terminal; name a file or send it to one";
            return false;
        }
#endif
        ToStandardOutput = true;
        Descriptor = out;
        return true;
    }

    fs::path target;
    if (!FollowLinks(PathOf(path), target, error)) return false;
    std::error_code code;
    const fs::file_status status = fs::status(target, code);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    if (target.filename().empty()) {
        error = "it is a folder";
        return false;
    }
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < NameAttempts && fd < 0; ++attempt) {
        temporary = TemporaryName(target);
        const std::string name = TextOf(temporary);
        // The file is ours once it is made, and the signal handler must know it by then: a
        // signal that comes in between waits until its name is noted.
        PendingSignalsHeld held;
        fd = OpenExclusive(temporary);
        const int openError = errno;
        if (fd >= 0) {
            SetPending(name);
        } else if (openError != EEXIST) {
            error = ErrnoText(openError);
            return false;
        }
    }
    if (fd < 0) {
        error = ErrnoText(EEXIST);
        return false;
    }
    Descriptor = fd;
    Temporary = TextOf(temporary);
    Target = TextOf(target);
    Buffer.reserve(BufferBytes);
    return true;
}

bool PictureOutput::Write(const uint8_t* data, size_t size) {
    if (Descriptor < 0 || Failure != 0) return false;
    if (Limit != 0 && size > Limit - Count) {
        LimitReached = true;
        Failure = EFBIG;
        return false;
    }
    Count += size;
    if (Buffer.size() + size > BufferBytes && !Flush()) return false;
    if (size >= BufferBytes) {
        Buffer.assign(data, data + size);
        return Flush();
    }
    Buffer.insert(Buffer.end(), data, data + size);
    return true;
}

bool PictureOutput::Flush() {
    const uint8_t* at = Buffer.data();
    size_t left = Buffer.size();
    while (left > 0 && Failure == 0) {
#ifdef _WIN32
        const int chunk = static_cast<int>(std::min<size_t>(left, 1u << 30));
        const int written = ::_write(Descriptor, at, static_cast<unsigned>(chunk));
#else
        const ssize_t written = ::write(Descriptor, at, left);
        if (written < 0 && errno == EINTR) continue;
#endif
        if (written <= 0) {
            Failure = written < 0 ? errno : ENOSPC;
            break;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    Buffer.clear();
    return Failure == 0;
}

bool PictureOutput::Commit(std::string& error) {
    if (Descriptor < 0) {
        error = "nothing to write to";
        return false;
    }
    bool done = Flush();
    if (ToStandardOutput) {
        Descriptor = -1;
        ToStandardOutput = false;
        if (!done) error = ErrnoText(Failure);
        return done;
    }
    const fs::path temporary = PathOf(Temporary);
    const fs::path target = PathOf(Target);
#ifdef _WIN32
    if (done && ::_commit(Descriptor) != 0) Failure = errno;
    if (::_close(Descriptor) != 0 && Failure == 0) Failure = errno;
#else
    // A rename is only as durable as the data it points at, so the data reach the disk first.
    if (done && ::fsync(Descriptor) != 0 && errno != EINVAL) Failure = errno;
    // A picture the user has restricted, or opened up, stays so; a new one gets the usual
    // permissions.
    struct stat old {};
    if (Failure == 0 && ::stat(Target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(Descriptor, old.st_mode & 07777);
    if (::close(Descriptor) != 0 && Failure == 0) Failure = errno;
#endif
    Descriptor = -1;
    done = Failure == 0;
#ifdef _WIN32
    std::error_code code;
    if (done) {
        const fs::file_status old = fs::status(target, code);
        if (!code && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), code);
        fs::rename(temporary, target, code);
        if (code) {
            Failure = code.value() != 0 ? code.value() : EIO;
            done = false;
        }
    }
#else
    if (done && ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        Failure = errno;
        done = false;
    }
#endif
    if (!done) {
        error = LimitReached ? "too large" : ErrnoText(Failure);
        Abandon();
        return false;
    }
    PendingSet = 0;
    Temporary.clear();
    return true;
}

void PictureOutput::Abandon() {
    if (Descriptor >= 0 && !ToStandardOutput) {
#ifdef _WIN32
        ::_close(Descriptor);
#else
        ::close(Descriptor);
#endif
    }
    Descriptor = -1;
    ToStandardOutput = false;
    Buffer.clear();
    if (!Temporary.empty()) {
        std::error_code code;
        fs::remove(PathOf(Temporary), code);
        PendingSet = 0;
        Temporary.clear();
    }
}
