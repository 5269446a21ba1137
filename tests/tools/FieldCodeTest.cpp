// The field code: bit layout, cell codes, backward decoding, the colour order, and texts
// that are no code. Pasting into a live game is in PasteTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/Fakes.h"
#include "support/RulesPicture.h"
#include "tools/FieldCode.h"

namespace {

using namespace std::string_literals;

// A grid whose last cells hold the given kinds, all others empty.
CodeGrid GridEndingWith(int32_t width, int32_t rows, const std::vector<int32_t>& last) {
    CodeGrid grid(width, rows);
    std::copy(last.begin(), last.end(), grid.Cells.end() - static_cast<std::ptrdiff_t>(last.size()));
    return grid;
}

// The second worked example: row 10 holds R in column 0, row 11 R R G G B .
CodeGrid ExamplePosition() {
    return GridEndingWith(6, 14, {4, 0, 0, 0, 0, 0, 4, 4, 5, 5, 6, 0});
}

std::string Encoded(const CodeGrid& grid) {
    std::string text;
    const size_t length = EncodeFieldCode(grid, text);
    EXPECT_EQ(length, text.size());
    return text;
}

}  // namespace

TEST(FieldCode, WorkedExamplesEncode) {
    EXPECT_EQ(Encoded(CodeGrid(6, 14)), "Ag");
    EXPECT_EQ(Encoded(ExamplePosition()), "AIAAJSYg");
    // Width 8, height 13: the size flag and both sizes; stone, wall, garbage, colour 5.
    EXPECT_EQ(Encoded(GridEndingWith(8, 15, {3, 1, 2, 8})), "BIPf9Y");
}

TEST(FieldCode, WorkedExamplesDecodeWithTheirColourOrder) {
    CodeGrid example(6, 14);
    ASSERT_TRUE(DecodeFieldCode(example, "AIAAJSYg"));
    EXPECT_EQ(example.Cells, ExamplePosition().Cells);
    EXPECT_EQ(example.Order, (ColourOrder{0, 1, 2, 3, 4}));

    CodeGrid sized(8, 15);
    ASSERT_TRUE(DecodeFieldCode(sized, "BIPf9Y"));
    EXPECT_EQ(sized.Cells, GridEndingWith(8, 15, {3, 1, 2, 8}).Cells);
    EXPECT_EQ(sized.Order, (ColourOrder{4, 1, 2, 3, 0}));  // only colour 4 is present
}

TEST(FieldCode, EveryKindSurvivesTheRoundTripAtEverySize) {
    std::mt19937 random(7);
    const std::vector<std::pair<int32_t, int32_t>> sizes = {{6, 12}, {1, 1}, {8, 13}, {64, 64}};
    for (const auto& [width, height] : sizes) {
        CodeGrid grid(width, height + 2);
        for (int32_t& kind : grid.Cells) kind = static_cast<int32_t>(random() % 9);
        grid.Cells[0] = 0;  // leading empty cells are left out of the code
        CodeGrid decoded(width, height + 2);
        ASSERT_TRUE(DecodeFieldCode(decoded, Encoded(grid))) << width << " x " << height;
        EXPECT_EQ(decoded.Cells, grid.Cells) << width << " x " << height;
    }
}

TEST(FieldCode, KindsOutsideTheTableAreWrittenAsEmpty) {
    CodeGrid decoded(6, 14);
    ASSERT_TRUE(DecodeFieldCode(decoded, Encoded(GridEndingWith(6, 14, {4, 9, -1, 4}))));
    EXPECT_EQ(decoded.Cells, GridEndingWith(6, 14, {4, 0, 0, 4}).Cells);
}

TEST(FieldCode, TheLongestCodeFitsUnderTheLimit) {
    CodeGrid walls(64, 66);
    std::fill(walls.Cells.begin(), walls.Cells.end(), CellKind::Wall);
    const std::string code = Encoded(walls);
    EXPECT_EQ(code.size(), 2820u);
    CodeGrid decoded(64, 66);
    ASSERT_TRUE(DecodeFieldCode(decoded, code));
    EXPECT_EQ(decoded.Cells, walls.Cells);
}

