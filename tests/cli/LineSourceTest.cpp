// Blocks of whole lines, against the plain line-by-line reading: the same lines, in the same
// order, whatever the block size, the line lengths and the bytes in them.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/LineSource.h"

namespace {

// What a line is to its answer: held whole, or read by a CodeLine as it streamed past.
struct SeenLine {
    std::string Whole;
    bool Long = false;
    std::string Code;  // of a long line: its code (or "-" for none), blank flag and echo
    bool operator==(const SeenLine&) const = default;
};

SeenLine Whole(std::string_view text) {
    SeenLine seen;
    seen.Whole = text;
    return seen;
}

SeenLine OfCodeLine(const CodeLine& line) {
    SeenLine seen;
    seen.Long = true;
    seen.Code = (line.Blank() ? "blank " : "") + std::string(line.Code() ? *line.Code() : "-") + " / " +
                std::string(line.Echo());
    return seen;
}

// A line as a long line's reading gives it.
SeenLine AsLong(const std::string& text) {
    CodeLine line;
    line.Take(text);
    return OfCodeLine(line);
}

std::vector<SeenLine> ByBlocks(const std::string& input, size_t target, std::vector<LineBlock>* blocks = nullptr) {
    std::istringstream in(input);
    LineSource source(in);
    std::vector<SeenLine> lines;
    LineBlock block;
    bool more = true;
    while (more) {
        more = source.NextBlock(block, target);
        if (blocks) blocks->push_back(block);
        const std::string_view text(block.Text);
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            lines.push_back(Whole(text.substr(at, end - at)));
            at = end + 1;
        }
        if (block.HasLong) lines.push_back(OfCodeLine(block.Long));
    }
    return lines;
}

// Random lines: codes, blanks, CR, NUL, brackets and text, of every length from none to
// several reads, with or without a last '\n'.
std::string RandomInput(std::mt19937& random, std::vector<std::string>& lines) {
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/[] \t\r\0x";
    std::string input;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
        size_t length = random() % 60;
        if (random() % 8 == 0) length = random() % 200000;
        std::string line;
        for (size_t k = 0; k < length; ++k) line += alphabet[random() % (sizeof alphabet - 1)];
        lines.push_back(line);
        input += line;
        const bool ended = i + 1 < count || random() % 2 == 0;
        if (ended) input += '\n';
        if (!ended && line.empty()) lines.pop_back();  // nothing after the last '\n' is no line
    }
    return input;
}

}  // namespace

TEST(LineSourceBlocks, GiveTheLinesOfTheLineReaderInOrder) {
    std::mt19937 random(19);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines;
        const std::string input = RandomInput(random, lines);
        for (const size_t target : {size_t{1}, size_t{100}, size_t{4096}, size_t{1} << 16}) {
            const std::vector<SeenLine> seen = ByBlocks(input, target);
            ASSERT_EQ(seen.size(), lines.size()) << "round " << round << ", target " << target;
            for (size_t i = 0; i < lines.size(); ++i) {
                // A line is held whole, or read as it streamed past only when it is long.
                if (seen[i].Long) {
                    EXPECT_GT(lines[i].size(), LineSource::LineLimit);
                    EXPECT_EQ(seen[i], AsLong(lines[i])) << "round " << round << ", line " << i;
                } else {
                    EXPECT_EQ(seen[i].Whole, lines[i]) << "round " << round << ", line " << i;
                }
            }
        }
    }
}

TEST(LineSourceBlocks, CutAtLineEndsNearTheTarget) {
    std::string input;
    for (int i = 0; i < 5000; ++i) input += "[AIAAJSYg]\r\n";
    std::vector<LineBlock> blocks;
    ByBlocks(input, 1000, &blocks);
    for (size_t b = 0; b + 1 < blocks.size(); ++b) {
        EXPECT_EQ(blocks[b].Text.back(), '\n');
        EXPECT_LE(blocks[b].Text.size(), 1000u);
        EXPECT_GT(blocks[b].Text.size(), 1000u - 2 * 12u);
        EXPECT_FALSE(blocks[b].Flush);  // a stream that is not standard input never pauses
    }
    // An empty input has no line; one blank line is a line.
    EXPECT_TRUE(ByBlocks("", 100).empty());
    EXPECT_EQ(ByBlocks("\n", 100).size(), 1u);
}

TEST(LineSourceBlocks, ArgumentsAreOneLineEachEvenWithLineEndsInThem) {
    const std::vector<std::string> texts = {"[Ag]", "", "a\nb", std::string(20000, 'A'), "[Cg]"};
    ArgumentBlocks source(texts);
    std::vector<SeenLine> seen;
    LineBlock block;
    bool more = true;
    while (more) {
        more = source.NextBlock(block, 3);
        const std::string_view text(block.Text);
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            seen.push_back(Whole(text.substr(at, end - at)));
            at = end + 1;
        }
        if (block.HasLong) seen.push_back(OfCodeLine(block.Long));
    }
    const std::vector<SeenLine> expected = {
        Whole("[Ag]"), Whole(""), AsLong("a\nb"), Whole(std::string(20000, 'A')), Whole("[Cg]")};
    EXPECT_EQ(seen, expected);
}
