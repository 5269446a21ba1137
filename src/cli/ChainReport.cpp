/*
 * Resolves a position to its chain count, score, final code and, if asked, its steps, and writes
 * the outcome as text, TSV or JSON lines. A Board does the work where it takes the size and the
 * pieces; otherwise the position goes through a CodeGrid to the game's Field. Both ways fill the
 * same ChainResult, so the writers need not know which one ran. The Append functions add to the
 * end of the caller's string and never clear it.
 */
#include "cli/ChainReport.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "board/Board.h"
#include "cli/EchoText.h"
#include "field/Field.h"
#include "tools/FieldStep.h"
#include "tools/History.h"

namespace {

// The longest int64_t takes 20 characters with its sign, so 24 are enough. to_chars writes no
// terminating zero, hence the append by range.
void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// A grid has two rows more than the field's height: 14 rows make a field 12 high. The Field is
// local, so the grid itself stays unchanged.
void ResolveGridOnField(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result) {
    Field field(grid.Width, grid.Rows - 2, true, 1, connections, 4, 0);
    History history;
    LoadCodeGrid(grid, history, field);
    // A result used again must not keep the steps of an earlier position, even when none are asked
    // for now.
    result.Steps.clear();
    while (CanStepField(field)) {
        const StepResult step = StepField(field, history);
        // Each call makes one fall or one erasure. A fall is listed with chain 0; for an erasure
        // the chain is read after the step has been made.
        if (withSteps)
            result.Steps.push_back(
                ChainStep{step.Fell, step.Fell ? 0 : field.Chain, step.Pieces, step.Points});
    }
    result.Chains = field.Chain;
    result.Score = field.Score;
    EncodeFieldCode(GridOfField(field), result.FinalCode);
}

namespace {

// Works on the caller's board, which is left in its final position. The steps are still walked
// through without withSteps, just not kept.
void ResolveOnBoard(Board& board, bool withSteps, ChainResult& result) {
    result.Steps.clear();
    board.Resolve([&](const BoardStep& step) {
        if (withSteps) {
            result.Steps.push_back(ChainStepOf(step));
        }
    });
    result.Chains = board.Chain();
    result.Score = board.Score();
    board.ToCode(result.FinalCode);
}

}  // namespace

void ResolveGridOnBoard(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result) {
    std::optional<Board> board = Board::FromGrid(grid, connections);
    if (!board) {
        // Not a grid that a decoder gives (a size or a kind out of range): the Field takes it.
        ResolveGridOnField(grid, connections, withSteps, result);
        return;
    }
    ResolveOnBoard(*board, withSteps, result);
}

// False means that the code does not decode; the result is then untouched and may still hold an
// earlier answer.
bool ResolveCode(std::string_view code, int32_t width, int32_t height, int32_t connections, bool withSteps,
                 ChainResult& result) {
    // Tested before a Board is made from the code; a height of 12 is passed on below as 14 rows.
    if (width < 1 || width > Board::MaxWidth || height < 1 || height > Board::MaxHeight) {
        // No size a Board takes: through a grid, to the Field.
        CodeGrid grid(width, height + 2);
        if (!DecodeFieldCode(grid, code)) return false;
        // Tries a Board once more and falls back to the Field when the grid is refused.
        ResolveGrid(grid, connections, withSteps, result);
        return true;
    }
    std::optional<Board> board = Board::FromCode(code, width, height + 2, connections);
    if (!board) return false;
    ResolveOnBoard(*board, withSteps, result);
    return true;
}

// The values are matched by position, so their order must follow ChainStep's members.
ChainStep ChainStepOf(const BoardStep& step) {
    return ChainStep{step.Kind == BoardStepKind::Fall, step.Chain, step.Erased, step.Points};
}

void AppendStepLine(const ChainStep& step, std::string& out) {
    if (step.Fell) {
        out += "fall\n";
        return;
    }
    out += "erase chain=";
    AppendNumber(out, step.Chain);
    out += " erased=";
    AppendNumber(out, step.Erased);
    out += " points=";
    AppendNumber(out, step.Points);
    out += '\n';
}

// Writes one object without a comma or line end; AppendStepsJson puts the commas between them.
void AppendStepJson(const ChainStep& step, std::string& out) {
    if (step.Fell) {
        out += "{\"step\":\"fall\"}";
        return;
    }
    out += "{\"step\":\"erase\",\"chain\":";
    AppendNumber(out, step.Chain);
    out += ",\"erased\":";
    AppendNumber(out, step.Erased);
    out += ",\"points\":";
    AppendNumber(out, step.Points);
    out += '}';
}

namespace {

// Starts with a comma because it continues an object that already has members. No steps give an
// empty array.
void AppendStepsJson(const std::vector<ChainStep>& steps, std::string& out) {
    out += ",\"steps\":[";
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) out += ',';
        AppendStepJson(steps[i], out);
    }
    out += ']';
}

}  // namespace

