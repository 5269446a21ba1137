/*
 * Carries out the subcommands, turning checked options and code texts into output and an exit
 * status. An argument passes through CodeOfArgument, which finds the code, FieldForCode, which
 * settles the size, and DecodeFieldCode, which fills a grid two rows higher than the field. Output
 * gathers in an OutputBuffer that has to be flushed before the status is chosen, because a failed
 * write is reported ahead of a failed read, and that ahead of input that gave no answer.
 */
#include "cli/CliCommands.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "cli/CodeLine.h"
#include "cli/EchoText.h"
#include "cli/LineSource.h"
#include "cli/OutputBuffer.h"
#include "cli/PositionText.h"
#include "cli/ResolveStream.h"
#include "field/PairSource.h"
#include "study/ShareText.h"
#include "tools/FieldCodeFormat.h"

namespace {

std::string SizeText(int32_t width, int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// CodeLine drops the leading blanks and cuts the echo to 80 bytes. Escaping comes after the cut,
// so the message can hold more than 80 bytes of echo.
void AppendCannotDecode(std::string& out, std::string_view text) {
    CodeLine line;
    line.Take(text);
    out += "morv-cli: cannot decode: ";
    AppendEscaped(out, line.Echo());
    out += '\n';
}

// Reports a failed read of standard input; the exit status 1.
int ReportReadFailure(int errorNumber, std::ostream& err) {
    // The error number is passed in because errno itself may change in any call made after the
    // failed read.
    err << "morv-cli: cannot read the input: " << std::strerror(errorNumber) << '\n';
    return 1;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) return false;
    // The last digit stays even when it is 0, so "000" shrinks to "0" and gives 0 instead of an
    // empty number.
    size_t first = 0;
    while (first + 1 < text.size() && text[first] == '0') ++first;  // leading zeros do not count
    if (text.size() - first > 18) return false;  // larger than any bound, and int64 holds it
    int64_t number = 0;
    for (size_t i = first; i < text.size(); ++i) {
        // A sign or a blank fails here too, so "+5" and "-1" are refused whatever the bounds are.
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number < low || number > high) return false;
    // Written only on success, so a caller's earlier value survives a refused text.
    value = number;
    return true;
}

std::string RangeMessage(std::string_view name, int64_t low, int64_t high) {
    return std::string(name) + " must be between " + std::to_string(low) + " and " + std::to_string(high);
}

bool ParseSeed(const std::string& text, uint32_t& seed) {
    int64_t value = 0;
    // The upper bound is the largest uint32_t, so the cast below loses nothing.
    if (!ParseWholeNumber(text, 0, 0xFFFFFFFFll, value)) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

bool CheckOrder(const PairOptions& options, std::string& error) {
    if (options.Order.empty()) return true;
    if (options.Order.size() > 5) {
        error = "takes at most five digits";
        return false;
    }
    std::array<bool, 5> seen{};
    for (char c : options.Order) {
        if (c < '0' || c > '4') {
            error = "takes digits 0 to 4, not '" + EscapedText(std::string(1, c)) + "'";
            return false;
        }
        // The range check above must come first: it keeps this index within the five entries.
        if (seen[static_cast<size_t>(c - '0')]) {
            error = "names colour " + std::string(1, c) + " twice";
            return false;
        }
        seen[static_cast<size_t>(c - '0')] = true;
    }
    // More digits than colours are accepted: with 4 colours "01234" passes and "012" fails.
    if (static_cast<int32_t>(options.Order.size()) < options.Colours) {
        error = "needs a colour for each of the " + std::to_string(options.Colours) + " colour slots";
        return false;
    }
    return true;
}

std::optional<std::string_view> CodeOfArgument(std::string_view text) {
    // A link from the web page carries the code in its fragment, without brackets.
    const std::optional<std::string_view> linked = LinkCodeOfArgument(text);
    // A link is settled here: when its code is too long the answer is none, and the text is not
    // tried again as a plain code.
    if (linked) return linked->size() < FieldCodeFormat::MaxCodeLength ? linked : std::nullopt;
    CodeLine line;
    line.Take(text);
    const std::optional<std::string_view> code = line.Code();
    if (!code) return std::nullopt;
    // The code found is a view into line, which ends with this function, so the same stretch is
    // cut from the caller's text instead: for " [ab]" that is offset 2, length 2. The result is
    // valid only as long as that text.
    return text.substr(line.CodeOffset(), code->size());
}

FieldOptions FieldForCode(const FieldOptions& options, std::string_view code, std::string* warning) {
    FieldOptions field = options;
    const std::optional<CodeSize> size = SizeOfFieldCode(code);
    if (!size) return field;  // nothing to go by: the size of the options
    // A code's rows count two more than the field's height, so 14 rows mean a height of 12.
    // DecodeCodeInto adds the two back.
    const int32_t height = size->Rows - 2;
    // Each side is settled by itself: with only a width of 8 given, a code for 6 x 12 is read into
    // 8 x 12.
    if (!options.WidthGiven) field.Width = size->Width;
    if (!options.HeightGiven) field.Height = height;
    // Only a side fixed by an option can differ here, as the other was just taken from the code.
    if (warning && (field.Width != size->Width || field.Height != height)) {
        *warning += "morv-cli: warning: the code [";
        AppendEscaped(*warning, EchoStart(code, 80));
        *warning += "] is for a field of " + SizeText(size->Width, height) + "; its cells are read into " +
                    SizeText(field.Width, field.Height) + " as a paste into that field reads them\n";
    }
    return field;
}

bool DecodeCodeInto(const FieldOptions& options, std::string_view code, CodeGrid& grid,
                    std::string* warning) {
    const FieldOptions field = FieldForCode(options, code, warning);
    grid.Width = field.Width;
    grid.Rows = field.Height + 2;
    // A reused grid still holds its last position and perhaps another colour order, so cells and
    // order are both reset before decoding.
    grid.Cells.assign(static_cast<size_t>(grid.Width) * static_cast<size_t>(grid.Rows), 0);
    grid.Order = {0, 1, 2, 3, 4};
    return DecodeFieldCode(grid, code);
}

std::optional<CodeGrid> DecodeCode(const FieldOptions& options, std::string_view code, std::string* warning) {
    CodeGrid grid(1, 1);
    if (!DecodeCodeInto(options, code, grid, warning)) return std::nullopt;
    return grid;
}

std::optional<CodeGrid> DecodeArgument(const FieldOptions& options, std::string_view text,
                                       std::string* warning) {
    const std::optional<std::string_view> code = CodeOfArgument(text);
    if (!code) return std::nullopt;
    return DecodeCode(options, *code, warning);
}

std::optional<FieldOptions> FieldOfCodeArgument(const FieldOptions& options, std::string_view text,
                                                std::ostream& err) {
    const std::optional<std::string_view> code = CodeOfArgument(text);
    std::string message;
    // This decoding only tests the code; its grid is dropped. The warning waits in message, since
    // it may reach err only if the code decodes.
    if (!code || !DecodeCode(options, *code, &message)) {
        message.clear();  // a code that does not decode has no size worth a warning
        AppendCannotDecode(message, text);
        err << message;
        return std::nullopt;
    }
    err << message;
    // The size is worked out again without a warning, which has already been written.
    return FieldForCode(options, *code, nullptr);
}

int RunResolve(const FieldOptions& options, const ResolveOptions& resolve,
               const std::vector<std::string>& codes, std::istream& in, std::ostream& out,
               std::ostream& err) {
    OutputBuffer buffered(out);
    const ResolveStream stream(options, resolve);
    LineSource lines(in);
    // A link from the web page stands for its code, read as a bracketed one.
    std::vector<std::string> texts = codes;
    for (std::string& text : texts) {
        const std::optional<std::string_view> linked = LinkCodeOfArgument(text);
        if (!linked) continue;
        // The new string is finished before text is replaced, because linked is a view that may
        // point into text.
        std::string bracketed(1, '[');
        bracketed += *linked;
        bracketed += ']';
        text = std::move(bracketed);
    }
    ArgumentBlocks arguments(texts);
    // Standard input is read only when no codes were given.
    BlockSource& source = codes.empty() ? static_cast<BlockSource&>(lines) : arguments;
    const bool decoded = stream.Run(source, buffered, err);
    if (!buffered.Flush()) return ReportOutputFailure(buffered.Error(), err);
    if (lines.ReadError() != 0) return ReportReadFailure(lines.ReadError(), err);
    return decoded ? 0 : 1;
}

int RunShow(const FieldOptions& options, const std::string& code, std::ostream& out, std::ostream& err) {
    const std::optional<FieldOptions> field = FieldOfCodeArgument(options, code, err);
    if (!field) return 1;
    OutputBuffer buffered(out);
    // The optional needs no check, because FieldOfCodeArgument has just decoded the same text. The
    // field keeps its given flags, so the size comes out the same.
    buffered.Text() = ShowPosition(*DecodeArgument(*field, code));
    std::string pairs;
    if (!PairsOfArgument(code, pairs, err)) return 1;
    if (!pairs.empty()) buffered.Text() += "next=" + pairs + "\n";
    if (!buffered.Flush()) return ReportOutputFailure(buffered.Error(), err);
    return 0;
}

int RunEncode(const FieldOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    OutputBuffer buffered(out);
    PictureReader reader(in, options.Width, options.Height + 2);
    CodeGrid grid(options.Width, options.Height + 2);
    std::string code;
    std::string error;
    int64_t pictures = 0;
    int status = 0;
    // Next returns false both at the end of the input and on a bad picture; the text in error
    // tells them apart after the loop.
    while (reader.Next(grid, error)) {
        EncodeFieldCode(grid, code);
        buffered.Text() += '[';
        buffered.Text() += code;
        buffered.Text() += ']';
        if (!reader.Pairs().empty()) buffered.Text() += " next=" + ShareText::FormatPairs(reader.Pairs());
        buffered.Text() += '\n';
        ++pictures;
        if (!buffered.WriteIfFull()) break;
    }
    // Pictures read before a bad one are still written, as the flush comes before error is looked
    // at.
    if (!buffered.Flush()) return ReportOutputFailure(buffered.Error(), err);
    if (reader.ReadError() != 0) return ReportReadFailure(reader.ReadError(), err);
    if (!error.empty()) {
        err << "morv-cli: " << error << '\n';
        status = 1;
    } else if (pictures == 0) {
        err << "morv-cli: no picture on standard input\n";
        status = 1;
    }
    return status;
}

void DealPairs(const PairOptions& options, const std::function<bool(int32_t pivot, int32_t other)>& take) {
    // Expects an Order that CheckOrder accepts, as the digits are not checked again. Entries
    // beyond a short Order stay 0.
    ColourOrder order{};
    for (size_t i = 0; i < options.Order.size() && i < order.size(); ++i)
        order[i] = static_cast<uint8_t>(options.Order[i] - '0');
    const PairSource source(options.Colours, options.Seed, options.Order.empty() ? nullptr : &order);
    for (int32_t i = 0; i < options.Count; ++i) {
        // The index wraps at PairCount, so a larger Count starts over from the first pair.
        const std::unique_ptr<Pair> pair = source.MakePair(i % PairSource::PairCount);
        if (!take(pair->Pivot, pair->Other)) return;
    }
}

int RunPairs(const PairOptions& options, std::ostream& out, std::ostream& err) {
    OutputBuffer buffered(out);
    DealPairs(options, [&buffered](int32_t pivot, int32_t other) {
        buffered.Text() += std::to_string(pivot);
        buffered.Text() += ' ';
        buffered.Text() += std::to_string(other);
        buffered.Text() += '\n';
        // A failed write returns false, which stops the dealing early.
        return buffered.WriteIfFull();
    });
    if (!buffered.Flush()) return ReportOutputFailure(buffered.Error(), err);
    return 0;
}
