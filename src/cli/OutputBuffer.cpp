#include "cli/OutputBuffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <iostream>
#endif

namespace {

constexpr size_t FullSize = size_t{1} << 16;

// Forgets the cause of an earlier failure before a write.
void ClearWriteError() {
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

// The errno of a failed write to out. On Windows a write to a pipe whose reader has gone
// fails with ERROR_NO_DATA ("the pipe is being closed"; Wine says ERROR_PIPE_NOT_CONNECTED,
// some pipes ERROR_BROKEN_PIPE), which the C library reports as EINVAL: that is the EPIPE of
// other systems. Only pipes give those system errors (a full disk is ERROR_DISK_FULL, ENOSPC),
// so no other failure is taken for a closed pipe. Wine cuts short the write during which the
// reader goes and reports EINVAL with no system error at all: on a pipe, which cannot be full
// or out of space, that too is the reader gone.
int WriteErrorNumber(const std::ostream& out) {
    const int error = errno;
#ifdef _WIN32
    const unsigned long system = _doserrno;
    const bool pipeClosed =
        system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED || system == ERROR_BROKEN_PIPE;
    const bool cutShort = system == 0 && out.rdbuf() == std::cout.rdbuf() &&
                          GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
    if ((error == EINVAL || error == EPIPE) && (pipeClosed || cutShort)) return EPIPE;
#else
    (void)out;
#endif
    return error;
}

}  // namespace

OutputBuffer::OutputBuffer(std::ostream& out) : Out(out) {
    Pending.reserve(FullSize + 4096);
}

bool OutputBuffer::WriteRaw(std::string_view text) {
    if (Failure) return false;
    if (text.empty()) return true;
    ClearWriteError();
    Out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!Out) {
        Failure = true;
        ErrorNumber = WriteErrorNumber(Out);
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
    ClearWriteError();
    Out.flush();
    if (!Out) {
        Failure = true;
        ErrorNumber = WriteErrorNumber(Out);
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
    return out ? 0 : ReportOutputFailure(WriteErrorNumber(out), err);
}
