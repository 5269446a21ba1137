// Answers the lines of an input in order, on one or more threads: the input is cut into
// blocks of whole lines, each worker finds and answers the lines of a block of its own, and
// the answers are written in the input's order. Memory stays bounded whatever the input and
// the answers: a few blocks per worker, each of a bounded input and a bounded output.
//
// Any command that answers line by line uses it: it supplies the answer of one line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/CodeLine.h"
#include "cli/LineSource.h"
#include "cli/OutputBuffer.h"

// One line of the input: whole, or, for a line too long to hold, as a CodeLine read it while
// it streamed past.
struct InputLine {
    std::string_view Whole;         // without its '\n'; empty when Read is set
    const CodeLine* Read = nullptr;  // the long line's code and echo
};

// What a worker uses to answer lines; each worker has one of its own, so it may keep scratch
// memory from line to line.
class LineAnswerer {
  public:
    virtual ~LineAnswerer() = default;
    // Appends the answer of line to out (any number of bytes, lines ended by '\n') and any
    // warning to warnings (for standard error). False when the line failed: the run then
    // ends with status 1, after the other lines have been answered.
    virtual bool Answer(const InputLine& line, std::string& out, std::string& warnings) = 0;
};

class LineStream {
  public:
    using AnswererMaker = std::function<std::unique_ptr<LineAnswerer>()>;

    // The input bytes of a block at most; fewer when answers are long (see OutputGoal).
    static constexpr size_t BlockBytes = size_t{1} << 16;
    // The output of a block that the next blocks are sized for, from the answer bytes per
    // input byte of the last block answered.
    static constexpr size_t OutputGoal = size_t{1} << 17;
    // The output a worker holds at most (besides one answer): past it, the worker waits until
    // its block is the next to be written and writes what it has itself.
    static constexpr size_t OutputLimit = size_t{1} << 18;

    // Answers every line of source on out, warnings on err, with jobs workers (1: on this
    // thread alone). When the system gives fewer threads than asked, it goes on with those it
    // gives and says so on err. Answers are flushed whenever the source paused. True when every
    // line's answer succeeded; stops early once out fails (out.Failed() then tells). Failures
    // to allocate (std::bad_alloc) in any thread are raised here once all threads have ended.
    static bool Run(BlockSource& source, int32_t jobs, const AnswererMaker& make, OutputBuffer& out,
                    std::ostream& err);

    // Whether this build has threads at all.
    static bool HasThreads();
};

// The number of jobs when --jobs is not given: the machine's cores (1 without threads).
int32_t DefaultJobs();
