// File names held as UTF-8 reach the system as its own names: on Windows as UTF-16, whatever
// the ANSI code page, so that folders named in any language are found, read and written.
#include "config/FileAccess.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace {

// The names of the folders that players give them.
const char* const FolderNames[] = {"Jeux vidéo", "Spiele €", "ゲーム 名前", "顔😀"};

// The char8_t overload takes the bytes as UTF-8 on every platform, while a plain char string would
// go through the ANSI code page on Windows. The result therefore does not depend on FilePath,
// which it is compared with.
std::filesystem::path Native(const char8_t* name) {
    return std::filesystem::path(name);  // the library's own conversion, for comparison
}

}  // namespace

TEST(Utf16Text, UnicodeGoesRoundBothWays) {
    const std::string text = "ゲーム 名前, Spiele €, Jeux vidéo, 😀";
    const std::u16string wide = Utf16FromUtf8(text);
    EXPECT_EQ(wide, u"ゲーム 名前, Spiele €, Jeux vidéo, 😀");
    EXPECT_EQ(Utf8FromUtf16(wide), text);
    EXPECT_EQ(Utf16FromUtf8(""), u"");
}

// After a byte it cannot use, decoding goes on at the very next byte, so readable ASCII in between
// survives. In the Shift JIS text the bytes 83, 81, 83 and 80 each give one U+FFFD, while Q and [
// stay.
TEST(Utf16Text, EveryByteThatStartsNoSequenceBecomesOneReplacement) {
    EXPECT_EQ(Utf16FromUtf8("a\xE9z"), u"a\uFFFDz") << "a Latin-1 byte";
    EXPECT_EQ(Utf16FromUtf8("\x83Q\x81[\x83\x80"), u"\uFFFDQ\uFFFD[\uFFFD\uFFFD") << "Shift JIS";
    EXPECT_EQ(Utf16FromUtf8("\xC0\x80"), u"\uFFFD\uFFFD") << "an overlong NUL";
    EXPECT_EQ(Utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "a surrogate";
    EXPECT_EQ(Utf16FromUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD") << "past U+10FFFF";
    // E3 82 begins a valid three-byte sequence, yet its bytes count separately: two replacements,
    // not one for the whole fragment.
    EXPECT_EQ(Utf16FromUtf8("x\xE3\x82"), u"x\uFFFD\uFFFD") << "cut short";
    // EF BF BD is U+FFFD in UTF-8. The high surrogate is unpaired because z follows it, the low
    // one because z stands before it.
    EXPECT_EQ(Utf8FromUtf16(u"a\xD800z\xDC00"), "a\xEF\xBF\xBDz\xEF\xBF\xBD") << "unpaired surrogates";
}

TEST(FileAccess, PathsAreTheSystemsOwnNames) {
    for (const char* name : FolderNames) {
        const std::filesystem::path path = FilePath(name);
        EXPECT_EQ(path, Native(reinterpret_cast<const char8_t*>(name))) << name;
        // The way back must give the very same UTF-8 bytes, since the next test passes its names
        // through both conversions.
        EXPECT_EQ(FileName(path), name);
    }
    // A broken name names no file, and nothing throws.
    EXPECT_NO_THROW(FilePath("\xE9\xFF"));
}

TEST(FileAccess, FilesInFoldersNamedInAnyLanguageAreReadReplacedAndOpened) {
    TempFolder base;
    for (const char* name : FolderNames) {
        SCOPED_TRACE(name);
        const std::filesystem::path folder = base.Path / Native(reinterpret_cast<const char8_t*>(name));
        std::filesystem::create_directory(folder);
        const std::string file = FileName(folder / "Setting.ini");
        std::string content;
        std::string reason;
        // The order matters: this read must find nothing, the first replace then creates the file,
        // and the second has an existing one to overwrite.
        EXPECT_EQ(ReadRegularFile(file, content, reason), FileReadResult::Missing);
        ASSERT_TRUE(ReplaceFileContent(file, "[System]\r\nScale=3\r\n", reason)) << reason;
        ASSERT_TRUE(ReplaceFileContent(file, "[System]\r\nScale=4\r\n", reason)) << reason;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Setting.ini"));
        EXPECT_EQ(ReadRegularFile(file, content, reason), FileReadResult::Read) << reason;
        EXPECT_EQ(content, "[System]\r\nScale=4\r\n");
        // Counted before the picture is written, since that adds a second entry to the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";

        std::FILE* picture = OpenFile(FilePath(FileName(folder) + "/名前.png"), "wb");
        ASSERT_NE(picture, nullptr);
        std::fputs("PNG", picture);
        std::fclose(picture);
        EXPECT_EQ(std::filesystem::file_size(folder / Native(u8"名前.png")), 3u);
    }
    std::string content;
    std::string reason;
    // The folder exists and only the file's own name is broken UTF-8; that has to read as Missing,
    // not as another kind of failure.
    EXPECT_EQ(ReadRegularFile(FileName(base.Path) + "/\xE9\xFF.ini", content, reason), FileReadResult::Missing);
}

#ifdef _WIN32
TEST(FileAccess, AFileMarkedReadOnlyIsNotReplacedAndTheSystemSaysWhy) {
    TempFolder folder;
    folder.Write("Setting.ini", "mine");
    const std::filesystem::path file = folder.Path / "Setting.ini";
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string reason;
    EXPECT_FALSE(ReplaceFileContent(FileName(file), "theirs", reason));
    EXPECT_FALSE(reason.empty());
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(folder.Read("Setting.ini"), "mine");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 1) << "no temporary file left";
}

TEST(FileAccess, AReplacedFileKeepsItsAttributes) {
    TempFolder folder;
    folder.Write("Setting.ini", "mine");
    const std::filesystem::path file = folder.Path / "Setting.ini";
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    std::string reason;
    ASSERT_TRUE(ReplaceFileContent(FileName(file), "theirs", reason)) << reason;
    EXPECT_EQ(folder.Read("Setting.ini"), "theirs");
    // Hidden must still be set after the content was exchanged; this fails if the replacement ends
    // up with a new file's default attributes.
    EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif
