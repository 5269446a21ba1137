// Pictures are put in place whole or not at all, and nothing that is not a picture file of
// ours is ever replaced.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <csignal>
#include <filesystem>

#include "FolderListing.h"
#include "StillDecode.h"
#include "picture/BitmapDecoder.h"
#include "picture/PictureFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Fifteen pixels of fifteen different colours (red 0 to 200, green 0 to 160), so a swapped row or
// column shows up in a comparison of pixels.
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

// Integer division repeats each source pixel as a scale x scale block: at scale 3, output columns
// 0 to 2 read column 0 and columns 3 to 5 read column 1. It is the expected result to which the
// encoders' own enlarging is compared.
Surface Enlarged(const Surface& picture, int32_t scale) {
    Surface out(picture.Width * scale, picture.Height * scale);
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) out.At(x, y) = picture.At(x / scale, y / scale);
    return out;
}

// A PNG as libpng reads it: its colour type and bit depth as stored, and its pixels
// expanded to RGB.
struct PngRead {
    // Stays false unless the last row was read and the pixels were copied; after a failure the
    // other fields may be partly filled.
    bool Read = false;
    int ColourType = -1;
    int BitDepth = 0;
    Surface Picture;
};

struct PngSource {
    // Borrowed: the bytes must outlive the read. At is the offset of the next byte to hand out.
    const FileBytes* Bytes;
    size_t At = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in ReadPngInto, so a file cut short
    // never reaches the memcpy below.
    if (source->At + length > source->Bytes->size()) png_error(png, "short");
    std::memcpy(out, source->Bytes->data() + source->At, length);
    source->At += length;
}

// Holds the setjmp, so it must still be running while libpng reads. The row buffer belongs to the
// caller because a jump back here would skip the destructor of a vector declared after the setjmp.
bool ReadPngInto(png_structp png, png_infop info, PngRead& result, std::vector<uint8_t>& rows) {
    // The first pass returns 0 and goes on; a libpng error comes back here with another value and
    // ends the read as a failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Type and depth must be taken before png_read_update_info, which changes info to describe the
    // expanded output; a 1-bit palette file would then report 8-bit RGB.
    result.ColourType = png_get_color_type(png, info);
    result.BitDepth = png_get_bit_depth(png, info);
    png_set_expand(png);  // palette and small depths to 8-bit RGB
    // Expanding turns a transparency chunk into an alpha channel; dropping it keeps a palette or
    // RGB pixel at the three bytes the row buffer is sized for.
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    const auto width = static_cast<int32_t>(png_get_image_width(png, info));
    const auto height = static_cast<int32_t>(png_get_image_height(png, info));
    rows.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) png_read_row(png, &rows[static_cast<size_t>(y) * static_cast<size_t>(width) * 3], nullptr);
    result.Picture = Surface(width, height);
    for (size_t i = 0; i < result.Picture.Pixels.size(); ++i)
        result.Picture.Pixels[i] = Rgb(rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]);
    return true;
}

PngRead ReadWithLibpng(const FileBytes& bytes) {
    PngRead result;
    // With no handlers given, libpng uses its default error handler, which prints the message and
    // jumps to the setjmp point.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source{&bytes};
    png_set_read_fn(png, &source, ReadFromMemory);
    std::vector<uint8_t> rows;
    result.Read = ReadPngInto(png, info, result, rows);
    // Reached after success and failure alike, since ReadPngInto turns the jump into a return
    // value; frees both structs.
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// A picture of `colours` colours, in bands of a few pixels as pixel art has them.
Surface Banded(int32_t width, int32_t height, uint32_t colours) {
    Surface picture(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Bands are 3 pixels wide and each row starts 7 colours further on. At 101 x 67 the
            // sum runs through every value from 0 to 33 + 462 = 495, so the limits of 256 and 257
            // colours are really met, while 5000 yields 496 colours, still too many for a table.
            const uint32_t n = static_cast<uint32_t>(x / 3 + y * 7) % colours;
            // Red holds the low byte of n and blue the rest, so different n give different
            // colours: 0 is (0, 0, 0) and 256 is (0, 0, 1).
            picture.At(x, y) = Rgb(n & 0xFF, (n * 37) & 0xFF, n >> 8);
        }
    return picture;
}

}  // namespace