void ResolveGrid(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result) {
    ResolveGridOnBoard(grid, connections, withSteps, result);
}

// The code is expected without brackets, as they are added here. The summary flag drops the steps
// from text and JSON; TSV has no column for them. Steps appear only if the position was resolved
// with withSteps, so a JSON line that is no summary otherwise carries an empty array.
void AppendAnswer(AnswerFormat format, bool summary, std::string_view code, const ChainResult& result,
                  std::string& out) {
    switch (format) {
        case AnswerFormat::Text:
            if (!summary) {
                for (const ChainStep& step : result.Steps) AppendStepLine(step, out);
            }
            out += "total chains=";
            AppendNumber(out, result.Chains);
            out += " score=";
            AppendNumber(out, result.Score);
            out += " final=[";
            out += result.FinalCode;
            out += "]\n";
            break;
        case AnswerFormat::Tsv:
            out += '[';
            out += code;
            out += "]\t";
            AppendNumber(out, result.Chains);
            out += '\t';
            AppendNumber(out, result.Score);
            out += "\t[";
            out += result.FinalCode;
            // The last tab leaves the error column empty, so the row has the five columns of
            // AnswerHeader.
            out += "]\t\n";
            break;
        case AnswerFormat::Jsonl:
            out += "{\"code\":\"[";
            out += code;  // alphabet characters only: it decoded
            out += "]\",\"chains\":";
            AppendNumber(out, result.Chains);
            out += ",\"score\":";
            AppendNumber(out, result.Score);
            out += ",\"final\":\"[";
            out += result.FinalCode;
            out += "]\"";
            if (!summary) AppendStepsJson(result.Steps, out);
            out += "}\n";
            break;
    }
}

void AppendFailure(AnswerFormat format, std::string_view echo, std::string_view error, std::string& out) {
    switch (format) {
        case AnswerFormat::Text:
            out += "error ";
            out += error;
            out += ": ";
            AppendEscaped(out, echo);
            out += '\n';
            break;
        case AnswerFormat::Tsv:
            AppendEscaped(out, echo);  // tabs and line ends come out escaped
            // Four tabs pass over chains, score and final, which puts the error in the fifth
            // column.
            out += "\t\t\t\t";
            out += error;
            out += '\n';
            break;
        case AnswerFormat::Jsonl: {
            // Escaped first and then quoted as JSON, so a reader of the line gets the escaped text
            // back, not the raw input.
            std::string escaped;
            AppendEscaped(escaped, echo);
            out += "{\"code\":";
            AppendJsonString(out, escaped);
            out += ",\"error\":";
            AppendJsonString(out, error);
            out += "}\n";
            break;
        }
    }
}

// Text and JSON lines get an empty header, so a caller can write the result without asking for the
// format. The column order must match both the answer and the failure rows.
std::string_view AnswerHeader(AnswerFormat format) {
    return format == AnswerFormat::Tsv ? "code\tchains\tscore\tfinal\terror\n" : "";
}