TEST(FieldCode, PresentColoursTakeTheFirstSlotsInAscendingOrder) {
    struct Case {
        std::vector<int32_t> Kinds;
        ColourOrder Order;
    };
    const std::vector<Case> cases = {
        {{}, {0, 1, 2, 3, 4}},           {{5, 7}, {1, 3, 2, 0, 4}},  // colours 1 and 3
        {{5, 8}, {1, 4, 2, 3, 0}},  // colours 1 and 4: slots 0 and 1 deal kinds 5 and 8
        {{8, 8, 2, 3}, {4, 1, 2, 3, 0}}, {{8, 7, 6, 5, 4}, {0, 1, 2, 3, 4}}, {{6, 8}, {2, 4, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        CodeGrid decoded(6, 14);
        ASSERT_TRUE(DecodeFieldCode(decoded, Encoded(GridEndingWith(6, 14, c.Kinds))));
        EXPECT_EQ(decoded.Order, c.Order) << ::testing::PrintToString(c.Kinds);
    }
}

TEST(FieldCode, ACodeForAnotherSizeFillsTheGridFromItsLastCell) {
    // Made on a 6-wide field, read into an 8-wide one: the rows no longer line up.
    CodeGrid wide(8, 14);
    ASSERT_TRUE(DecodeFieldCode(wide, "AIAAJSYg"));
    EXPECT_EQ(wide.Cells, GridEndingWith(8, 14, {4, 0, 0, 0, 0, 0, 4, 4, 5, 5, 6, 0}).Cells);

    // More cells than the grid holds: the earliest are dropped.
    CodeGrid small(2, 3);
    ASSERT_TRUE(DecodeFieldCode(small, "AIAAJSYg"));
    EXPECT_EQ(small.Cells, (std::vector<int32_t>{4, 4, 5, 5, 6, 0}));
}

TEST(FieldCode, TextsThatAreNoCode) {
    const std::vector<std::pair<std::string, const char*>> rejected = {
        {"A", "too short"},
        {"", "empty"},
        {"AAAA", "no 1 bit"},
        {"BA", "terminator inside the size flag"},
        {"Cg", "first character neither A nor B"},
        {"A+g", "plus sign is not in the alphabet"},
        {"A=", "fill characters are not in the alphabet"},
        {"A\xC3\xA9g", "bytes above 0x7F"},
        {"A\0g"s, "cut at the NUL: one character"},
        {"A" + std::string(4998, 'A') + "g", "5000 characters"},
    };
    for (const auto& [text, why] : rejected) {
        CodeGrid grid(6, 14);
        EXPECT_FALSE(DecodeFieldCode(grid, text)) << why;
    }
    CodeGrid longest(6, 14);
    EXPECT_TRUE(DecodeFieldCode(longest, "A" + std::string(4997, 'A') + "g")) << "4999 characters";
}

TEST(FieldCode, ShortOddCodesDecodeAsEmptyCells) {
    // [AB]: the terminator is B's last bit; the bits between it and the size flag are empty
    // cells, read partly from below the start.
    for (const std::string& code : {"AB"s, "BB"s, "Ag\0garbage"s}) {
        CodeGrid grid(6, 14);
        EXPECT_TRUE(DecodeFieldCode(grid, code)) << code;
        EXPECT_EQ(grid.Cells, CodeGrid(6, 14).Cells) << code;
    }
}

TEST(FieldCode, EveryTwoCharacterTextDecodesSafely) {
    // The shortest codes read furthest below their start; none may read before the text.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            CodeGrid grid(1, 3);
            if (DecodeFieldCode(grid, text)) {
                EXPECT_TRUE(text[0] == 'A' || text[0] == 'B') << text;
            }
        }
    }
}

