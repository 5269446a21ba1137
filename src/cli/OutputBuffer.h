// Output gathered and written in large pieces, every write and the flush checked: a million
// positions must not cost a million small writes, and output that cannot be written (a full
// disk, a closed descriptor) must not pass for success.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

class OutputBuffer {
  public:
    explicit OutputBuffer(std::ostream& out);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // The text not yet written; append to it.
    std::string& Text() { return Pending; }
    // Appends text; a large text is written straight from where it is, without a copy.
    void Append(std::string_view text);
    // Writes the pending text once it is large. False once any write has failed.
    bool WriteIfFull();
    // Writes the pending text and flushes the stream. False once any write has failed.
    bool Flush();
    bool Failed() const { return Failure; }
    // The errno of the first failure, 0 when the stream gave none.
    int Error() const { return ErrorNumber; }

  private:
    bool Write();
    bool WriteRaw(std::string_view text);

    std::ostream& Out;
    std::string Pending;
    bool Failure = false;
    int ErrorNumber = 0;
};

// Reports a failed output on err and returns the exit status 1. A reader that went away (a
// closed pipe, as under "| head -n 1") is no failure to report: nothing is printed.
int ReportOutputFailure(int errorNumber, std::ostream& err);
// Flushes a stream written directly (help texts); the exit status: 0, or 1 after the report
// of a failure. Clear errno before the writes: a failure is reported with errno as they left it.
int FlushStream(std::ostream& out, std::ostream& err);
