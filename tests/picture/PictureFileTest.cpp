// Pictures are put in place whole or not at all, and nothing that is not a picture file of
// ours is ever replaced.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "FolderListing.h"
#include "StillDecode.h"
#include "picture/PictureFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

Surface Sample() {
    Surface picture(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            picture.At(x, y) = Rgb(static_cast<uint32_t>(50 * x), static_cast<uint32_t>(80 * y), 77);
    return picture;
}

FileBytes Bytes(const std::string& text) {
    return FileBytes(text.begin(), text.end());
}

}  // namespace

TEST(PictureFileTest, StillsDecodeToTheirPixelsInEitherFormat) {
    const Surface picture = Sample();
    FileBytes png, bmp;
    ASSERT_TRUE(EncodePng(picture, png));
    ASSERT_TRUE(EncodeBmp(picture, bmp));
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
    EXPECT_EQ(DecodeStill(png).Pixels, picture.Pixels);
    EXPECT_EQ(DecodeStill(bmp).Pixels, picture.Pixels);
    EXPECT_FALSE(EncodePng(Surface(), png));
    using enum PictureFormat;
    for (const auto& [path, format] :
         {std::pair{"a.bmp", Bmp}, std::pair{"A.BMP", Bmp}, std::pair{"a.png", Png}, std::pair{"bmp", Gif},
          std::pair{"a.gif.bmp", Bmp}, std::pair{"x.Gif", Gif}, std::pair{"-", Gif}, std::pair{".png", Gif},
          std::pair{"a.jpg", Unknown}, std::pair{"dir.png/name", Gif}, std::pair{"a.", Unknown}}) {
        EXPECT_EQ(PictureFormatOf(path, Gif), format) << path;
    }
}

TEST(PictureFileTest, ReplacesAFileWholeAndLeavesNothingElse) {
    TempFolder folder;
    folder.Write("chain.png", "old");
    const std::string target = (folder.Path / "chain.png").string();
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(target, Bytes("new picture"), error)) << error;
    EXPECT_EQ(folder.Read("chain.png"), "new picture");
    EXPECT_EQ(FolderListing(folder.Path), std::vector<std::string>{"chain.png"});

    // A link stays a link; the file it names is replaced.
    folder.Write("real.png", "old");
    fs::create_symlink(folder.Path / "real.png", folder.Path / "link.png");
    ASSERT_TRUE(WriteFileReplacing((folder.Path / "link.png").string(), Bytes("through"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder.Path / "link.png"));
    EXPECT_EQ(folder.Read("real.png"), "through");
}

TEST(PictureFileTest, RefusesWhatIsNotARegularFileAndFailsWithoutAPartialFile) {
    TempFolder folder;
    fs::create_directory(folder.Path / "folder.gif");
    folder.Write("folder.gif/inside", "kept");
    ASSERT_EQ(mkfifo((folder.Path / "fifo.gif").c_str(), 0600), 0);
    folder.Write("file", "a file");
    const std::vector<std::string> before = FolderListing(folder.Path);
    const std::vector<std::string> targets = {(folder.Path / "folder.gif").string(),
                                              (folder.Path / "fifo.gif").string(),
                                              (folder.Path / "missing" / "x.gif").string(),
                                              (folder.Path / "file" / "x.gif").string(),
                                              "/dev/full",
                                              ""};
    for (const std::string& target : targets) {
        std::string error;
        EXPECT_FALSE(WriteFileReplacing(target, Bytes("picture"), error)) << target;
        EXPECT_FALSE(error.empty()) << target;
    }
    EXPECT_EQ(FolderListing(folder.Path), before);
    EXPECT_EQ(folder.Read("folder.gif/inside"), "kept");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(PictureFileTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryOne) {
    TempFolder folder;
    folder.Write("chain.gif", "the old animation");
    // A file-size limit makes every write past it fail as a full disk does.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written =
        WriteFileReplacing((folder.Path / "chain.gif").string(), FileBytes(100000, 7), error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(folder.Read("chain.gif"), "the old animation");
    EXPECT_EQ(FolderListing(folder.Path), std::vector<std::string>{"chain.gif"});
}
