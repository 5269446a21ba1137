#include "cli/CliCommands.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "cli/ChainReport.h"
#include "cli/PositionText.h"
#include "field/PairSource.h"

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Output is gathered and written in large pieces: a million positions must not cost a
// million small writes.
class BufferedOut {
  public:
    explicit BufferedOut(std::ostream& out) : Out(out) { Text.reserve(1 << 16); }
    ~BufferedOut() { Flush(); }
    std::string& Buffer() { return Text; }
    void FlushIfFull() {
        if (Text.size() >= (1 << 16)) Flush();
    }
    void Flush() {
        Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
        Text.clear();
    }

  private:
    std::ostream& Out;
    std::string Text;
};

}  // namespace

bool ParseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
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
            error = "takes digits 0 to 4, not '" + std::string(1, c) + "'";
            return false;
        }
        if (seen[static_cast<size_t>(c - '0')]) {
            error = "names colour " + std::string(1, c) + " twice";
            return false;
        }
        seen[static_cast<size_t>(c - '0')] = true;
    }
    if (static_cast<int32_t>(options.Order.size()) < options.Colours) {
        error = "needs a colour for each of the " + std::to_string(options.Colours) + " colour slots";
        return false;
    }
    return true;
}

std::optional<std::string_view> CodeOfArgument(std::string_view text) {
    text = Trim(text);
    if (text.find('[') != std::string_view::npos) return CodeInClipboardText(text);
    return text;
}

std::optional<CodeGrid> DecodeArgument(const FieldOptions& options, std::string_view text) {
    const std::optional<std::string_view> code = CodeOfArgument(text);
    if (!code) return std::nullopt;
    CodeGrid grid(options.Width, options.Height + 2);
    if (!DecodeFieldCode(grid, *code)) return std::nullopt;
    return grid;
}

int RunResolve(const FieldOptions& options, bool summary, const std::vector<std::string>& codes,
               std::istream& in, std::ostream& out) {
    BufferedOut buffered(out);
    bool failed = false;
    const auto one = [&](std::string_view text) {
        if (const std::optional<CodeGrid> grid = DecodeArgument(options, text)) {
            ResolvePosition(options, *grid, summary, buffered.Buffer());
        } else {
            buffered.Buffer() += "error cannot decode: ";
            buffered.Buffer() += Trim(text).substr(0, 80);
            buffered.Buffer() += '\n';
            failed = true;
        }
        buffered.FlushIfFull();
    };
    if (!codes.empty()) {
        for (const std::string& code : codes) one(code);
    } else {
        std::string line;
        while (std::getline(in, line)) {
            if (Trim(line).empty()) continue;
            one(line);
        }
    }
    buffered.Flush();
    return failed ? 1 : 0;
}

int RunShow(const FieldOptions& options, const std::string& code, std::ostream& out, std::ostream& err) {
    const std::optional<CodeGrid> grid = DecodeArgument(options, code);
    if (!grid) {
        err << "morv-cli: cannot decode: " << Trim(code).substr(0, 80) << '\n';
        return 1;
    }
    out << ShowPosition(*grid);
    return 0;
}

int RunEncode(const FieldOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    CodeGrid grid(options.Width, options.Height + 2);
    std::string error;
    if (!ReadPosition(in, grid, error)) {
        err << "morv-cli: " << error << '\n';
        return 1;
    }
    std::string code;
    EncodeFieldCode(grid, code);
    out << '[' << code << "]\n";
    return 0;
}

int RunPairs(const PairOptions& options, std::ostream& out) {
    ColourOrder order{};
    for (size_t i = 0; i < options.Order.size() && i < order.size(); ++i)
        order[i] = static_cast<uint8_t>(options.Order[i] - '0');
    const PairSource source(options.Colours, options.Seed, options.Order.empty() ? nullptr : &order);
    BufferedOut buffered(out);
    for (int32_t i = 0; i < options.Count; ++i) {
        const std::unique_ptr<Pair> pair = source.MakePair(i % PairSource::PairCount);
        buffered.Buffer() += std::to_string(pair->Pivot);
        buffered.Buffer() += ' ';
        buffered.Buffer() += std::to_string(pair->Other);
        buffered.Buffer() += '\n';
        buffered.FlushIfFull();
    }
    return 0;
}