// Pictures of up to 256 colours are stored indexed, in as few bits as the colours need;
// pictures of more as RGB. Either way libpng reads back the very pixels, at every scale.
TEST(PictureFileTest, PngsAreIndexedWhereTheColoursAllowAndKeepEveryPixel) {
    // The counts sit on both sides of each step. A PNG palette index takes 1, 2, 4 or 8 bits, so
    // 17 colours go straight from 4 to 8, and 257 no longer fit a palette.
    struct Case {
        uint32_t Colours;
        int ColourType;
        int BitDepth;
    } cases[] = {
        {1, PNG_COLOR_TYPE_PALETTE, 1}, {2, PNG_COLOR_TYPE_PALETTE, 1},  {3, PNG_COLOR_TYPE_PALETTE, 2},
        {16, PNG_COLOR_TYPE_PALETTE, 4}, {17, PNG_COLOR_TYPE_PALETTE, 8}, {256, PNG_COLOR_TYPE_PALETTE, 8},
        {257, PNG_COLOR_TYPE_RGB, 8},   {5000, PNG_COLOR_TYPE_RGB, 8},
    };
    for (const Case& c : cases) {
        for (const int32_t scale : {1, 3}) {
            SCOPED_TRACE(std::to_string(c.Colours) + " colours at scale " + std::to_string(scale));
            // An odd width makes rows of 1, 2 and 4 bits end inside a byte at both scales: 101
            // one-bit pixels fill 12 bytes and 5 bits.
            const Surface picture = Banded(101, 67, c.Colours);
            FileBytes bytes;
            MemorySink sink(bytes);
            ASSERT_TRUE(EncodePng(picture, scale, sink));
            const PngRead read = ReadWithLibpng(bytes);
            ASSERT_TRUE(read.Read);
            EXPECT_EQ(read.ColourType, c.ColourType);
            EXPECT_EQ(read.BitDepth, c.BitDepth);
            EXPECT_EQ(read.Picture.Pixels, Enlarged(picture, scale).Pixels);
        }
    }
}

// BMPs are written bottom-up as they are enlarged; our own reader gets the pixels back.
TEST(PictureFileTest, BmpsAtAnyScaleReadBackToTheEnlargedPicture) {
    const Surface picture = Banded(13, 5, 40);  // 13 x 3 bytes: rows that need padding
    // Rows are padded to multiples of 4 bytes: 39 to 40 at scale 1, 78 to 80 at scale 2, 195 to
    // 196 at scale 5.
    for (const int32_t scale : {1, 2, 5}) {
        FileBytes bytes;
        MemorySink sink(bytes);
        ASSERT_TRUE(EncodeBmp(picture, scale, sink));
        const std::unique_ptr<Surface> read = DecodeBitmap(bytes.data(), bytes.size());
        ASSERT_NE(read, nullptr) << scale;
        EXPECT_EQ(read->Pixels, Enlarged(picture, scale).Pixels) << scale;
    }
}

