#include "cli/LineSource.h"

#include <cerrno>
#include <ios>

bool LineSource::Fill() {
    Begin = End = 0;
    if (Ended) return false;
    std::streambuf* buffer = In.rdbuf();
    errno = 0;
    std::streamsize got = 0;
    try {
        if (buffer) got = buffer->sgetn(Buffer.data(), static_cast<std::streamsize>(Buffer.size()));
    } catch (const std::ios_base::failure&) {
        got = 0;  // some stream buffers throw on a failed read; errno tells why
        if (errno == 0) errno = EIO;
    }
    if (got <= 0) {
        // The stream reports only "no more"; errno tells a failed read (standard input that
        // is a directory, a device error) from the end of the input.
        Error = errno;
        Ended = true;
        return false;
    }
    End = static_cast<size_t>(got);
    return true;
}
