/*
 * Tests the loading and saving of a settings file by writing real files in a temporary folder and
 * reading back both the record and the bytes on disk. Most tests follow one path: put text in
 * Setting.ini, load it into a record through fake system information, check the fields, save, then
 * check the file. Loading comes before saving because it sets the folder that the save path is
 * built from. The later POSIX tests run saves in child processes, where size limits, signals and
 * user changes cannot leak into the test process.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

namespace {

// Says that the path of the executable could not be obtained. The tests compare it with what was
// shown as a whole string, so any change of wording in the loader must be made here too.
const char* const PathMessage = "実行ファイルのパスを取得できませんでした";

// GoogleTest builds a new fixture for each test, so folder, record and recorded messages start
// fresh there. Inside one test they are shared: the loops load again and again into the same
// Record, which also checks that a load replaces what the previous one left.
class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        // The key names have to stand before the first load, because bindings are stored in the
        // file as names and turned into codes through the record.
        Record.KeyNames.Build();
        System.Folder = Folder.WithSeparator();
    }

    bool Load() { return LoadSettings(Record, System, Messages); }
    // Replaces the whole settings file before loading, so each row of a table test starts from its
    // own text and not from what the save of the previous row wrote.
    bool LoadFrom(const std::string& text) {
        Folder.Write("Setting.ini", text);
        return Load();
    }

    // The saved file's section and key lines, blank lines left out.
    std::vector<std::string> SavedLines() const {
        // Splits by hand at LF only. Outside Windows a CR stays part of its line, so a save with
        // the wrong line ending makes the comparisons fail instead of passing unnoticed.
        std::vector<std::string> lines;
        std::string line;
        for (char c : Folder.Read("Setting.ini")) {
#ifdef _WIN32
            if (c == '\r') continue;  // the lines end with CR LF there
#endif
            if (c != '\n') {
                line += c;
            } else if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
        }
        // A last line without a line end still counts.
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
    // Compares whole lines, letter case included. That is what lets tests tell [KeyConFig] from
    // [KeyConfig], or Scale=1 from Scale=16.
    bool Saved(const std::string& line) const {
        for (const std::string& saved : SavedLines()) {
            if (saved == line) return true;
        }
        return false;
    }

    TempFolder Folder;
    FakeSystemInfo System;
    RecordingMessages Messages;
    Settings Record;
};

// Loads with no file present. The 320 x 240 buffer follows from the defaults: (6 + 14) cells of 16
// give 320, and (12 + 3) cells of 16 give 240.
TEST_F(SettingsTest, FirstRunUsesTheDefaultsAndCreatesTheFileWithEveryKey) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_FALSE(Record.RunsBackground);
    EXPECT_EQ(Record.Scale, 2);
    EXPECT_EQ(Record.NuboImagePath, "Image\\NuboDefault.bmp");
    EXPECT_EQ(Record.ScreenWidth, 320);
    EXPECT_EQ(Record.ScreenHeight, 240);
#ifdef _WIN32
    EXPECT_EQ(Record.ExeDrive + Record.ExeFolder, Folder.WithSeparator());  // "C:" and the rest
#else
    EXPECT_EQ(Record.ExeDrive, "");
    EXPECT_EQ(Record.ExeFolder, Folder.WithSeparator());
#endif
    EXPECT_EQ(SettingsPath(Record), (Folder.Path / "Setting.ini").string());
    // The two arrays are matched by index, so their order must stay the same. It is also the order
    // of the key lines in the saved file below.
    const int codes[] = {Record.Up,      Record.Down,  Record.Left,  Record.Right, Record.RotateL,
                         Record.RotateR, Record.Start, Record.Reset, Record.Step,  Record.Auto,
                         Record.Undo,    Record.Redo,  Record.Copy,  Record.Paste};
    const int defaults[] = {0x26, 0x28, 0x25, 0x27, 0x5A, 0x58, 0x53,
                            0x52, 0x44, 0x41, 0x42, 0x46, 0x70, 0x71};
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(codes[i], defaults[i]) << "binding " << i;

    ASSERT_TRUE(SaveSettings(Record));
    const std::vector<std::string> expected = {
        "[System]",
        "RunsBackground=0",
        "Scale=2",
        "[Image]",
        "NuboImagePath=Image\\NuboDefault.bmp",
        "CellWidth=16",
        "CellHeight=16",
        "[Game]",
        "FieldWidth=6",
        "FieldHeight=12",
        "Gravity=1",
        "Connections=4",
        "ColorsUsed=4",
        "ShowsTop=0",
        "[KeyConfig]",
        "Up=VK_UP",
        "Down=VK_DOWN",
        "Left=VK_LEFT",
        "Right=VK_RIGHT",
        "RotateL=VK_Z",
        "RotateR=VK_X",
        "Start=VK_S",
        "Reset=VK_R",
        "Step=VK_D",
        "Auto=VK_A",
        "Undo=VK_B",
        "Redo=VK_F",
        "Copy=VK_F1",
        "Paste=VK_F2",
    };
    // Compares the full list, so a key that is added, dropped, renamed or moved in the saved file
    // fails here and the list must be changed with it.
    EXPECT_EQ(SavedLines(), expected);
#ifdef _WIN32
    EXPECT_EQ(Folder.Read("Setting.ini").substr(0, 10), "[System]\r\n") << "a new file in the system's line end";
#else
    EXPECT_EQ(Folder.Read("Setting.ini").substr(0, 9), "[System]\n");
#endif
    // A default-made directory iterator is the end iterator, so the distance is the number of
    // entries in the folder; the one expected is Setting.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 1)
        << "no temporary file left";
}

TEST_F(SettingsTest, ReadsEveryKeyAndWritesItBackAsRead) {
    // Each value in the first three sections differs from its default, so a key that is skipped in
    // reading cannot pass by chance. Of the bindings only three are given, one of them the last in
    // the list.
    ASSERT_TRUE(
        LoadFrom("[System]\nRunsBackground=1\nScale=3\n"
                 "[Image]\nNuboImagePath=art\\mine.bmp\nCellWidth=24\nCellHeight=20\n"
                 "[Game]\nFieldWidth=8\nFieldHeight=14\nGravity=0\nConnections=3\nColorsUsed=5\nShowsTop=1\n"
                 "[KeyConFig]\nUp=VK_W\nStart=VK_RETURN\nPaste=VK_NUMPAD9\n"));
    EXPECT_TRUE(Record.RunsBackground);
    EXPECT_EQ(Record.Scale, 3);
    EXPECT_EQ(Record.NuboImagePath, "art\\mine.bmp");
    EXPECT_EQ(Record.CellWidth, 24);
    EXPECT_EQ(Record.CellHeight, 20);
    EXPECT_EQ(Record.FieldWidth, 8);
    EXPECT_EQ(Record.FieldHeight, 14);
    EXPECT_EQ(Record.Gravity, 0);
    EXPECT_EQ(Record.Connections, 3);
    EXPECT_EQ(Record.ColorsUsed, 5);
    EXPECT_TRUE(Record.ShowsTop);
    EXPECT_EQ(Record.Up, 0x57);
    EXPECT_EQ(Record.Start, 0x0D);
    EXPECT_EQ(Record.Paste, 0x69);
    // 22 x 24 gives 528 and 17 x 20 gives 340. At zoom 3 that takes a desktop of at least 1584 x
    // 1020; on a smaller fake desktop the buffer would be fitted and these two checks would fail.
    EXPECT_EQ(Record.ScreenWidth, (8 + 14) * 24);
    EXPECT_EQ(Record.ScreenHeight, (14 + 3) * 20);

    ASSERT_TRUE(SaveSettings(Record));
    for (const char* line : {"RunsBackground=1", "Scale=3", "NuboImagePath=art\\mine.bmp", "CellWidth=24",
                             "Gravity=0", "ColorsUsed=5", "ShowsTop=1", "Up=VK_W", "Start=VK_RETURN"}) {
        EXPECT_TRUE(Saved(line)) << line;
    }
}

// A file that Notepad saved as "Unicode", with bare CR endings: read, and saved in UTF-16
// with its own lines and endings, the keys it lacked added in the same form.
TEST_F(SettingsTest, AUtf16FileIsReadAndSavedInUtf16WithItsOwnLinesAndEndings) {
    // Writes the low byte of each unit first, whatever the byte order of the machine: U+FEFF
    // becomes FF FE, the mark of little-endian UTF-16, and U+30B2 becomes B2 30.
    const auto utf16 = [](std::u16string_view text) {
        std::string bytes;
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    ASSERT_TRUE(LoadFrom(utf16(u"\xFEFF; \u30B2\u30FC\u30E0\r[System]\rScale=3\r[User]\rName=\u540D\u524D\r")));
    EXPECT_EQ(Record.Scale, 3);
    EXPECT_EQ(Record.ScreenWidth, 320);
    ASSERT_TRUE(SaveSettings(Record));
    const std::string saved = Folder.Read("Setting.ini");
    // Shows where missing things go: RunsBackground joins its existing section after that
    // section's last key, ahead of [User], while [Image], which the file lacked, starts after
    // everything that was there. The foreign section and the comment keep their text.
    const std::string kept =
        utf16(u"\xFEFF; \u30B2\u30FC\u30E0\r[System]\rScale=3\rRunsBackground=0\r[User]\rName=\u540D\u524D\r[Image]\r");
    EXPECT_EQ(saved.substr(0, kept.size()), kept);
    // Four bytes are two UTF-16 units, the end of the last line, Paste=VK_F2, and its bare CR.
    EXPECT_EQ(saved.substr(saved.size() - 4), utf16(u"2\r"));
    SettingsFile file;
    // Reads the saved bytes back through the parser itself, so the encoding is judged from the
    // file's content and not from what the record remembers.
    file.SetText(saved);
    EXPECT_EQ(file.FileEncoding(), SettingsFile::Encoding::Utf16LittleEndian);
    // The decoded text is searched, not the bytes, since a 0A byte may be just one half of some
    // other UTF-16 unit.
    EXPECT_EQ(file.DecodedText().find('\n'), std::string::npos) << file.DecodedText();
    EXPECT_EQ(file.ReadText("KeyConfig", "Paste", "", 512), "VK_F2");
    EXPECT_EQ(file.ReadText("Image", "NuboImagePath", "", 260), "Image\\NuboDefault.bmp");
}

TEST_F(SettingsTest, AValueOutOfRangeBecomesItsDefaultAndIsWrittenSo) {
    // Rows sit on both sides of a limit where they can: zoom 16 is kept and 17 becomes 2, field
    // width 64 is kept and 65 becomes 6. Connections has no upper limit of its own, so a number
    // too large for 32 bits stops at INT32_MAX and is kept. For zoom such a number is out of range
    // and gives the default.
    const struct {
        const char* Section;
        const char* Key;
        const char* Value;
        // A pointer to member lets one loop check different fields. All of them must be int32_t,
        // which is why the bool flags have a test of their own.
        int32_t Settings::*Field;
        int32_t Expected;
    } cases[] = {
        {"System", "Scale", "17", &Settings::Scale, 2},
        {"System", "Scale", "0", &Settings::Scale, 2},
        {"System", "Scale", "16", &Settings::Scale, 16},
        {"System", "Scale", "1", &Settings::Scale, 1},
        {"Image", "CellWidth", "129", &Settings::CellWidth, 16},
        {"Image", "CellWidth", "128", &Settings::CellWidth, 128},
        {"Image", "CellHeight", "0", &Settings::CellHeight, 16},
        {"Game", "FieldWidth", "65", &Settings::FieldWidth, 6},
        {"Game", "FieldWidth", "64", &Settings::FieldWidth, 64},
        {"Game", "FieldHeight", "0", &Settings::FieldHeight, 12},
        {"Game", "FieldHeight", "1", &Settings::FieldHeight, 1},
        {"Game", "Gravity", "2", &Settings::Gravity, 1},
        {"Game", "Gravity", "-1", &Settings::Gravity, 1},
        {"Game", "Gravity", "0", &Settings::Gravity, 0},
        {"Game", "Connections", "0", &Settings::Connections, 4},
        {"Game", "Connections", "99", &Settings::Connections, 99},
        {"Game", "Connections", "99999999999", &Settings::Connections, INT32_MAX},
        {"Game", "ColorsUsed", "6", &Settings::ColorsUsed, 4},
        {"Game", "ColorsUsed", "1", &Settings::ColorsUsed, 1},
        // How text that is no plain number reads: sign and leading digits, else 0.
        {"Game", "Connections", "+7 pieces", &Settings::Connections, 7},
        {"Game", "Gravity", "off", &Settings::Gravity, 0},
        {"Game", "Gravity", "", &Settings::Gravity, 1},  // an empty value is no value
        {"System", "Scale", "4294967298", &Settings::Scale, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
        ASSERT_TRUE(LoadFrom(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n"));
        // The dot in c.Field binds tighter than the .* operator, so this reads the field of Record
        // that the row names.
        EXPECT_EQ(Record.*c.Field, c.Expected);
        ASSERT_TRUE(SaveSettings(Record));
        // The save writes the value in use, not the text that was read: "+7 pieces" comes back as
        // Connections=7 and a zoom of 17 as Scale=2.
        EXPECT_TRUE(Saved(std::string(c.Key) + "=" + std::to_string(c.Expected)));
    }
}

// Flags go through the same number reading as other values: "yes" has no leading digits and reads
// as 0, so it is false. The empty value falls back to the default, which is false for both flags.
TEST_F(SettingsTest, FlagsAreTrueForAnyNumberButZeroAndWrittenAsZeroOrOne) {
    const struct {
        const char* Value;
        bool Expected;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        ASSERT_TRUE(LoadFrom(std::string("[System]\nRunsBackground=") + c.Value +
                             "\n[Game]\nShowsTop=" + c.Value + "\n"));
        EXPECT_EQ(Record.RunsBackground, c.Expected);
        EXPECT_EQ(Record.ShowsTop, c.Expected);
        ASSERT_TRUE(SaveSettings(Record));
        // The number itself is not kept; 2 and -1 are both written back as 1.
        EXPECT_TRUE(Saved(c.Expected ? "ShowsTop=1" : "ShowsTop=0"));
        EXPECT_TRUE(Saved(c.Expected ? "RunsBackground=1" : "RunsBackground=0"));
    }
}

TEST_F(SettingsTest, BindingsAreKeyNamesAndAnUnknownNameGivesTheDefaultKey) {
    ASSERT_TRUE(
        LoadFrom("[KeyConFig]\n"
                 "Up=vk_space\n"  // letter case does not matter
                 "Down=N/A\n"     // no key at all
                 "Left=SPACE\n"   // no key name: the default
                 "Right=\n"       // likewise
                 "RotateL=VK_HANGUL\n"));
    // Code 0 stands for a binding without a key and is a valid value, distinct from an unknown
    // name: N/A stays unbound, while SPACE without its VK_ prefix gives Left its default, 0x25.
    EXPECT_EQ(Record.Up, 0x20);
    EXPECT_EQ(Record.Down, 0);
    EXPECT_EQ(Record.Left, 0x25);
    EXPECT_EQ(Record.Right, 0x27);
    EXPECT_EQ(Record.RotateL, 0x5A);

    ASSERT_TRUE(SaveSettings(Record));
    // Names are written in the table's own spelling, so vk_space becomes VK_SPACE, and a name that
    // was not understood is replaced in the file by the default's name.
    for (const char* line :
         {"[KeyConFig]", "Up=VK_SPACE", "Down=N/A", "Left=VK_LEFT", "Right=VK_RIGHT", "RotateL=VK_Z"}) {
        EXPECT_TRUE(Saved(line)) << line;
    }
    EXPECT_FALSE(Saved("[KeyConfig]")) << "the file's spelling of the section is kept";
}

TEST_F(SettingsTest, FindsTheBindingSectionWhateverTheCaseOfItsName) {
    // The spellings differ only in letter case. If the save looked the section up with an exact
    // match, it would add a second binding section beside the first.
    for (const char* section : {"KeyConFig", "KeyConfig", "keyconfig", "KEYCONFIG"}) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(LoadFrom(std::string("[") + section + "]\nstart=VK_P\n"));
        EXPECT_EQ(Record.Start, 0x50);
        ASSERT_TRUE(SaveSettings(Record));
        std::vector<std::string> sections;
        for (const std::string& line : SavedLines()) {
            // Taking the first character is allowed here because SavedLines leaves out empty
            // lines.
            if (line.front() == '[') sections.push_back(line);
        }
        // The section that was present stays first, and the missing ones follow in the order in
        // which a new file has them.
        EXPECT_EQ(sections, (std::vector<std::string>{"[" + std::string(section) + "]", "[System]", "[Image]",
                                                      "[Game]"}));
        EXPECT_TRUE(Saved("start=VK_P")) << "an existing key keeps its spelling too";
    }
}

TEST_F(SettingsTest, TheBufferIsSizedFromTheFieldAndFittedToTheDesktop) {
    // The wanted size is (field width + 14) x 16 by (field height, at least 12, + 3) x 16. Each
    // side is then limited to the desktop side divided by the zoom, rounded down: 1080 / 16 is 67,
    // and 639 / 2 is 319. At zoom 2 a 1920 x 1080 desktop allows 960 x 540, so 320 x 368 is left
    // as it is.
    const struct {
        int FieldWidth, FieldHeight, Scale, DesktopWidth, DesktopHeight;
        int ScreenWidth, ScreenHeight;
    } cases[] = {
        {6, 5, 2, 1920, 1080, 320, 15 * 16},  // never fewer than 12 rows plus 3
        {6, 20, 2, 1920, 1080, 320, 23 * 16},
        {10, 12, 1, 1920, 1080, 24 * 16, 240},
        {6, 12, 16, 1920, 1080, 1920 / 16, 1080 / 16},  // 120 x 67
        {6, 12, 2, 640, 480, 320, 240},                 // fits exactly
        {6, 12, 2, 639, 479, 319, 239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FieldWidth << "x" << c.FieldHeight << " at " << c.Scale << " on "
                                        << c.DesktopWidth << "x" << c.DesktopHeight);
        // The fake desktop has to be set before the load, since the buffer size is worked out
        // there.
        System.DesktopWidth = c.DesktopWidth;
        System.DesktopHeight = c.DesktopHeight;
        ASSERT_TRUE(LoadFrom("[System]\nScale=" + std::to_string(c.Scale) +
                             "\n[Game]\nFieldWidth=" + std::to_string(c.FieldWidth) +
                             "\nFieldHeight=" + std::to_string(c.FieldHeight) + "\n"));
        EXPECT_EQ(Record.ScreenWidth, c.ScreenWidth);
        EXPECT_EQ(Record.ScreenHeight, c.ScreenHeight);
    }
}

TEST_F(SettingsTest, WithoutADesktopSizeTheBufferIsNotFitted) {
    // Reports failure and leaves both output arguments unset, so a loader that used them without
    // looking at the result would work with meaningless sizes.
    struct NoDesktop : FakeSystemInfo {
        bool DesktopSize(int32_t&, int32_t&) const override { return false; }
    } system;
    system.Folder = Folder.WithSeparator();
    // At zoom 16 a 320 x 240 buffer covers 5120 x 3840 pixels, so limiting it to a common desktop
    // size would show in the result.
    Folder.Write("Setting.ini", "[System]\nScale=16\n");
    ASSERT_TRUE(LoadSettings(Record, system, Messages));
    EXPECT_EQ(Record.ScreenWidth, 320);
    EXPECT_EQ(Record.ScreenHeight, 240);
}

TEST_F(SettingsTest, AnImagePathIsCutTo259Characters) {
    // One character in three UTF-8 bytes. A cut at 259 bytes would leave 86 characters and a
    // broken one; the expected result keeps 259 characters, which are 777 bytes.
    const std::string kanji = "\xE7\x94\xBB";
    std::string longKanji;
    for (int i = 0; i < 300; ++i) longKanji += kanji;
    const struct {
        std::string Path;
        std::string Kept;
    } cases[] = {
        {std::string(259, 'a'), std::string(259, 'a')},
        {std::string(300, 'a'), std::string(259, 'a')},
        {longKanji, longKanji.substr(0, 259 * kanji.size())},  // characters, not bytes
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadFrom("[Image]\nNuboImagePath=" + c.Path + "\n"));
        EXPECT_EQ(Record.NuboImagePath, c.Kept);
        ASSERT_TRUE(SaveSettings(Record));
        // The path is cut in the record on loading, so the save writes the short form back and the
        // file loses the rest.
        EXPECT_TRUE(Saved("NuboImagePath=" + c.Kept));
    }
}

// The load returns false, yet the record must be fully usable afterwards: defaults in place,
// buffer fitted, and no path to save to.
TEST_F(SettingsTest, AnUnknownFolderShowsTheMessageAndGoesOnWithDefaultsAndNoFile) {
    System.FolderKnown = false;
    System.DesktopWidth = 600;
    System.DesktopHeight = 400;
    Record.Scale = 5;  // whatever the record held is replaced
    // A real, writable folder is put in the record first. If the failed load left it standing, the
    // save below would succeed and create a file there, which the last check would find.
    Record.ExeFolder = Folder.WithSeparator();
    EXPECT_FALSE(Load());
    EXPECT_EQ(Messages.Shown, std::vector<std::string>{PathMessage});
    EXPECT_EQ(Record.Scale, 2);
    EXPECT_EQ(Record.ExeDrive, "");
    EXPECT_EQ(Record.ExeFolder, "");
    EXPECT_EQ(SettingsPath(Record), "");
    EXPECT_EQ(Record.ScreenWidth, 300);  // the defaults' 320 x 240, fitted to 600 x 400 at zoom 2
    EXPECT_EQ(Record.ScreenHeight, 200);
    EXPECT_FALSE(SaveSettings(Record));
    EXPECT_TRUE(std::filesystem::is_empty(Folder.Path));
}

TEST_F(SettingsTest, AFolderTooLongForThePathIsTreatedAsUnknownRatherThanCut) {
    // Cutting it would read and write the settings of some other folder.
    System.Folder = Folder.WithSeparator() + std::string(300, 'd') + "/";
    EXPECT_FALSE(Load());
    EXPECT_EQ(Messages.Shown, std::vector<std::string>{PathMessage});
    EXPECT_EQ(Record.ExeFolder, "");
}

TEST_F(SettingsTest, ADriveLetterIsKeptApartFromTheFolder) {
    // The path is treated as plain text, so the split is the same on every platform. Nothing is
    // saved here, because outside Windows this is no real folder.
    System.Folder = "C:\\Games\\Morv\\";
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record.ExeDrive, "C:");
    EXPECT_EQ(Record.ExeFolder, "\\Games\\Morv\\");
    EXPECT_EQ(SettingsPath(Record), "C:\\Games\\Morv\\Setting.ini");
}

// ReleaseSettings takes the owning pointer itself, saves, frees the record and leaves the pointer
// null. The null pointer is what makes a second call do nothing.
TEST_F(SettingsTest, ReleaseSavesFreesAndThenDoesNothing) {
    auto settings = std::make_unique<Settings>();
    settings->KeyNames.Build();
    ASSERT_TRUE(LoadSettings(*settings, System, Messages));
    settings->Scale = 3;
    ReleaseSettings(settings);
    EXPECT_EQ(settings, nullptr);
    EXPECT_TRUE(Saved("Scale=3"));
    // Marks the file between the two calls; a second save would change this text.
    Folder.Write("Setting.ini", "untouched");
    ReleaseSettings(settings);
    EXPECT_EQ(Folder.Read("Setting.ini"), "untouched");
}

// What cannot be read or written never stops the program: it runs on defaults and whatever
// could be read, and a save that cannot be made leaves what is there alone.
TEST_F(SettingsTest, AFolderOfTheFilesNameGivesDefaultsAndIsLeftAlone) {
    // The name is taken by a folder, so there is nothing to read and no file to replace.
    std::filesystem::create_directory(Folder.Path / "Setting.ini");
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record.Scale, 2);
    EXPECT_FALSE(SaveSettings(Record));
    EXPECT_TRUE(std::filesystem::is_directory(Folder.Path / "Setting.ini"));
    EXPECT_FALSE(std::filesystem::exists(Folder.Path / "Setting.ini.tmp"));
}

#ifndef _WIN32  // no named pipes in the file system there
TEST_F(SettingsTest, APipeOfTheFilesNameIsNotWaitedOn) {
    // Opening a pipe for reading waits until somebody opens it for writing. Nobody does here, so a
    // loader that simply opened the file would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((Folder.Path / "Setting.ini").c_str(), 0600), 0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record.Scale, 2);
    EXPECT_FALSE(SaveSettings(Record));
}
#endif

TEST_F(SettingsTest, AFileWithoutReadPermissionGivesDefaultsAndIsNotReplaced) {
    Folder.Write("Setting.ini", "[System]\nScale=3\n");
    std::filesystem::permissions(Folder.Path / "Setting.ini", std::filesystem::perms::none);
    // Probes by opening the file, because a process with root's rights can still read it and the
    // case would not arise.
    if (std::ifstream(Folder.Path / "Setting.ini")) GTEST_SKIP() << "running with rights that read any file";
    ASSERT_TRUE(Load());
    EXPECT_EQ(Record.Scale, 2);
    // With the old text unreadable, a save could not carry over the lines it does not know, so it
    // has to refuse rather than write a new file.
    EXPECT_FALSE(SaveSettings(Record));
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenToFailsTheSaveOnly) {
    Folder.Write("plain-file", "");
    // Joining an empty name adds the trailing separator, which gives a folder path that can never
    // hold a file. Loading still returns true, as the folder is known and the missing file only
    // means defaults.
    System.Folder = (Folder.Path / "plain-file" / "").string();  // a file where a folder should be
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Record.Scale, 2);
    EXPECT_FALSE(SaveSettings(Record));
}

// A file made read-only is left as it is whoever saves (root too), and the save says so.
TEST_F(SettingsTest, AReadOnlyFileIsLeftAloneAndTheSaveSaysSo) {
    const std::string old = "; mine\n[System]\nScale=3\n";
    ASSERT_TRUE(LoadFrom(old));
    Record.Scale = 5;
    const auto file = Folder.Path / "Setting.ini";
    // Takes away the write bits of owner, group and others and leaves the read bits as they were.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::ostringstream errors;
    // The stream passed in receives the reason for the failure, which lets the test compare the
    // full message, path included.
    EXPECT_FALSE(SaveSettings(Record, errors));
    EXPECT_EQ(errors.str(), "MORV: " + SettingsPath(Record) + " は読み取り専用のため、設定を保存しませんでした\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(Folder.Read("Setting.ini"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), {}), 1);
    ASSERT_TRUE(SaveSettings(Record)) << "a file that may be written again is saved again";
    EXPECT_TRUE(Saved("Scale=5"));
}

#ifndef _WIN32  // links, the file-size limit and the rights are POSIX matters
// Everything in the folder, links as links: the name, what it is and what it holds.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const std::string name = path.lexically_relative(folder).string();
        // symlink_status looks at the link itself; status would report the target, and a link
        // would pass for a regular file.
        const auto type = std::filesystem::symlink_status(path).type();
        if (type == std::filesystem::file_type::symlink) {
            entries[name] = "link to " + std::filesystem::read_symlink(path).string();
        } else if (type == std::filesystem::file_type::regular) {
            std::ifstream in(path, std::ios::binary);
            entries[name] = "file " + std::string{std::istreambuf_iterator<char>(in), {}};
        } else {
            entries[name] = "other";
        }
    }
    return entries;
}

TEST_F(SettingsTest, AFailedSaveSaysWhereAndWhyAndChangesNothing) {
    const std::string old = "; mine\n[System]\nScale=3\n";
    const auto linkTo = [](const std::string& target) {
        // The inner function holds its own copy of target, since the reference is gone by the time
        // the row's Make is called.
        return [target](const std::filesystem::path& folder) {
            std::filesystem::create_symlink(target, folder / "Setting.ini");
        };
    };
    const struct {
        const char* What;
        std::function<void(const std::filesystem::path&)> Make;
        const char* Reason;
        // False means that root would not meet this failure, so the row is left out when the test
        // runs as root.
        bool StopsRoot;
    } cases[] = {
        {"a folder that cannot be written to, with no file in it yet",
         [&](const std::filesystem::path& folder) {
             std::filesystem::permissions(
                 folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         "Permission denied", false},
        {"a link into a missing folder", linkTo("gone/Setting.ini"), "No such file or directory", true},
        {"a folder where the file should be",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder / "Setting.ini");
         },
         "not a regular file", true},
        {"a link to a device", linkTo("/dev/full"), "not a regular file", true},
        {"a loop of links", linkTo("Setting.ini"), "Too many levels of symbolic links", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        c.Make(folder.Path);
        if (!c.StopsRoot && geteuid() == 0) {
            // Gives the write right back before the folder goes out of scope, because entries of a
            // folder without it cannot be removed.
            std::filesystem::permissions(folder.Path, std::filesystem::perms::owner_all);
            continue;  // root writes into any folder
        }
        System.Folder = folder.WithSeparator();
        ASSERT_TRUE(Load());
        Record.Scale = 5;
        // Taken after the load and right before the save, so any difference comes from the save
        // alone.
        const auto before = Snapshot(folder.Path);
        std::ostringstream errors;
        EXPECT_FALSE(SaveSettings(Record, errors));
        EXPECT_EQ(Snapshot(folder.Path), before);
        EXPECT_NE(errors.str().find(SettingsPath(Record)), std::string::npos) << errors.str();
        EXPECT_NE(errors.str().find(c.Reason), std::string::npos) << errors.str();
        std::filesystem::permissions(folder.Path, std::filesystem::perms::owner_all);
    }
}

// Saves onto a disk that is full once a file holds limit bytes, as the limit on a file's size
// gives it whatever the rights; true when the save failed and said why. For a child process.
bool SaveFailsOnAFullDisk(const Settings& record, rlim_t limit) {
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, whose text is "File too large", and the save
    // gets to handle the error.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and an ordinary process cannot raise the hard one
    // again. That is why this must run in a process that ends afterwards.
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_FSIZE, &cap);
    std::ostringstream errors;
    return !SaveSettings(record, errors) && errors.str().find("File too large") != std::string::npos;
}

TEST_F(SettingsTest, ASaveOntoAFullDiskLeavesTheOldFileWhole) {
    const std::string old = "; mine\n[System]\nScale=3\n";
    ASSERT_TRUE(LoadFrom(old));
    Record.Scale = 5;
    const auto before = Snapshot(Folder.Path);
    const auto saveOntoFullDisk = [&] {
        // The old text is 24 bytes, so with a limit of 16 no complete version can be written.
        // _Exit runs no destructors, so the child does not clean up the temporary folder that the
        // parent still uses.
        std::_Exit(SaveFailsOnAFullDisk(Record, 16) && Snapshot(Folder.Path) == before ? 0 : 1);
    };
    EXPECT_EXIT(saveOntoFullDisk(), testing::ExitedWithCode(0), "");
}

// Runs body in a child process, which ends with what body returns; gives its wait status.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) std::_Exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The names in folder that a save of Setting.ini gives its temporary files.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& [name, what] : Snapshot(folder)) {
        // The prefix "Setting.ini.tmp-" is 16 characters long, and ten letters or digits must
        // follow. The minimum keeps substr from throwing on names shorter than the prefix.
        const std::string suffix = name.substr(std::min<size_t>(name.size(), 16));
        const bool ours = name.rfind("Setting.ini.tmp-", 0) == 0 && suffix.size() == 10 &&
                          std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isalnum(c); });
        // Only regular files count; a link or folder with a fitting name is described differently
        // by Snapshot and drops out.
        if (ours && what.rfind("file ", 0) == 0) names.push_back(name);
    }
    return names;
}

// A signal handler receives nothing but the signal number, so the pipe's write end reaches it
// through this global. Only the forked writer sets it.
int SignalPipe = -1;

// Stops a save midway as if the machine had paused it: says so, and waits to be killed.
void HoldMidway(int) {
    const char stopped = 1;
    [[maybe_unused]] const ssize_t said = write(SignalPipe, &stopped, 1);
    for (;;) pause();
}

// A save killed midway leaves its temporary file; the next save removes every such file, but
// not the one that another program is writing at that moment, nor anything else of a like name.
TEST_F(SettingsTest, TemporaryFilesOfKilledSavesGoAtTheNextSaveButNotOneBeingWritten) {
    // A comment line of one megabyte makes the saved text far larger than the 64 KB limit used
    // below, so the limit is reached in the middle of writing.
    ASSERT_TRUE(LoadFrom("[System]\nScale=3\n; " + std::string(1 << 20, 'x') + "\n"));
    Record.Scale = 5;
    // A save whose writes pass the limit on a file's size gets SIGXFSZ midway.
    const auto saveCutAt64K = [&] {
        // SIGXFSZ normally also writes a core dump; a limit of zero prevents that.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{1 << 16, 1 << 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveSettings(Record);
        // Reached only when the signal did not end the process. The child then exits normally and
        // killedSave reports false.
        return 1;
    };
    const auto killedSave = [&] {
        // The child inherits this setting over fork. If the signal were ignored, the save would
        // fail with an error and tidy up, and no leftover would remain to test.
        std::signal(SIGXFSZ, SIG_DFL);
        const int status = InChild(saveCutAt64K);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    };
    ASSERT_TRUE(killedSave());
    ASSERT_EQ(Temporaries(Folder.Path).size(), 1u);
    ASSERT_TRUE(killedSave());
    // Two killed saves leave one file, not two: the second removed the first one's leftover before
    // it was cut off itself.
    ASSERT_EQ(Temporaries(Folder.Path).size(), 1u) << "even a save that is killed removes what it finds";

    Folder.Write("victim", "precious");
    // Both names fit the pattern exactly, with ten letters after the prefix, so only their kind
    // can spare them.
    std::filesystem::create_symlink("victim", Folder.Path / "Setting.ini.tmp-LinkLinkLi");
    std::filesystem::create_directory(Folder.Path / "Setting.ini.tmp-FolderFold");
    // Each name misses the pattern in one point: too short, too long, a dot among the ten, a
    // lower-case start, another file's name, nine characters instead of ten.
    for (const char* name : {"Setting.ini.tmp-short", "Setting.ini.tmp-ABCDEFGHIJK", "Setting.ini.tmp-ABCDEFGH.J",
                             "setting.ini.tmp-ABCDEFGHIJ", "Other.ini.tmp-ABCDEFGHIJ", "Setting.ini.tmp-ABCDEFGHI"}) {
        Folder.Write(name, "mine");
    }
    // What the folder holds, each file's content cut short to keep a failure readable.
    const auto brief = [&] {
        auto entries = Snapshot(Folder.Path);
        for (auto& [name, what] : entries) what = what.substr(0, 40);
        return entries;
    };
    // The baseline leaves out what is expected to change, the leftover temporary file and
    // Setting.ini itself. What remains must be the same at the end.
    auto others = brief();
    for (const std::string& name : Temporaries(Folder.Path)) others.erase(name);
    others.erase("Setting.ini");

    // Another program, its save under way.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        SignalPipe = pipeEnds[1];
        // Replaces the default action that killedSave set, so this save stops at the limit and
        // stays alive instead of dying.
        std::signal(SIGXFSZ, HoldMidway);
        saveCutAt64K();
        std::_Exit(1);
    }
    // Killed, and gone, before the last save, or however the test ends.
    struct Ended {
        pid_t Process;
        void operator()() {
            // Zero means already ended, which makes a second call harmless. A failed fork gives
            // -1, and kill with 0 or -1 would address a whole group of processes or every one it
            // may signal.
            if (Process <= 0) return;
            kill(Process, SIGKILL);
            waitpid(Process, nullptr, 0);
            Process = 0;
        }
        ~Ended() { (*this)(); }
    } end{writer};
    // The parent must give up its copy of the write end. Otherwise, if the writer ended without a
    // word, the read below would wait forever instead of returning 0.
    close(pipeEnds[1]);
    char stopped = 0;
    ASSERT_EQ(read(pipeEnds[0], &stopped, 1), 1) << "the other save did not stop midway";
    close(pipeEnds[0]);
    const std::vector<std::string> written = Temporaries(Folder.Path);
    // One file only: the writer's save removed the earlier leftover before it stopped, so this
    // name is its own.
    ASSERT_EQ(written.size(), 1u);
    ASSERT_TRUE(killedSave());
    // One file belongs to the paused writer and one to the save just killed. The next save has to
    // tell them apart although their names have the same form.
    ASSERT_EQ(Temporaries(Folder.Path).size(), 2u);

    ASSERT_TRUE(SaveSettings(Record));
    EXPECT_TRUE(Saved("Scale=5"));
    EXPECT_EQ(Temporaries(Folder.Path), written) << "the one being written stays";
    end();
    // With the writer gone its file is an ordinary leftover, and this save removes it.
    ASSERT_TRUE(SaveSettings(Record));
    EXPECT_TRUE(Temporaries(Folder.Path).empty());
    auto after = brief();
    after.erase("Setting.ini");
    EXPECT_EQ(after, others) << "nothing else is touched";
}

// Where no temporary file can be made beside it, a file that is there is written in place:
// the same file, its owner and links kept, and a full disk still leaves it whole.
TEST_F(SettingsTest, WithNoRoomForATemporaryFileTheFileIsWrittenInPlace) {
    const std::string old = "; mine\n[System]\nScale=3\n";
    // An unchanged inode number proves that the file was written in place; replacing it by
    // renaming another over it would give a new number. stat follows links, so the number is that
    // of the target.
    const auto inode = [](const std::filesystem::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };

    // A folder the user may not write. Root writes into any folder, so a root run saves as
    // another user, which needs the folder to be searchable by all.
    Folder.Write("Setting.ini", old);
    std::filesystem::permissions(Folder.Path / "Setting.ini", std::filesystem::perms(0666));
    // A normal user loses the write right on the own folder. For root the folder stays 0755, which
    // shuts out the other user that the child becomes.
    std::filesystem::permissions(Folder.Path, std::filesystem::perms(geteuid() == 0 ? 0755 : 0555));
    ASSERT_TRUE(Load());
    Record.Scale = 5;
    const auto before = inode(Folder.Path / "Setting.ini");
    const int status = InChild([&] {
        // The group is changed first, since after giving up root's user id the process could no
        // longer change it. The exit code 77 is this test's own mark for a case that cannot be set
        // up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
        if (access(Folder.Path.c_str(), W_OK) == 0) return 77;
        return SaveSettings(Record) ? 0 : 1;
    });
    std::filesystem::permissions(Folder.Path, std::filesystem::perms::owner_all);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        std::cout << "skipped the unwritable folder: no other user to save as\n";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(Saved("Scale=5"));
        EXPECT_EQ(inode(Folder.Path / "Setting.ini"), before) << "the same file";
        EXPECT_EQ(Snapshot(Folder.Path).size(), 1u);
    }

    // A name so long that the temporary one would pass the system's limit on a name, which
    // stops root as well.
    TempFolder folder;
    // The name has 244 characters. A temporary name adds 15, ".tmp-" and ten more, which makes 259
    // and passes the usual limit of 255.
    const std::string longName = "real/" + std::string(240, 'n') + ".ini";
    std::filesystem::create_directory(folder.Path / "real");
    folder.Write(longName, old);
    std::filesystem::create_symlink(longName, folder.Path / "Setting.ini");
    System.Folder = folder.WithSeparator();
    ASSERT_TRUE(Load());
    Record.Scale = 5;
    const auto linked = inode(folder.Path / longName);

    // The old text of 24 bytes fits under 64, but the new one with all the added keys does not, so
    // the save must fail without harming the file that it would write in place.
    const int fullDisk = InChild([&] { return SaveFailsOnAFullDisk(Record, 64) ? 0 : 1; });
    EXPECT_TRUE(WIFEXITED(fullDisk) && WEXITSTATUS(fullDisk) == 0) << fullDisk;
    EXPECT_EQ(folder.Read(longName), old) << "a full disk changes nothing";

    ASSERT_TRUE(SaveSettings(Record));
    // Cutting the last two characters drops "3" and its line end, so the expected start is the old
    // text with Scale=5, followed by the added key.
    EXPECT_EQ(folder.Read(longName).rfind(old.substr(0, old.size() - 2) + "5\nRunsBackground=0\n", 0), 0u)
        << folder.Read(longName);
    EXPECT_EQ(inode(folder.Path / longName), linked);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path / "Setting.ini"));
    // The three entries are the folder real, the long-named file in it and the link.
    EXPECT_EQ(Snapshot(folder.Path).size(), 3u) << "no temporary file";
}

// A link planted where a temporary file might go is never followed, and a link to the settings
// file stays a link: the file it names is replaced in its own folder.
TEST_F(SettingsTest, LinksAreNeverOverwrittenAndALinkedFileIsSavedWhereItLies) {
    Folder.Write("victim", "precious");
    // The target holds text of its own, so a save that wrote through this link would show as a
    // change in victim.
    std::filesystem::create_symlink("victim", Folder.Path / "Setting.ini.tmp");
    ASSERT_TRUE(Load());
    ASSERT_TRUE(SaveSettings(Record));
    EXPECT_EQ(Folder.Read("victim"), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(Folder.Path / "Setting.ini.tmp"));
    EXPECT_TRUE(Saved("Scale=2"));
    EXPECT_EQ(Snapshot(Folder.Path).size(), 3u) << "no temporary file left";

    const struct {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Links;  // name, target
    } cases[] = {
        {"a link by a relative path", {{"Setting.ini", "real/mine.ini"}}},
        {"a chain of links", {{"Setting.ini", "hop.ini"}, {"hop.ini", "real/mine.ini"}}},
        {"a link by the full path", {{"Setting.ini", "FULL/real/mine.ini"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        std::filesystem::create_directory(folder.Path / "real");
        folder.Write("real/mine.ini", "; mine\n[System]\nScale=3\n");
        // Rights that differ from the usual 0644 show whether the new file takes over those of the
        // old one.
        std::filesystem::permissions(folder.Path / "real/mine.ini", std::filesystem::perms(0640));
        for (const auto& [name, target] : c.Links) {
            // FULL stands for the temporary folder, whose path is known only at run time; the five
            // characters "FULL/" are replaced by it.
            const std::string to =
                target.rfind("FULL/", 0) == 0 ? (folder.Path / target.substr(5)).string() : target;
            std::filesystem::create_symlink(to, folder.Path / name);
        }
        System.Folder = folder.WithSeparator();
        ASSERT_TRUE(Load());
        EXPECT_EQ(Record.Scale, 3);
        Record.Scale = 5;
        auto expected = Snapshot(folder.Path);
        ASSERT_TRUE(SaveSettings(Record));
        const auto after = Snapshot(folder.Path);
        ASSERT_EQ(after.size(), expected.size()) << "no temporary file left";
        EXPECT_EQ(after.at("Setting.ini"), expected.at("Setting.ini"));
        // Snapshot puts "file " before the content, so the match also proves that the target is
        // still a regular file.
        EXPECT_EQ(after.at("real/mine.ini").rfind("file ; mine\n[System]\nScale=5\nRunsBackground=0\n", 0),
                  0u)
            << after.at("real/mine.ini");
        EXPECT_EQ(std::filesystem::status(folder.Path / "real/mine.ini").permissions(),
                  std::filesystem::perms(0640));
    }
}

TEST_F(SettingsTest, ALinkToAMissingFileCreatesItWithTheUsualPermissions) {
    std::filesystem::create_directory(Folder.Path / "real");
    std::filesystem::create_symlink("real/new.ini", Folder.Path / "Setting.ini");
    // The umask belongs to the whole process, so it is set to a known value and put back after the
    // save. The save is checked with EXPECT so that a failure there does not skip the restoring.
    // New files get 0666 without the bits of 022, which is 0644.
    const mode_t mask = umask(022);
    ASSERT_TRUE(Load());
    EXPECT_TRUE(SaveSettings(Record));
    umask(mask);
    EXPECT_TRUE(std::filesystem::is_symlink(Folder.Path / "Setting.ini"));
    EXPECT_TRUE(Saved("Scale=2"));
    EXPECT_EQ(std::filesystem::status(Folder.Path / "real/new.ini").permissions(),
              std::filesystem::perms(0644));
}
#endif

// The settings file of a damaged or foreign text: what the reader takes is read, and the save
// keeps the rest as it was.
TEST_F(SettingsTest, TextAfterANulByteIsReadAndKept) {
    // Built with a count, because a string made from a plain literal would end at the NUL.
    const std::string nul(1, '\0');
    const std::string before =
        "[System]\nScale=3\n; note " + nul + " x\n[User]\nMyKey=precious\n[Game]\nFieldWidth=8\n";
    ASSERT_TRUE(LoadFrom(before));
    EXPECT_EQ(Record.Scale, 3);
    EXPECT_EQ(Record.FieldWidth, 8);
    ASSERT_TRUE(SaveSettings(Record));
    // RunsBackground goes directly after the last key of [System], ahead of the comment that
    // closes the section. The keys missing from [Game] follow FieldWidth, and whole missing
    // sections come at the end.
    EXPECT_EQ(
        Folder.Read("Setting.ini"),
        "[System]\nScale=3\nRunsBackground=0\n; note " + nul +
            " x\n[User]\nMyKey=precious\n[Game]\nFieldWidth=8\nFieldHeight=12\nGravity=1\nConnections=4\n"
            "ColorsUsed=4\nShowsTop=0\n[Image]\nNuboImagePath=Image\\NuboDefault.bmp\nCellWidth=16\n"
            "CellHeight=16\n[KeyConfig]\nUp=VK_UP\nDown=VK_DOWN\nLeft=VK_LEFT\nRight=VK_RIGHT\n"
            "RotateL=VK_Z\nRotateR=VK_X\nStart=VK_S\nReset=VK_R\nStep=VK_D\nAuto=VK_A\nUndo=VK_B\n"
            "Redo=VK_F\nCopy=VK_F1\nPaste=VK_F2\n");
}

TEST_F(SettingsTest, AMegabyteOfRandomBytesIsKeptWhole) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(8);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    ASSERT_TRUE(LoadFrom(garbage));
    ASSERT_TRUE(SaveSettings(Record));
    const std::string after = Folder.Read("Setting.ini");
    EXPECT_GT(after.size(), garbage.size());
    EXPECT_LT(after.size(), garbage.size() + 1000) << "only the keys are added";
    // Looks for each old byte after the place of the one before. Added text in between is allowed,
    // while a lost byte or a changed order makes the search run out sooner or later.
    size_t at = 0;  // the old bytes stand in the new file in their order
    for (char c : garbage) {
        at = after.find(c, at);
        ASSERT_NE(at, std::string::npos);
        ++at;
    }
}

TEST_F(SettingsTest, BinaryGarbageReadsAsDefaultsAndValuesInRange) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        std::string garbage(4096, '\0');
        for (char& c : garbage) c = static_cast<char>(random());
        // Odd rounds start with a readable section, to show that the garbage behind it does not
        // spoil a value read before it.
        if (round % 2 == 1) garbage = "[Game]\nFieldWidth=9\n" + garbage;  // readable up to the garbage
        ASSERT_TRUE(LoadFrom(garbage));
        EXPECT_TRUE(Record.Scale >= 1 && Record.Scale <= 16);
        EXPECT_TRUE(Record.FieldHeight >= 1 && Record.FieldHeight <= 64);
        EXPECT_TRUE(Record.ColorsUsed >= 1 && Record.ColorsUsed <= 5);
        if (round % 2 == 1) {
            EXPECT_EQ(Record.FieldWidth, 9);
        }
        ASSERT_TRUE(SaveSettings(Record));
        // Loading the file just saved must give the same values again, so a save followed by a
        // load settles at once, even among garbage.
        const Settings first = Record;
        ASSERT_TRUE(Load());
        EXPECT_EQ(Record.FieldWidth, first.FieldWidth);
        EXPECT_EQ(Record.Up, first.Up);
        EXPECT_EQ(Record.NuboImagePath, first.NuboImagePath);
    }
}

TEST_F(SettingsTest, ATenMegabyteLineIsReadPastAndCut) {
    const std::string huge(10 * 1024 * 1024, 'x');
    // The first huge line has neither a section nor a key and must be passed over to reach
    // [System]; the second is a value and is cut to 259 characters like any other path.
    ASSERT_TRUE(LoadFrom(huge + "\n[System]\nScale=3\n[Image]\nNuboImagePath=" + huge + "\n"));
    EXPECT_EQ(Record.Scale, 3);
    EXPECT_EQ(Record.NuboImagePath, std::string(259, 'x'));
    ASSERT_TRUE(SaveSettings(Record));
    EXPECT_TRUE(Saved("NuboImagePath=" + std::string(259, 'x')));
}

}  // namespace