TEST(PictureFileTest, StillsDecodeToTheirPixelsInEitherFormat) {
    const Surface picture = Sample();
    FileBytes png, bmp;
    ASSERT_TRUE(EncodePng(picture, png));
    ASSERT_TRUE(EncodeBmp(picture, bmp));
    // Byte 0 of the PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
    EXPECT_EQ(DecodeStill(png).Pixels, picture.Pixels);
    EXPECT_EQ(DecodeStill(bmp).Pixels, picture.Pixels);
    // A picture without pixels must be refused rather than written as an empty file.
    EXPECT_FALSE(EncodePng(Surface(), png));
    using enum PictureFormat;
    // The last dot of the file name decides, in any case of letters. Without an extension the
    // fallback, here Gif, is returned: a dot in a folder name or at the very start of the name
    // does not count. An ending that is foreign or empty gives Unknown, not the fallback.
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

// What a user set up at the target stays so: its permissions, a link (even one that points at
// nothing yet), a name as long as the folder allows.
TEST(PictureFileTest, AReplacedFileKeepsItsModeAndLinksAndLongNamesAreWrittenThrough) {
    TempFolder folder;
    std::string error;
    // 0444 denies its owner writing, yet the replacement must succeed; 0664 has a group bit that a
    // usual umask of 022 would strip from a newly created file.
    for (const mode_t mode : {0600, 0444, 0664}) {
        const fs::path target = folder.Path / ("mode" + std::to_string(mode) + ".png");
        folder.Write(target.filename().string(), "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileReplacing(target.string(), Bytes("new"), error)) << error;
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(folder.Read(target.filename().string()), "new");
    }

    fs::create_directory(folder.Path / "pictures");
    // The link text is relative, so it must be resolved from the link's folder and not from the
    // working directory.
    fs::create_symlink("pictures/not-yet.gif", folder.Path / "dangling.gif");
    ASSERT_TRUE(WriteFileReplacing((folder.Path / "dangling.gif").string(), Bytes("through"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder.Path / "dangling.gif"));
    EXPECT_EQ(folder.Read("pictures/not-yet.gif"), "through");
    // A link to itself never resolves to a file, so the write has to fail instead of following it
    // forever or replacing it.
    fs::create_symlink("loop.gif", folder.Path / "loop.gif");
    EXPECT_FALSE(WriteFileReplacing((folder.Path / "loop.gif").string(), Bytes("x"), error));

    // With ".png" the name has 254 bytes, just under the usual limit of 255, so a temporary name
    // made by lengthening it would not fit.
    const std::string longest(250, 'n');
    ASSERT_TRUE(WriteFileReplacing((folder.Path / (longest + ".png")).string(), Bytes("long"), error)) << error;
    EXPECT_EQ(folder.Read(longest + ".png"), "long");
    // Three mode files, the folder, two links and the long name make 7; not-yet.gif lies inside
    // pictures and is not counted.
    EXPECT_EQ(FolderListing(folder.Path).size(), 7u) << "no temporary file left";
}

// Past its byte limit an output fails, says so, and puts nothing in place.
TEST(PictureFileTest, AnOutputStopsAtItsLimit) {
    TempFolder folder;
    folder.Write("big.gif", "kept");
    PictureOutput output(100);
    std::string error;
    ASSERT_TRUE(output.Open((folder.Path / "big.gif").string(), error)) << error;
    EXPECT_TRUE(output.Write(FileBytes(60, 1).data(), 60));
    // 60 + 60 = 120 would pass the limit of 100, so the second piece is refused.
    EXPECT_FALSE(output.Write(FileBytes(60, 1).data(), 60));
    EXPECT_TRUE(output.OverLimit());
    EXPECT_FALSE(output.Commit(error));
    EXPECT_EQ(folder.Read("big.gif"), "kept");
    // The output object is still alive here, so its temporary file must be gone before the
    // destructor runs.
    EXPECT_EQ(FolderListing(folder.Path), std::vector<std::string>{"big.gif"});
}

TEST(PictureFileTest, RefusesWhatIsNotARegularFileAndFailsWithoutAPartialFile) {
    TempFolder folder;
    fs::create_directory(folder.Path / "folder.gif");
    folder.Write("folder.gif/inside", "kept");
    // Opening a pipe for writing blocks while nobody reads it, so a writer that did not check the
    // file type first could hang here.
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
    // Replacing by rename could, with enough rights, put a plain file where the device was; the
    // device must still be there.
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
    // Only the soft limit is lowered, so the old value can be set again without privileges. The
    // 100000 bytes below cannot fit in 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written =
        WriteFileReplacing((folder.Path / "chain.gif").string(), FileBytes(100000, 7), error);
    // The limit is lifted before the signal's handling is restored and before any check, so
    // neither a report nor a later write runs into it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(folder.Read("chain.gif"), "the old animation");
    EXPECT_EQ(FolderListing(folder.Path), std::vector<std::string>{"chain.gif"});
}
