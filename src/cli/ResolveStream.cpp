#include "cli/ResolveStream.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ChainReport.h"
#include "cli/CodeLine.h"

namespace {

// The answer of one line of resolve, with what a worker reuses from line to line.
class ResolveAnswerer : public LineAnswerer {
  public:
    ResolveAnswerer(const FieldOptions& field, const ResolveOptions& resolve) : Field(field), Resolve(resolve) {}

    bool Answer(const InputLine& line, std::string& out, std::string& warnings) override {
        if (line.Read) return AnswerText(line.Read->Blank(), line.Read->Code(), line.Read->Echo(), out, warnings);
        // Most lines are a bracketed code alone: answered without the full line reader, which
        // still reads those that do not decode, for their echo.
        const std::optional<std::string_view> quick = CodeLine::BracketedCode(line.Whole);
        if (quick) {
            const size_t warned = warnings.size();
            if (AnswerCode(*quick, out, warnings)) return true;
            warnings.resize(warned);  // the full reading warns again
        }
        Line.Clear();
        Line.Take(line.Whole);
        return AnswerText(Line.Blank(), Line.Code(), Line.Echo(), out, warnings);
    }

  private:
    // The answer of a code that decodes, into out; false, out unchanged, when it does not.
    bool AnswerCode(std::string_view code, std::string& out, std::string& warnings) {
        const FieldOptions field = FieldForCode(Field, code, &warnings);
        const bool withSteps = !Resolve.Summary && Resolve.Format != AnswerFormat::Tsv;
        if (!ResolveCode(code, field.Width, field.Height, Field.Connections, withSteps, Result)) return false;
        AppendAnswer(Resolve.Format, Resolve.Summary, code, Result, out);
        return true;
    }

    // The answer of one text: blank, or with its code (none when it holds none) and echo.
    bool AnswerText(bool blank, std::optional<std::string_view> code, std::string_view echo, std::string& out,
                    std::string& warnings) {
        if (blank) {
            // Text answers leave blank lines out; the others keep every line in step.
            if (Resolve.Format != AnswerFormat::Text) AppendFailure(Resolve.Format, "", "blank line", out);
            return true;
        }
        if (code && AnswerCode(*code, out, warnings)) return true;
        AppendFailure(Resolve.Format, echo, "cannot decode", out);
        return false;
    }

    const FieldOptions& Field;
    const ResolveOptions& Resolve;
    CodeLine Line;
    ChainResult Result;
};

}  // namespace

bool ResolveStream::Run(BlockSource& source, OutputBuffer& out, std::ostream& err) const {
    out.Text() += AnswerHeader(Resolve.NoHeader ? AnswerFormat::Text : Resolve.Format);
    return LineStream::Run(
        source, Resolve.Jobs, [this] { return std::make_unique<ResolveAnswerer>(Field, Resolve); }, out, err);
}
