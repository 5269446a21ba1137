// resolve over a stream of codes: read in batches, resolved by one or more workers,
// answered in input order. Memory stays bounded whatever the length of the input: a few
// batches per worker are held at a time.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/CliCommands.h"
#include "cli/CodeLine.h"
#include "cli/LineSource.h"
#include "cli/OutputBuffer.h"

// The number of jobs when --jobs is not given: the machine's cores.
int32_t DefaultJobs();

class ResolveStream {
  public:
    // next takes the next text (one line or one argument): it appends it to raw and returns
    // Whole when it is at most LineLimit bytes long, or feeds it to the CodeLine and returns
    // Fed; None at the end of the input.
    using TextSource = std::function<LineSource::LineKind(std::string& raw, CodeLine& line)>;
    // Lines up to this long are handed to the workers whole; the reader finds the code of a
    // longer one itself, as it streams past.
    static constexpr size_t LineLimit = 8192;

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
    // What one worker reuses from position to position.
    struct Scratch {
        CodeLine Line;
        ChainResult Result;
    };
    bool FillBatch(const TextSource& next, CodeLine& line, Batch& batch) const;
    // The answer of a code that decodes, into out; false, out unchanged, when it does not.
    bool AnswerCode(std::string_view code, Batch& batch, Scratch& scratch, std::string& out) const;
    // The answer of one text: blank, or with its code (none when it holds none) and echo.
    void AnswerText(bool blank, std::optional<std::string_view> code, std::string_view echo, Batch& batch,
                    Scratch& scratch, std::string& out) const;
    void AnswerBatch(Batch& batch, Scratch& scratch, std::string& out) const;
    bool RunAlone(const TextSource& next, OutputBuffer& out, std::ostream& err);
    bool RunParallel(const TextSource& next, OutputBuffer& out, std::ostream& err);

    FieldOptions Field;
    ResolveOptions Resolve;
};
