#include "cli/OutputBuffer.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t FullSize = size_t{1} << 16;

}  // namespace

OutputBuffer::OutputBuffer(std::ostream& out) : Out(out) {
    Pending.reserve(FullSize + 4096);
}

bool OutputBuffer::WriteRaw(std::string_view text) {
    if (Failure) return false;
    if (text.empty()) return true;
    errno = 0;
    Out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!Out) {
        Failure = true;
        ErrorNumber = errno;
    }
    return !Failure;
}

bool OutputBuffer::Write() {
    const bool written = WriteRaw(Pending);
    Pending.clear();
    return written;
}

void OutputBuffer::Append(std::string_view text) {
    if (text.size() < FullSize) {
        Pending += text;
        return;
    }
    if (Write()) WriteRaw(text);
}

bool OutputBuffer::WriteIfFull() {
    return Pending.size() < FullSize ? !Failure : Write();
}

bool OutputBuffer::Flush() {
    if (!Write()) return false;
    errno = 0;
    Out.flush();
    if (!Out) {
        Failure = true;
        ErrorNumber = errno;
    }
    return !Failure;
}

int ReportOutputFailure(int errorNumber, std::ostream& err) {
    if (errorNumber == EPIPE) return 1;
    err << "morv-cli: cannot write the output";
    if (errorNumber != 0) err << ": " << std::strerror(errorNumber);
    err << '\n';
    return 1;
}

int FlushStream(std::ostream& out, std::ostream& err) {
    out.flush();
    return out ? 0 : ReportOutputFailure(errno, err);
}
