/*
 * Checks how settings text is parsed, cut to length and edited in place. The SettingsFile tests
 * give it a text, in memory through SetText or from a temporary folder through Load, then set keys
 * and mostly compare the complete text that results, so that a moved or lost byte shows as well as
 * a wrong value. NewLine is the line end expected where a file has none of its own to follow;
 * WithLineFeeds and WithNewLines bridge the difference between platforms. The UTF-16 tests spell
 * their files as code units and turn them into bytes first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "config/SettingsFile.h"
#include "support/TempFolder.h"

namespace {

// Blanks in front are skipped, then one sign at most is taken, then digits up to the first other
// character; without a digit the result is 0. In "+-1" the minus stands where a digit is needed,
// so it gives 0. Values out of range stop at the nearest limit, and the 26-digit cases would
// overflow even a 64-bit sum, so the limit has to be applied while the digits are read.
TEST(ReadProfileInteger, ReadsASignAndLeadingDigitsAndNothingElse) {
    const struct {
        const char* Text;
        int32_t Value;
    } cases[] = {
        {"12", 12},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"  5", 5},
        {"12px", 12},
        {"12 34", 12},
        {"abc", 0},
        {"0x10", 0},
        {"-", 0},
        {"+-1", 0},
        {"- 1", 0},
        {"1.9", 1},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadProfileInteger(c.Text), c.Value) << '"' << c.Text << '"';
}

// The limit counts UTF-16 code units, while the text is UTF-8 bytes. With "a", the face and "b" at
// a limit of 2, the a takes one and the face needs two, so the cut falls before the face; the b is
// dropped as well, although it alone would fit.
TEST(CutToWideCharacters, CountsCharactersAsAWideBufferDoesAndNeverSplitsOne) {
    const std::string kanji = "\xE7\x94\xBB";     // one character, three bytes
    const std::string face = "\xF0\x9F\x98\x80";  // outside the basic plane: two wide characters
    const struct {
        std::string Text;
        size_t Characters;
        std::string Kept;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"abc", 0, ""},
        {kanji + kanji + kanji, 2, kanji + kanji},
        {"a" + face + "b", 2, "a"},  // the face does not fit in the one character left
        {"a" + face + "b", 3, "a" + face},
        {"\xE7\x94", 5, "\xE7\x94"},          // a cut sequence: each byte one character
        {"\x80\x80\x80\x80", 2, "\x80\x80"},  // stray continuation bytes likewise
    };
    for (const auto& c : cases) EXPECT_EQ(CutToWideCharacters(c.Text, c.Characters), c.Kept) << c.Text;
    // 1 for the a, 2 for the face and 1 for the kanji, from eight bytes.
    EXPECT_EQ(WideCharacterCount("a" + face + kanji), 4u);
}

// The line end of a file that has none of its own yet.
#ifdef _WIN32
const std::string NewLine = "\r\n";
#else
const std::string NewLine = "\n";
#endif

// Windows ends the lines that the file's own writer makes with CR LF; the tests compare
// them as LF.
std::string WithLineFeeds(std::string text) {
#ifdef _WIN32
    // Only the CR is erased and the search goes on at the LF, so "\r\r\n" becomes "\r\n": a CR
    // doubled by mistake stays visible to the comparison.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
#endif
    return text;
}

// Loads text as the settings file, lets change set keys, saves and returns the file.
template <typename Change>
std::string Rewrite(const std::string& text, Change change) {
    TempFolder folder;
    const std::string path = (folder.Path / "Setting.ini").string();
    folder.Write("Setting.ini", text);
    SettingsFile file;
    EXPECT_EQ(file.Load(path), SettingsFile::LoadResult::Read);
    change(file);
    EXPECT_TRUE(file.Save(path));
    // Save must not leave a file of this name beside the settings.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    return WithLineFeeds(folder.Read("Setting.ini"));
}

TEST(SettingsFile, KeepsCommentsUnknownKeysAndTheFilesSpellingWhenKeysAreSet) {
    const std::string before =
        "; my settings\n"
        "\n"
        "; the window\n"
        "[system]\n"
        "; bigger on the laptop\n"
        "scale=3\n"
        "Theme=dark\n"
        "[Mine]\n"
        "Colour=red\n"
        "[KeyConFig]\n"
        "up=VK_W\n"
        "; the end\n";
    // Covers the three situations of a write: a key that stands there in another case, a new key
    // in an existing section, and a section that does not exist yet.
    const auto change = [](SettingsFile& file) {
        file.Write("System", "Scale", "4");
        file.Write("KeyConfig", "Up", "VK_UP");
        file.Write("KeyConfig", "Down", "VK_DOWN");
        file.Write("Game", "Gravity", "1");
    };
    const std::string after = Rewrite(before, change);
    const char* kept[] = {"; my settings", "; the window", "[system]",     "; bigger on the laptop",
                          "scale=4",       "Theme=dark",   "[Mine]",       "Colour=red",
                          "[KeyConFig]",   "up=VK_UP",     "Down=VK_DOWN", "[Game]",
                          "Gravity=1",     "; the end"};
    // The search for each line starts where the last one was found, which checks the order but
    // allows other lines in between. The added "\n" makes a match reach the line's end, so
    // "scale=4" would not be found in "scale=40".
    size_t at = 0;
    for (const char* line : kept) {
        const size_t found = after.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nin:\n" << after;
        at = found;
    }
    // The search respects case, and the file spells its own header [KeyConFig], so a hit can only
    // come from a section added in the caller's spelling.
    EXPECT_EQ(after.find("KeyConfig"), std::string::npos) << "the section must not appear twice:\n" << after;
    EXPECT_EQ(Rewrite(after, change), after) << "a second save must not add blank lines or move anything";
}

TEST(SettingsFile, KeepsAFileOfCommentsOnlyAboveTheKeysAndAByteOrderMarkInFront) {
    const std::string after = Rewrite("\xEF\xBB\xBF; nothing set yet\n\n; really",
                                      [](SettingsFile& file) { file.Write("System", "Scale", "2"); });
    // rfind from position 0 asks whether the text starts with this. The last comment came without
    // a line end and has to get one, or the first added line would be joined to it.
    EXPECT_EQ(after.rfind("\xEF\xBB\xBF; nothing set yet\n\n; really\n", 0), 0u) << after;
    EXPECT_NE(after.find("[System]\nScale=2\n"), std::string::npos) << after;
}

TEST(SettingsFile, ReadsSectionsAndKeysInAnyCaseAndTheFirstOfTwiceGivenKeys) {
    TempFolder folder;
    folder.Write("Setting.ini", "[GAME]\r\nfieldwidth = 8\r\nFieldWidth=9\r\nEmpty=\r\n");
    SettingsFile file;
    ASSERT_EQ(file.Load((folder.Path / "Setting.ini").string()), SettingsFile::LoadResult::Read);
    EXPECT_EQ(file.ReadInteger("Game", "FieldWidth", 6), 8);
    EXPECT_EQ(file.ReadInteger("Game", "Empty", 6), 6) << "an empty value reads as absent";
    EXPECT_EQ(file.ReadInteger("Game", "Missing", 6), 6);
    EXPECT_EQ(file.ReadInteger("Other", "FieldWidth", 6), 6);
    // Unlike ReadInteger, ReadText tells an empty value from a missing key: the fallback is used
    // only when the key is absent.
    EXPECT_EQ(file.ReadText("Game", "Empty", "fallback", 10), "");
    // The length counts like a buffer with room for a closing NUL, so 5 leaves four characters,
    // and the fallback is cut just as a value would be.
    EXPECT_EQ(file.ReadText("Game", "Missing", "fallback", 5), "fall");
}

// The text after the writes of WriteSettings' kind: keys set where they stand, missing ones
// added, every other byte kept.
TEST(SettingsFile, EditsTheFilesOwnLinesAndKeepsEveryOtherByte) {
    // Built by count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    // In the NUL case "[Game\0]" is no header, so Gravity=1 still belongs to System, and "Scale=3
    // \0" is no key. Scale=4 is therefore added after Gravity=1, the last readable key of System,
    // and a new [Game] follows. In the duplicates case the keys are looked for in both appearances
    // of the section: FieldWidth is set in the first, Gravity in the second. "FieldW" has no '=',
    // so it is no key and stays last, still without a line end.
    const struct {
        const char* What;
        std::string Before;
        std::string After;
    } cases[] = {
        {"an empty file, in the system's line end", "",
         "[System]" + NewLine + "Scale=4" + NewLine + "[Game]" + NewLine + "FieldWidth=7" + NewLine +
             "Gravity=0" + NewLine},
        {"CR LF throughout, the added lines too, before the closing comments",
         "[System]\r\nScale=3\r\n; mine\r\n",
         "[System]\r\nScale=4\r\n[Game]\r\nFieldWidth=7\r\nGravity=0\r\n; mine\r\n"},
        {"CR alone", "[Game]\rGravity=1\r", "[Game]\rGravity=0\rFieldWidth=7\r[System]\rScale=4\r"},
        {"a last line cut short ends before the added lines", "[System]\r\nScale=3\r\n[Game]\r\nFieldW",
         "[System]\r\nScale=4\r\n[Game]\r\nFieldWidth=7\r\nGravity=0\r\nFieldW"},
        {"a last key without a line end", "[Game]\nGravity=1",
         "[Game]\nGravity=0\nFieldWidth=7\n[System]\nScale=4\n"},
        {"the first of duplicates is set, the others stay",
         "[Game]\nfieldwidth = 8  \nFieldWidth=9\n[game]\nGravity=1\nGravity=1\n",
         "[Game]\nfieldwidth = 7  \nFieldWidth=9\n[game]\nGravity=0\nGravity=1\n[System]\nScale=4\n"},
        {"a missing key goes into the section's first appearance",
         "[System]\nRunsBackground=1\n; about the game\n[Game]\n[Other]\nA=1\n[GAME]\nGravity=1\n",
         "[System]\nRunsBackground=1\nScale=4\n; about the game\n[Game]\nFieldWidth=7\n[Other]\nA=1\n"
         "[GAME]\nGravity=0\n"},
        {"a NUL line is kept and read as nothing, so Gravity lies in System",
         "[System]\nScale=3 " + nul + "\n; a" + nul + "b\n[Game" + nul + "]\nGravity=1\n",
         "[System]\nScale=3 " + nul + "\n; a" + nul + "b\n[Game" + nul +
             "]\nGravity=1\nScale=4\n[Game]\nFieldWidth=7\nGravity=0\n"},
        {"a byte-order mark and a section on the same line", "\xEF\xBB\xBF[System]\nScale=3\n",
         "\xEF\xBB\xBF[System]\nScale=4\n[Game]\nFieldWidth=7\nGravity=0\n"},
        {"junk that is no line of the reader's", "\x01\xFF[Sys\ntem]\n=5\n[System\nScale 3\n",
         "\x01\xFF[Sys\ntem]\n=5\n[System\nScale 3\n[System]\nScale=4\n[Game]\nFieldWidth=7\nGravity=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SettingsFile file;
        file.SetText(c.Before);
        // Missing keys are added in the order of this list, which is why FieldWidth stands before
        // Gravity in the expected texts.
        file.WriteValues(
            {{{"System", "Scale"}, "4"}, {{"Game", "FieldWidth"}, "7"}, {{"Game", "Gravity"}, "0"}});
        EXPECT_EQ(file.Text(), c.After);
    }
}

TEST(SettingsFile, ReadsWhatItWroteAndAValueIsOneLine) {
    SettingsFile file;
    file.SetText("[Image]\r\nNuboImagePath=old.bmp\r\n");
    // The length of 28 carries the NUL and the literal's own terminator into the value. The value
    // must end at its first line break; otherwise the rest would become a real [System] section
    // with a Scale key.
    file.Write("Image", "NuboImagePath", std::string("new.bmp\r\n[System]\r\nScale=9\0", 28));
    EXPECT_EQ(file.Text(), "[Image]\r\nNuboImagePath=new.bmp\r\n");
    EXPECT_EQ(file.ReadText("Image", "NuboImagePath", "", 260), "new.bmp");
    // Both names mean the same key, as case does not count. Among writes the last one wins,
    // whereas among duplicate lines in a file the first one is read.
    file.WriteValues({{{"Game", "Gravity"}, "1"}, {{"game", "gravity"}, "0"}});
    EXPECT_EQ(file.ReadInteger("Game", "Gravity", 5), 0) << "of a key named twice the later text counts";
    EXPECT_EQ(file.Text().find("=1"), std::string::npos) << file.Text();
}

// The bytes of text in UTF-16, as a file holds them.
std::string Utf16(std::u16string_view text, bool bigEndian = false) {
    std::string bytes;
    for (char16_t unit : text) {
        // Splitting by shifts gives the same bytes whatever the byte order of the machine. U+FEFF
        // at the start of a text thus becomes FF FE, or FE FF when big-endian.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Lines added to a file without a line end of its own end in the system's.
std::u16string WithNewLines(std::u16string_view text) {
    std::u16string lines;
    for (char16_t unit : text) {
        if (unit == u'\n') {
            // The line end is plain ASCII, so each char can be widened on its own.
            for (char c : NewLine) lines += static_cast<char16_t>(c);
        } else {
            lines += unit;
        }
    }
    return lines;
}

// A file saved as "Unicode" is read as text and saved in its own form: the bytes it was read
// from come back unchanged, and what a save adds is UTF-16 in the file's own line end.
TEST(SettingsFile, AUtf16FileIsReadAndEditedInUtf16KeepingEveryOtherByte) {
    const std::u16string nul(1, u'\0');
    // In the NUL case "Scale=3\0" is no key, so Scale=4 and the new [Game] section go directly
    // below the [System] header, and the unreadable lines follow them. An odd last byte is half a
    // code unit: it takes no part in the text and has to stay behind everything that is added. The
    // file with nothing but a mark has no line end to copy, so its expected text uses the
    // system's.
    const struct {
        const char* What;
        std::string Before;
        std::string After;  // once Scale is 4 and Gravity 0
        std::string Path;   // what Image's NuboImagePath reads as, in UTF-8
    } cases[] = {
        {"CR LF, a foreign line outside ASCII and a path outside the basic plane",
         Utf16(u"\xFEFF; \u30B2\u30FC\u30E0\r\n[system]\r\nscale = 3 \r\n[Image]\r\nNuboImagePath=\u753B\U0001F600.bmp\r\n"),
         Utf16(u"\xFEFF; \u30B2\u30FC\u30E0\r\n[system]\r\nscale = 4 \r\n[Image]\r\nNuboImagePath=\u753B\U0001F600.bmp\r\n"
               u"[Game]\r\nGravity=0\r\n"),
         "\xE7\x94\xBB\xF0\x9F\x98\x80.bmp"},
        {"LF, big-endian", Utf16(u"\xFEFF[System]\nScale=3\n", true),
         Utf16(u"\xFEFF[System]\nScale=4\n[Game]\nGravity=0\n", true), ""},
        {"CR, and a last key without its line end", Utf16(u"\xFEFF[Game]\rGravity=1"),
         Utf16(u"\xFEFF[Game]\rGravity=0\r[System]\rScale=4\r"), ""},
        {"only the byte-order mark", Utf16(u"\xFEFF"),
         Utf16(u"\xFEFF" + WithNewLines(u"[System]\nScale=4\n[Game]\nGravity=0\n")), ""},
        {"lone surrogates: kept, and a value of them read and written as it stands",
         Utf16(u"\xFEFF; \xDC00 \xD800\r\n[Image]\r\nNuboImagePath=\xDBFF\xDBFF\xDC01\xDFFF\r\n"),
         Utf16(u"\xFEFF; \xDC00 \xD800\r\n[Image]\r\nNuboImagePath=\xDBFF\xDBFF\xDC01\xDFFF\r\n"
               u"[System]\r\nScale=4\r\n[Game]\r\nGravity=0\r\n"),
         "\xED\xAF\xBF\xF4\x8F\xB0\x81\xED\xBF\xBF"},
        {"NUL code units: their lines read as nothing and are kept",
         Utf16(u"\xFEFF[System]\r\nScale=3" + nul + u"\r\n" + nul + nul + u"\r\n"),
         Utf16(u"\xFEFF[System]\r\nScale=4\r\n[Game]\r\nGravity=0\r\nScale=3" + nul + u"\r\n" + nul + nul +
               u"\r\n"),
         ""},
        {"an odd length: the byte left over stays the last", Utf16(u"\xFEFF[System]\r\nScale=3\r\n") + "\x7F",
         Utf16(u"\xFEFF[System]\r\nScale=4\r\n[Game]\r\nGravity=0\r\n") + "\x7F", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SettingsFile file;
        file.SetText(c.Before);
        EXPECT_NE(file.FileEncoding(), SettingsFile::Encoding::Bytes);
        // Checked before any write, so that a loss in decoding is not mistaken for a fault in
        // editing.
        EXPECT_EQ(file.Text(), c.Before) << "read and written unchanged";
        if (!c.Path.empty()) {
            EXPECT_EQ(file.ReadText("Image", "NuboImagePath", "", 260), c.Path);
        }
        file.WriteValues({{{"System", "Scale"}, "4"}, {{"Game", "Gravity"}, "0"}});
        // Writes back exactly what was read, and the expected text holds the path unchanged. For
        // lone surrogates this works only because each is given as three bytes of its own, such as
        // ED AF BF for DBFF, while the pair DBFF DC01 between them becomes the four bytes F4 8F B0
        // 81. A replacement character would lose the original unit.
        if (!c.Path.empty()) file.Write("Image", "NuboImagePath", c.Path);
        EXPECT_EQ(file.Text(), c.After);
        EXPECT_EQ(file.ReadInteger("System", "Scale", 0), 4);
    }
}

TEST(SettingsFile, OnlyAUtf16ByteOrderMarkMakesAFileUtf16) {
    SettingsFile file;
    // A lone FF is only half a mark, the UTF-8 mark does not count as one for UTF-16, and UTF-16
    // text without a mark is not guessed at. Each has to come back byte for byte.
    for (const std::string& text :
         {std::string(), std::string("\xFF"), std::string("\xEF\xBB\xBF[System]\nScale=3\n"), Utf16(u"[System]\n")}) {
        file.SetText(text);
        EXPECT_EQ(file.FileEncoding(), SettingsFile::Encoding::Bytes) << text;
        EXPECT_EQ(file.Text(), text);
    }
    // The two bytes of the mark are enough to decide, even with no text behind them.
    file.SetText("\xFF\xFE");
    EXPECT_EQ(file.FileEncoding(), SettingsFile::Encoding::Utf16LittleEndian);
    file.SetText("\xFE\xFF");
    EXPECT_EQ(file.FileEncoding(), SettingsFile::Encoding::Utf16BigEndian);
}

}  // namespace
