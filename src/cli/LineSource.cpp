#include "cli/LineSource.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t BufferSize = size_t{1} << 16;

// Whether a read of the descriptor would return at once (bytes, or the end of the input).
// Where that cannot be asked, every short read counts as a pause: answers are then written
// sooner than they need be, never later.
bool BytesReady(int descriptor) {
#ifdef _WIN32
    (void)descriptor;
    return false;
#else
    pollfd ask{descriptor, POLLIN, 0};
    return poll(&ask, 1, 0) > 0 && ask.revents != 0;
#endif
}

}  // namespace

LineSource::LineSource(std::istream& in) : In(in), Buffer(BufferSize) {
    static_assert(BufferSize > 2 * LineLimit, "a line kept whole must leave room to read behind it");
    if (&in == &std::cin) Descriptor = 0;
}

size_t LineSource::Read(char* to, size_t size) {
    if (Descriptor >= 0) {
        for (;;) {
            if (Interrupted) return 0;
#ifdef _WIN32
            const int got = _read(Descriptor, to, static_cast<unsigned>(size));
#else
            // Waits in short steps, so that an interruption is seen while the input is idle.
            pollfd ask{Descriptor, POLLIN, 0};
            if (poll(&ask, 1, 100) == 0) continue;
            const ssize_t got = ::read(Descriptor, to, size);
#endif
            if (got > 0) {
                Paused = static_cast<size_t>(got) < size && !BytesReady(Descriptor);
                return static_cast<size_t>(got);
            }
            if (got == 0) return 0;
            if (errno == EINTR) continue;
            Error = errno;
            return 0;
        }
    }
    std::streambuf* buffer = In.rdbuf();
    errno = 0;
    std::streamsize got = 0;
    try {
        if (buffer) got = buffer->sgetn(to, static_cast<std::streamsize>(size));
    } catch (const std::ios_base::failure&) {
        got = 0;  // some stream buffers throw on a failed read; errno tells why
        if (errno == 0) errno = EIO;
    }
    if (got <= 0) {
        // The stream reports only "no more"; errno tells a failed read (standard input that
        // is a directory, a device error) from the end of the input.
        Error = errno;
        return 0;
    }
    return static_cast<size_t>(got);
}

bool LineSource::Fill() {
    if (Begin > 0) {
        std::memmove(Buffer.data(), Buffer.data() + Begin, End - Begin);
        End -= Begin;
        Begin = 0;
    }
    if (Ended) return false;
    const size_t got = Read(Buffer.data() + End, Buffer.size() - End);
    if (got == 0) {
        Ended = true;
        return false;
    }
    End += got;
    return true;
}

void LineSource::ReadLongLine(LineBlock& block) {
    block.Long.Clear();
    block.HasLong = true;
    for (;;) {
        const std::string_view rest(Buffer.data() + Begin, End - Begin);
        const size_t newline = rest.find('\n');
        if (newline != std::string_view::npos) {
            block.Long.Take(rest.substr(0, newline));
            Begin += newline + 1;
            return;
        }
        block.Long.Take(rest);
        Begin = End;
        if (!Fill()) return;
    }
}

bool LineSource::NextBlock(LineBlock& block, size_t target) {
    block.Clear();
    for (;;) {
        const std::string_view rest(Buffer.data() + Begin, End - Begin);
        const size_t room = target > block.Text.size() ? target - block.Text.size() : 0;
        if (rest.size() > room) {
            // More than the block takes: cut at the last line end that fits, or after the first
            // line when the block holds none yet.
            size_t cut = rest.substr(0, room).rfind('\n');
            if (cut == std::string_view::npos && block.Text.empty()) cut = rest.find('\n');
            if (cut != std::string_view::npos) {
                block.Text.append(rest.substr(0, cut + 1));
                Begin += cut + 1;
                return true;
            }
            if (!block.Text.empty()) return true;
        } else {
            const size_t cut = rest.rfind('\n');
            if (cut != std::string_view::npos) {
                block.Text.append(rest.substr(0, cut + 1));
                Begin += cut + 1;
            }
        }
        // The buffer holds at most the start of one line now.
        if (Paused) {
            Paused = false;
            block.Flush = true;
            return true;
        }
        if (End - Begin > LineLimit) {
            if (!block.Text.empty()) return true;  // the lines before it are not held up
            ReadLongLine(block);
            return true;
        }
        if (!Fill()) {
            block.Text.append(Buffer.data() + Begin, End - Begin);  // a last line without '\n'
            Begin = End;
            return false;
        }
    }
}

bool ArgumentBlocks::NextBlock(LineBlock& block, size_t target) {
    block.Clear();
    while (Next < Texts.size()) {
        const std::string& text = Texts[Next];
        // A text with a line end in it is one text all the same: it cannot go among the lines.
        if (text.find('\n') != std::string::npos) {
            if (!block.Text.empty()) return true;
            block.Long.Clear();
            block.Long.Take(text);
            block.HasLong = true;
            ++Next;
            return true;
        }
        if (!block.Text.empty() && block.Text.size() + text.size() >= target) return true;
        block.Text += text;
        block.Text += '\n';
        ++Next;
    }
    return false;
}
