/*
 * Writes picture files byte by byte into temporary folders, then loads them by path through
 * LoadSurface and checks either the pixels or the refusal. LoadSurface takes the path and a second
 * folder, in which a relative path is looked for when it does not open from the current one. Tests
 * of that search set the current folder through InFolder, so where each file is written decides
 * what a result proves. Several tests place a good picture where a wrong search would find it, so
 * that a null result shows the search stopped early.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "picture/BitmapFile.h"
#include "support/BmpBytes.h"
#include "support/TempFolder.h"

namespace {

// A 5 x 3 picture with the transparent colour in one corner; every other pixel unique.
Surface SmallPicture() {
    // Red steps by 40 and green by 80, so both end at 160 and fit a byte. As no two pixels match,
    // a flipped, shifted or mirrored picture cannot compare equal.
    Surface picture(5, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x)
            picture.At(x, y) = Rgb(static_cast<uint32_t>(40 * x), static_cast<uint32_t>(80 * y), 7);
    }
    picture.At(4, 2) = TransparentColour;
    return picture;
}

// Runs the body with the current folder set to `folder`, restoring it afterwards.
template <typename Body>
void InFolder(const std::filesystem::path& folder, Body body) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // The current folder belongs to the whole process, so it has to be put back for later tests. A
    // failed ASSERT inside the body returns from the body alone, and the restoring line still
    // runs.
    body();
    std::filesystem::current_path(before);
}

}  // namespace

TEST(BitmapFileTest, LoadsTheBitmapAtItsOwnSizeWithEveryColourExact) {
    TempFolder folder;
    const Surface picture = SmallPicture();
    folder.Write("sheet.bmp", BmpBytes::Rgb24(picture));
    const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "sheet.bmp").string(), "");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width, 5);
    EXPECT_EQ(loaded->Height, 3);
    // Comparing the whole vector covers row order as well as colour, and shows that the
    // transparent colour comes back as an ordinary stored value.
    EXPECT_EQ(loaded->Pixels, picture.Pixels);
}

TEST(BitmapFileTest, BackslashSeparatesFoldersAndRelativePathsFallBackToTheProgramFolder) {
    TempFolder program;
    TempFolder elsewhere;
    std::filesystem::create_directory(program.Path / "Image");
    program.Write("Image/Sheet.bmp", BmpBytes::Rgb24(SmallPicture()));

    InFolder(program.Path,
             [&] { EXPECT_NE(LoadSurface("Image\\Sheet.bmp", ""), nullptr) << "as read, from here"; });
    // Nothing is written to this folder, so the second load can succeed only through the program's
    // folder. The third shows that a name missing from both places gives null.
    InFolder(elsewhere.Path, [&] {
        EXPECT_EQ(LoadSurface("Image\\Sheet.bmp", ""), nullptr);
        EXPECT_NE(LoadSurface("Image\\Sheet.bmp", program.WithSeparator()), nullptr)
            << "from the program's folder";
        EXPECT_EQ(LoadSurface("Image\\Missing.bmp", program.WithSeparator()), nullptr);
    });
    // An absolute path is never joined to the program's folder.
    EXPECT_EQ(LoadSurface("/Image/Sheet.bmp", program.WithSeparator()), nullptr);
}

// The same name exists in both folders, and only the program's copy is a picture. Null therefore
// means that the first file that opens settles the search, even when its content is refused.
TEST(BitmapFileTest, RelativePathThatOpensHereIsNotLookedForElsewhere) {
    TempFolder program;
    TempFolder here;
    program.Write("sheet.bmp", BmpBytes::Rgb24(SmallPicture()));
    here.Write("sheet.bmp", "not a picture");
    InFolder(here.Path, [&] { EXPECT_EQ(LoadSurface("sheet.bmp", program.WithSeparator()), nullptr); });
}

TEST(BitmapFileTest, BrokenOrAbsurdFilesGiveNoSurfaceAndTinyOnesLoad) {
    const std::string whole = BmpBytes::Rgb24(SmallPicture());
    Surface dot(1, 1, Rgb(1, 2, 3));
    struct Case {
        const char* Name;
        std::string Content;
        bool Loads;
    };
    // The first 54 bytes are the 14-byte file header and the 40-byte info header. A 24-bit row of
    // 5 pixels takes 15 bytes, padded to 16, so cutting 20 bytes removes one row and part of
    // another. At four bytes a pixel, 20000 x 20000 would need 1.6 billion bytes; the negative
    // height checks that the sign does not slip past the size limit.
    const Case cases[] = {
        {"empty file", "", false},
        {"not a bitmap", "P6\n5 3\n255\n", false},
        {"headers only", whole.substr(0, 54), false},
        {"truncated rows", whole.substr(0, whole.size() - 20), false},
        {"20000 x 20000", BmpBytes::HugeRunLength(20000, 20000), false},
        {"20000 x 20000 top-down", BmpBytes::HugeRunLength(20000, -20000), false},
        {"1 x 1", BmpBytes::Rgb24(dot), true},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        folder.Write("sheet.bmp", c.Content);
        const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "sheet.bmp").string(), "");
        EXPECT_EQ(loaded != nullptr, c.Loads) << c.Name;
    }
    // The loop compares only loaded against refused, so the smallest picture is loaded once more
    // to check its one pixel.
    folder.Write("dot.bmp", BmpBytes::Rgb24(dot));
    const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "dot.bmp").string(), "");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Pixels, dot.Pixels);
}

// The same builder makes the refused 20000 x 20000 files, so this shows that their size is the
// reason and not the compression. A run's count is one byte, so a row of 300 pixels cannot be a
// single run.
TEST(BitmapFileTest, RunLengthPicturesWithinBoundsStillLoad) {
    TempFolder folder;
    folder.Write("rle.bmp", BmpBytes::HugeRunLength(300, 200));
    const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "rle.bmp").string(), "");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width, 300);
    EXPECT_EQ(loaded->At(299, 199), Rgb(0x33, 0x66, 0x99));
}

#ifndef _WIN32
TEST(BitmapFileTest, OnlyRegularFilesAreReadAndNothingWaits) {
    TempFolder folder;
    folder.Write("sheet.bmp", BmpBytes::Rgb24(SmallPicture()));
    folder.Write("empty.bmp", "");
    std::filesystem::create_symlink(folder.Path / "sheet.bmp", folder.Path / "link.bmp");
    std::filesystem::create_directory(folder.Path / "folder.bmp");
    // A FIFO with no writer: opening it for reading would wait for one forever.
    ASSERT_EQ(mkfifo((folder.Path / "fifo.bmp").c_str(), 0600), 0);
    // A loader that opened this and waited would hang the test here instead of failing it.
    EXPECT_EQ(LoadSurface((folder.Path / "fifo.bmp").string(), ""), nullptr);
    EXPECT_EQ(LoadSurface((folder.Path / "folder.bmp").string(), ""), nullptr);
    EXPECT_EQ(LoadSurface((folder.Path / "empty.bmp").string(), ""), nullptr);
    // This device never reports an end, so reading it until the end would not finish.
    EXPECT_EQ(LoadSurface("/dev/zero", ""), nullptr);
    EXPECT_NE(LoadSurface((folder.Path / "link.bmp").string(), ""), nullptr) << "a link to a picture";
    // Found here but not readable as a picture: not looked for in the program's folder.
    TempFolder program;
    program.Write("fifo.bmp", BmpBytes::Rgb24(SmallPicture()));
    InFolder(folder.Path, [&] { EXPECT_EQ(LoadSurface("fifo.bmp", program.WithSeparator()), nullptr); });
}
#endif
