#include "cli/SearchCommand.h"

#include <optional>

#include "board/Board.h"
#include "cli/ChainReport.h"

namespace {

// Resolves the board and writes its steps, as text lines or as the items of a JSON array.
void ResolveInto(Board& board, bool json, std::string& out) {
    bool first = true;
    board.Resolve([&](const BoardStep& step) {
        if (json) {
            if (!first) out += ',';
            AppendStepJson(ChainStepOf(step), out);
        } else {
            AppendStepLine(ChainStepOf(step), out);
        }
        first = false;
    });
}

std::string CodeOf(const Board& board) {
    std::string code;
    EncodeFieldCode(board.ToGrid(), code);
    return "[" + code + "]";
}

}  // namespace

bool ParsePairList(std::string_view text, std::vector<PairKinds>& pairs, std::string& error) {
    pairs.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        std::vector<int32_t> kinds;
        for (char c : item) {
            if (c == ' ' || c == '\t') continue;
            if (c < '4' || c > '8') {
                error = "takes kinds 4 to 8 in pairs separated by commas, not '" + std::string(1, c) + "'";
                return false;
            }
            kinds.push_back(c - '0');
        }
        // Kinds are single digits; they need no blank between them, but a pair has two.
        if (kinds.size() != 2) {
            error = "takes two kinds per pair, such as \"4 5, 6 6\": '" + std::string(item) + "'";
            return false;
        }
        pairs.push_back({kinds[0], kinds[1]});
        if (pairs.size() > static_cast<size_t>(PlacementSearch::MaxPairs)) {
            error = "takes at most " + std::to_string(PlacementSearch::MaxPairs) + " pairs";
            return false;
        }
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

std::vector<PairKinds> DealtPairs(const PairOptions& options) {
    std::vector<PairKinds> pairs;
    DealPairs(options, [&pairs](int32_t pivot, int32_t other) {
        pairs.push_back({pivot, other});
        return true;
    });
    return pairs;
}

int RunSearch(const FieldOptions& field, const SearchOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<CodeGrid> grid = DecodeArgument(field, options.Code);
    std::optional<Board> start = grid ? Board::FromGrid(*grid, field.Connections) : std::nullopt;
    if (!start) {
        err << "morv-cli: cannot decode: " << options.Code.substr(0, 80) << '\n';
        return 1;
    }
    const bool json = options.Json;
    std::string text;
    if (json) text += "{\"goal\":\"" + options.Goal.Name() + "\",\"start\":[";
    // Play resolves a position before it deals the first pair; that resolution is no
    // pair's and counts for none.
    ResolveInto(*start, json, text);
    start->SetChain(0);
    start->SetScore(0);

    PlacementSearch search(*start, options.Pairs, options.Goal);
    const SearchResult result = search.Run(options.Jobs);
    if (!result.Met) {
        if (json) {
            text += "],\"met\":false}\n";
        } else {
            text += "no sequence meets the goal " + options.Goal.Name() + '\n';
        }
        out << text;
        return 1;
    }

    if (json) text += "],\"met\":true,\"pairs\":[";
    Board board = *start;
    int32_t longest = 0;
    for (size_t i = 0; i < result.Moves.size(); ++i) {
        const Placement& where = result.Moves[i];
        const PairKinds& pair = options.Pairs[i];
        const std::string pivot = std::to_string(pair.Pivot);
        const std::string other = std::to_string(pair.Other);
        const std::string column = std::to_string(where.X);
        const std::string rotation = std::to_string(where.Rotation);
        if (json) {
            text += (i == 0 ? "" : ",");
            text += "{\"pivot\":" + pivot + ",\"other\":" + other + ",\"column\":" + column +
                    ",\"rotation\":" + rotation + ",\"steps\":[";
        } else {
            text += pivot + ' ' + other + " column=" + column + " rotation=" + rotation + '\n';
        }
        PutPair(board, where, pair);
        ResolveInto(board, json, text);
        longest = std::max(longest, board.Chain());
        if (json) text += "]}";
    }
    const std::string chains = std::to_string(longest);
    const std::string score = std::to_string(board.Score());
    if (json) {
        text += "],\"chains\":" + chains + ",\"score\":" + score + ",\"final\":\"" + CodeOf(board) + "\"}\n";
    } else {
        text += "total chains=" + chains + " score=" + score + " final=" + CodeOf(board) + '\n';
    }
    out << text;
    return 0;
}
