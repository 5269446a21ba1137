// resolve over a stream of codes: read in batches, resolved by one or more workers,
// answered in input order. Memory stays bounded whatever the length of the input: a few
// batches per worker are held at a time.
#pragma once

#include <functional>
#include <ostream>

#include "cli/CliCommands.h"
#include "cli/CodeLine.h"
#include "cli/OutputBuffer.h"

// The number of jobs when --jobs is not given: the machine's cores.
int32_t DefaultJobs();

class ResolveStream {
  public:
    // next fills the CodeLine with the next text (one line or one argument) and returns
    // false at the end of the input.
    using TextSource = std::function<bool(CodeLine&)>;

    ResolveStream(const FieldOptions& field, const ResolveOptions& resolve)
        : Field(field), Resolve(resolve) {}

    // Answers every text of next on out and the size warnings on err. True when every code
    // decoded; stops early once out fails (out.Failed() then tells).
    bool Run(const TextSource& next, OutputBuffer& out, std::ostream& err);

    // The most lines and bytes of kept text in one batch.
    static constexpr size_t BatchLines = 2048;
    static constexpr size_t BatchBytes = size_t{1} << 18;

  private:
    struct Batch;
    bool FillBatch(const TextSource& next, CodeLine& line, Batch& batch) const;
    // What one worker reuses from position to position.
    struct Scratch {
        CodeGrid Grid{1, 1};
        ChainResult Result;
    };
    void AnswerBatch(Batch& batch, Scratch& scratch, std::string& out) const;
    bool RunAlone(const TextSource& next, OutputBuffer& out, std::ostream& err);
    bool RunParallel(const TextSource& next, OutputBuffer& out, std::ostream& err);

    FieldOptions Field;
    ResolveOptions Resolve;
};