TEST(FieldCode, ByteCellsReadAsTheGridOnOddAndBrokenTexts) {
    // The byte-cell decoder against the grid's on the texts where their readings could part:
    // codes for other sizes, reading from below the start, a NUL, texts that are no code.
    const std::vector<std::string> texts = {
        "AIAAJSYg",
        "BIPf9Y",
        "AB",
        "BB",
        "Ag\0garbage"s,
        "A",
        "BA",
        "A+g",
        "AAAA",
        "A" + std::string(4997, '_') + "g",
        "A" + std::string(4998, 'A') + "g",
        "B_____________w",
    };
    for (const std::string& text : texts) {
        for (const auto& [width, rows] : {std::pair{6, 14}, {1, 3}, {2, 3}, {64, 66}, {7, 9}}) {
            CodeGrid grid(width, rows);
            std::vector<uint8_t> kinds(grid.Cells.size(), 0);
            const bool accepted = DecodeFieldCode(grid, text);
            ASSERT_EQ(DecodeFieldCodeKinds(kinds.data(), kinds.size(), text), accepted) << text.substr(0, 20);
            EXPECT_TRUE(std::equal(kinds.begin(), kinds.end(), grid.Cells.begin(), grid.Cells.end()))
                << text.substr(0, 20) << " into " << width << " x " << rows;
        }
    }
}

TEST(FieldCode, TheCodeInsideAClipboardText) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"[Ag]", "Ag"},
        {"see [AIAAJSYg] here", "AIAAJSYg"},
        {"[AIAAJSYg", "AIAAJSYg"},  // no "]": the code runs to the end
        {"]Cg[Ag]", "Ag"},
        {"[Ag][Cg]", "Ag"},
        {"[A\0g]"s, "A"},  // a C string ends at its first NUL
        {"\0[Ag]"s, std::nullopt},
        {"no brackets", std::nullopt},
        {"[]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        const std::optional<std::string_view> found = CodeInClipboardText(text);
        ASSERT_EQ(found.has_value(), code.has_value()) << text;
        if (code) {
            EXPECT_EQ(std::string(*found), *code) << text;
        }
    }
}

TEST(FieldCode, TheGridOfAFieldStartsAtTheTopHiddenRow) {
    RulesPicture::Scene scene = RulesPicture::MakeScene({
        "Y.....",
        ".....x",
        "------",
        "......",
        "R.....",
        "RRGGB.",
    });
    const CodeGrid grid = GridOfField(scene.F());
    ASSERT_EQ(grid.Width, 6);
    ASSERT_EQ(grid.Rows, 5);
    EXPECT_EQ(grid.Cells[0], 7);                   // (0, -2)
    EXPECT_EQ(grid.Cells[11], CellKind::Garbage);  // (5, -1)
    EXPECT_EQ(grid.Cells[18], 4);                  // (0, 1)
}

TEST(FieldCode, CopyPutsTheBracketedCode) {
    RulesPicture::Scene scene = RulesPicture::MakeScene({
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "......",
        "R.....",
        "RRGGB.",
    });
    MemoryClipboard clipboard;
    EXPECT_TRUE(CopyFieldCode(scene.F(), clipboard));
    EXPECT_EQ(clipboard.Text, "[AIAAJSYg]");

    RulesPicture::Scene empty = RulesPicture::MakeScene(std::vector<std::string>(12, "......"));
    EXPECT_TRUE(CopyFieldCode(empty.F(), clipboard));
    EXPECT_EQ(clipboard.Text, "[Ag]");

    MemoryClipboard closed;
    closed.CanOpen = false;
    EXPECT_FALSE(CopyFieldCode(empty.F(), closed));
}

TEST(FieldCode, ACodeCarriesTheSizeOfItsField) {
    // Every real size: widths 1 to 64, heights 1 to 64 (rows 3 to 66).
    for (int32_t width = 1; width <= 64; ++width) {
        for (int32_t rows = 3; rows <= 66; ++rows) {
            const std::optional<CodeSize> size = SizeOfFieldCode(Encoded(CodeGrid(width, rows)));
            ASSERT_TRUE(size) << width << " x " << rows;
            EXPECT_EQ(size->Width, width);
            EXPECT_EQ(size->Rows, rows);
        }
    }
    const std::optional<CodeSize> example = SizeOfFieldCode("BIPf9Y");
    ASSERT_TRUE(example);
    EXPECT_EQ(example->Width, 8);
    EXPECT_EQ(example->Rows, 15);
    // The first character decides; the rest is not checked here.
    EXPECT_EQ(SizeOfFieldCode("A+").value().Rows, 14);
    for (const char* text : {"", "Cg", "B", "BI", "B+AA", "BA=", "bIPf9Y"})
        EXPECT_FALSE(SizeOfFieldCode(text)) << text;
}
