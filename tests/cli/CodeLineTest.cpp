// The code found in a line while it streams past, against the plain reading of the whole
// line that command-line arguments had; and the escaping of echoed input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/CodeLine.h"
#include "cli/EchoText.h"
#include "tools/FieldCode.h"

namespace {

using namespace std::string_literals;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The whole line held and read: inside the brackets as a paste reads them, else the whole
// trimmed text. None when no grid decodes.
std::optional<std::vector<int32_t>> ReadWhole(std::string_view line) {
    std::string_view text = Trimmed(line);
    if (text.find('[') != std::string_view::npos) {
        const std::optional<std::string_view> code = CodeInClipboardText(text);
        if (!code) return std::nullopt;
        text = *code;
    }
    CodeGrid grid(6, 14);
    if (!DecodeFieldCode(grid, text)) return std::nullopt;
    return grid.Cells;
}

std::optional<std::vector<int32_t>> ReadStreamed(const CodeLine& line) {
    const std::optional<std::string_view> code = line.Code();
    if (!code) return std::nullopt;
    CodeGrid grid(6, 14);
    if (!DecodeFieldCode(grid, *code)) return std::nullopt;
    return grid.Cells;
}

// Feeds the line in pieces of random lengths, as a stream's buffer would cut it.
void Feed(CodeLine& line, std::string_view text, std::mt19937& random) {
    line.Clear();
    while (!text.empty()) {
        const size_t piece = std::min<size_t>(text.size(), 1 + random() % 7000);
        line.Take(text.substr(0, piece));
        text.remove_prefix(piece);
    }
}

void ExpectSameReading(CodeLine& line, const std::string& text, std::mt19937& random) {
    Feed(line, text, random);
    const std::string shown = EscapedText(text.substr(0, 120));
    EXPECT_EQ(line.Blank(), Trimmed(text).empty()) << shown;
    EXPECT_EQ(ReadStreamed(line), ReadWhole(text)) << shown << " (" << text.size() << " bytes)";
    EXPECT_EQ(line.Echo(), EchoStart(Trimmed(text), 80)) << shown;
    EXPECT_LE(line.Code().value_or("").size(), 5000u);
    // The quick reading of a bracketed code, where it answers and decodes, finds the same
    // code; where it does not decode, neither does the full reading.
    const std::optional<std::string_view> quick = CodeLine::BracketedCode(text);
    if (quick) {
        CodeGrid grid(6, 14);
        if (DecodeFieldCode(grid, *quick)) {
            EXPECT_EQ(quick, line.Code()) << shown;
        } else {
            EXPECT_FALSE(ReadStreamed(line)) << shown;
        }
    }
}

}  // namespace

TEST(CodeLine, ReadsEveryLineAsTheWholeLineIsRead) {
    // Texts built from the characters that matter, and runs long enough to pass the limits.
    const std::vector<std::string> parts = {
        "A",
        "B",
        "g",
        "Q",
        "AIAAJSYg",
        "BIPf9Y",
        "[",
        "]",
        " ",
        "\t",
        "\r",
        "\0"s,
        "x",
        "\xc3\xa9",
        std::string(4990, 'A'),
        std::string(6000, 'A'),
        std::string(6000, ' '),
        std::string(90, 'x'),
    };
    std::mt19937 random(20261218);
    CodeLine line;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int count = static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i) {
            // The long runs rarely, so that short texts are tried in plenty.
            const size_t pick = random() % (random() % 8 == 0 ? parts.size() : parts.size() - 4);
            text += parts[pick];
        }
        ExpectSameReading(line, text, random);
        if (HasFailure()) break;
    }
}

TEST(CodeLine, LinesAtTheEdges) {
    std::mt19937 random(7);
    CodeLine line;
    for (const std::string& text : {
             "  see [AIAAJSYg] here \r"s,
             "[AIAAJSYg"s,
             "AIAAJSYg   "s,
             "[ AIAAJSYg]"s,
             "[AIAAJSYg  \0"s,
             "Ag\0[x]"s,
             "[]"s,
             "[ ]"s,
             "   "s,
             ""s,
             "A" + std::string(4997, 'A') + "g",
             "A" + std::string(4998, 'A') + "g",
             "[A" + std::string(4997, 'A') + "g]",
             std::string(100000, ' ') + "[Ag]" + std::string(100000, ' '),
             "Ag" + std::string(100000, ' '),
             "Ag" + std::string(100000, ' ') + "x",
             std::string(9000, 'x') + "[Ag]",
         }) {
        ExpectSameReading(line, text, random);
    }
    EXPECT_EQ(CodeLine::BracketedCode("[AIAAJSYg] rest"), "AIAAJSYg");
    EXPECT_EQ(CodeLine::BracketedCode("[AIAAJSYg]\r"), "AIAAJSYg");
    for (const std::string& other : {" [Ag]"s, "[Ag"s, "[]"s, "[Ag\0]"s, "Ag"s, ""s})
        EXPECT_FALSE(CodeLine::BracketedCode(other)) << EscapedText(other);
    Feed(line, "see [AIAAJSYg] here", random);
    ASSERT_TRUE(line.Code());
    EXPECT_EQ(*line.Code(), "AIAAJSYg");
    EXPECT_EQ(line.CodeOffset(), 5u);
}

TEST(EchoText, EscapesControlsAndBrokenUtf8AndKeepsPrintableText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain [Ag] text", "plain [Ag] text"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"a\0b\tc\nd\x7f"s, "a\\x00b\\x09c\\x0ad\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                                         // C1 control
        {"\xff\xc3(", "\\xff\\xc3("},                             // invalid bytes, a cut sequence
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},             // above U+10FFFF
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapedText(text), escaped) << escaped;

    // The echo is cut at 80 bytes, never inside a valid sequence.
    const std::string long_text = std::string(79, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(EchoStart(long_text, 80), std::string(79, 'a'));
    EXPECT_EQ(EchoStart(std::string(79, 'a') + "\xff\xff", 80), std::string(79, 'a') + "\xff");

    std::string json;
    AppendJsonString(json, EscapedText("a\"b\\c\x01"));
    EXPECT_EQ(json, "\"a\\\"b\\\\c\\\\x01\"");
}
