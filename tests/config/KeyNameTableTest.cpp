/*
 * Pins down the mapping between key codes 0 to 255 and their names in both directions. One test
 * fixes which codes have no name, the next checks names at the borders of the runs, and the others
 * look names up by text and send codes through NameOf and back through Find. Two values are
 * special throughout: N/A is shared by all unnamed codes and reads back as 0, and 255 is what Find
 * gives for text that is no name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/KeyNameTable.h"

namespace {

KeyNameTable BuiltTable() {
    KeyNameTable table;
    table.Build();
    return table;
}

TEST(KeyNameTable, LeavesExactlyTheUnnamedCodesAsNA) {
    std::set<int> unnamed = {0x00, 0x07, 0x0A, 0x0B, 0x0E, 0x0F, 0x16, 0x1A,
                             0x5E, 0xE0, 0xE1, 0xE3, 0xE4, 0xE6, 0xFF};
    // Both ends belong to the range, so 0x3A to 0x40 adds seven codes.
    auto addRange = [&](int first, int last) {
        for (int code = first; code <= last; ++code) unnamed.insert(code);
    };
    addRange(0x3A, 0x40);
    addRange(0x88, 0x8F);
    addRange(0x92, 0x9F);
    addRange(0xB8, 0xB9);
    addRange(0xC1, 0xDA);
    addRange(0xE8, 0xF5);

    const KeyNameTable table = BuiltTable();
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = table.NameOf(code);
        // Compares two conditions, so it fails for a code that wrongly has a name as well as for
        // one that wrongly has none.
        EXPECT_EQ(name == "N/A", unnamed.count(code) == 1) << "code 0x" << std::hex << code << " is " << name;
        if (name != "N/A") ++named;
    }
    // 15 single codes and 71 from the ranges make 86 without a name, and 256 - 86 = 170. Whoever
    // changes the list above has to change this number too.
    EXPECT_EQ(named, 170);
}

// The first and last name of each run of consecutive codes: a run placed one code off, or
// a name missing in its middle, shows here.
TEST(KeyNameTable, NamesEachRunFromItsFirstCodeToItsLast) {
    // The letters show how the ends catch a gap: 0x41 to 0x5A holds exactly 26 codes, so with one
    // letter missing VK_Z would land on 0x59.
    const struct {
        int Code;
        const char* Name;
    } cases[] = {
        {0x01, "VK_LBUTTON"},
        {0x06, "VK_XBUTTON2"},
        {0x08, "VK_BACK"},
        {0x09, "VK_TAB"},
        {0x0C, "VK_CLEAR"},
        {0x0D, "VK_RETURN"},
        {0x10, "VK_SHIFT"},
        {0x15, "VK_KANA"},
        {0x17, "VK_JUNJA"},
        {0x19, "VK_KANJI"},
        {0x1B, "VK_ESCAPE"},
        {0x1F, "VK_MODECHANGE"},
        {0x20, "VK_SPACE"},
        {0x25, "VK_LEFT"},
        {0x26, "VK_UP"},
        {0x27, "VK_RIGHT"},
        {0x28, "VK_DOWN"},
        {0x2F, "VK_HELP"},
        {0x30, "VK_0"},
        {0x39, "VK_9"},
        {0x41, "VK_A"},
        {0x5A, "VK_Z"},
        {0x5B, "VK_LWIN"},
        {0x5D, "VK_APPS"},
        {0x5F, "VK_SLEEP"},
        {0x60, "VK_NUMPAD0"},
        {0x69, "VK_NUMPAD9"},
        {0x6A, "VK_MULTIPLY"},
        {0x6F, "VK_DIVIDE"},
        {0x70, "VK_F1"},
        {0x71, "VK_F2"},
        {0x87, "VK_F24"},
        {0x90, "VK_NUMLOCK"},
        {0x91, "VK_SCROLL"},
        {0xA0, "VK_LSHIFT"},
        {0xA5, "VK_RMENU"},
        {0xA6, "VK_BROWSER_BACK"},
        {0xAC, "VK_BROWSER_HOME"},
        {0xAD, "VK_VOLUME_MUTE"},
        {0xB7, "VK_LAUNCH_APP2"},
        {0xBA, "VK_OEM_1"},
        {0xC0, "VK_OEM_3"},
        {0xDB, "VK_OEM_4"},
        {0xDF, "VK_OEM_8"},
        {0xE2, "VK_OEM_102"},
        {0xE5, "VK_PROCESSKEY"},
        {0xE7, "VK_PACKET"},
        {0xF6, "VK_ATTN"},
        {0xFE, "VK_OEM_CLEAR"},
    };
    const KeyNameTable table = BuiltTable();
    // NameOf gives a C string, so the characters are compared, not the pointers.
    for (const auto& c : cases) EXPECT_STREQ(table.NameOf(c.Code), c.Name) << "code 0x" << std::hex << c.Code;
}

TEST(KeyNameTable, FindsWholeNamesIgnoringTheCaseOfLettersOnly) {
    const struct {
        const char* Text;
        int Code;
    } cases[] = {
        {"VK_UP", 0x26},
        {"vk_up", 0x26},
        {"Vk_uP", 0x26},
        {"vk_space", 0x20},
        {"VK_U", 0x55},  // a whole name, although also the start of VK_UP
        {"N/A", 0},      // the lowest code carrying it, never 7 or 255
        {"n/a", 0},
        {"", 255},
        {"VK_UP ", 255},
        {" VK_UP", 255},
        {"VK_UPX", 255},
        {"VK_", 255},
        {"VK_HANGUL", 255},  // the second name of 0x15, which the table
                             // leaves out
        {"VK_HANJA", 255},   // likewise for 0x19
        {"SPACE", 255},
        {"VK\x7FUP", 255},  // '_' and DEL differ only in the bit that folds letters
    };
    const KeyNameTable table = BuiltTable();
    for (const auto& c : cases) EXPECT_EQ(table.Find(c.Text), c.Code) << '"' << c.Text << '"';
    // The explicit length 6 keeps the NUL in the string. A lookup that stopped at the NUL would
    // see VK_UP and answer 0x26.
    EXPECT_EQ(table.Find(std::string("VK_UP\0", 6)), 255) << "an embedded NUL is part of the text";
}

TEST(KeyNameTable, EveryBindableCodeIsWrittenAsANameThatReadsBackAsIt) {
    const KeyNameTable table = BuiltTable();
    // Stops at 254 because 255 is Find's answer for unknown text and so cannot stand for a key.
    for (int code = 0; code <= 254; ++code) {
        const int found = table.Find(table.NameOf(code));
        if (std::string(table.NameOf(code)) == "N/A") {
            // The round trip loses the code here: 0x07 is written as N/A and comes back as 0, like
            // every other unnamed code.
            EXPECT_EQ(found, 0) << "code 0x" << std::hex << code;
        } else {
            EXPECT_EQ(found, code) << table.NameOf(code);
        }
    }
}

}  // namespace
