// The bitmap reader's checks: what it refuses, the largest picture it takes, and that a
// refused file costs no memory beyond a few small buffers, however large a picture it claims.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "picture/BitmapDecoder.h"
#include "picture/BitmapForms.h"

// The largest single allocation made since the last reset, over the whole test program.
namespace {
std::atomic<size_t> LargestAllocation{0};
}  // namespace

// new and delete are replaced together, so malloc and free do pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    size_t seen = LargestAllocation.load();
    while (size > seen && !LargestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

namespace {

using BitmapForms::Form;

std::unique_ptr<Surface> Decode(const std::string& file) {
    return DecodeBitmap(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

void Patch(std::string& file, size_t offset, uint32_t value, int bytes = 4) {
    std::string encoded;
    BmpBytes::Put(encoded, value, bytes);
    file.replace(offset, encoded.size(), encoded);
}

std::string Patched(std::string file, size_t offset, uint32_t value, int bytes = 4) {
    Patch(file, offset, value, bytes);
    return file;
}

const Form Info8{"info 8-bit", 40, 8};
const Form Info8Short{"info 8-bit, 4 colours", 40, 8, 0, false, {}, 4};
const Form Info1{"info 1-bit", 40, 1};
const Form Core24{"core 24-bit", 12, 24};
const Form Rle8{"run-length 8", 40, 8, 1};
const Form Rle8Short{"run-length 8, 4 colours", 40, 8, 1, false, {}, 4};
const Form Fields16{"16-bit fields", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F, 0}};

std::string Small(const Form& form, uint32_t index = 1) {
    return BitmapForms::Encode(form, 9, 5, [index](int32_t, int32_t) { return index; });
}

// A 1-bit picture of width x height with every row present, all colour 0; a negative
// height stores it top-down.
std::string Blank1Bit(int32_t width, int32_t height) {
    Form form = Info1;
    form.TopDown = height < 0;
    return BitmapForms::Encode(form, width, height < 0 ? -height : height,
                               [](int32_t, int32_t) { return 0u; });
}

}  // namespace

TEST(BitmapDecoderTest, RefusesWhatItCannotReadOrWhatClaimsMoreThanTheFileHolds) {
    const std::string info8 = Small(Info8);
    const std::string rle8 = Small(Rle8);
    const std::string core24 = Small(Core24);
    struct Case {
        const char* Name;
        std::string File;
    };
    const Case cases[] = {
        {"no magic", Patched(info8, 0, 'X', 1)},
        {"header size 20", Patched(info8, 14, 20)},
        {"header larger than the file", Patched(info8, 14, 0x10000)},
        {"width 0", Patched(info8, 18, 0)},
        {"negative width", Patched(info8, 18, static_cast<uint32_t>(-9))},
        {"height 0", Patched(info8, 22, 0)},
        {"the lowest height", Patched(info8, 22, 0x80000000u)},
        {"3 bits a pixel", Patched(info8, 28, 3, 2)},
        {"24 bits with bit fields", Patched(Small({"24", 40, 24}), 30, 3)},
        {"compression 4", Patched(info8, 30, 4)},
        {"run-length 8 on 4 bits", Patched(rle8, 28, 4, 2)},
        {"run-length top-down", Patched(rle8, 22, static_cast<uint32_t>(-5))},
        {"palette cut short", info8.substr(0, 54 + 100)},
        {"pixel offset past the end", Patched(info8, 10, static_cast<uint32_t>(info8.size()))},
        {"last row cut short", info8.substr(0, info8.size() - 1)},
        {"core header cut short", core24.substr(0, 20)},
        {"core rows cut short", core24.substr(0, core24.size() - 1)},
        {"bit field masks cut short", Small(Fields16).substr(0, 60)},
        {"run-length with its last row cut short", rle8.substr(0, rle8.size() - 6)},
        {"index past a short palette", Small(Info8Short, 4)},
        {"run-length index past a short palette", Small(Rle8Short, 4)},
        {"os2 2.x Huffman coding", Patched(Small({"os2", 64, 1}), 30, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.File), nullptr) << c.Name;
    // The unbroken files, so that each case above fails for its own fault.
    for (const std::string& file : {info8, rle8, core24, Small(Fields16), Small(Info8Short, 3)}) {
        EXPECT_NE(Decode(file), nullptr);
    }
}

TEST(BitmapDecoderTest, TakesPicturesUpToTheLargestSideAndNoLarger) {
    const std::pair<int32_t, int32_t> taken[] = {
        {LargestBitmapSide, 1}, {1, LargestBitmapSide}, {1, -LargestBitmapSide}};
    for (const auto& [w, h] : taken) {
        const std::unique_ptr<Surface> picture = Decode(Blank1Bit(w, h));
        ASSERT_NE(picture, nullptr) << w << " x " << h;
        EXPECT_EQ(picture->Width, w);
        EXPECT_EQ(picture->Height, h < 0 ? -h : h);
    }
    const std::pair<int32_t, int32_t> refused[] = {
        {LargestBitmapSide + 1, 1}, {1, LargestBitmapSide + 1}, {1, -LargestBitmapSide - 1}};
    for (const auto& [w, h] : refused) EXPECT_EQ(Decode(Blank1Bit(w, h)), nullptr) << w << " x " << h;
}

TEST(BitmapDecoderTest, ARefusedPictureAllocatesNothingOfTheSizeItClaims) {
    // A 26-byte file with the old 12-byte header claiming 65535 x 65535 pixels.
    std::string core = "BM";
    for (const uint32_t v : {26u, 0u, 26u, 12u}) BmpBytes::Put(core, v, 4);
    for (const uint32_t v : {65535u, 65535u, 1u, 24u}) BmpBytes::Put(core, v, 2);
    ASSERT_EQ(core.size(), 26u);
    // Whole headers of pictures too large for any layout, and one that fits the bound but
    // not the file: none of their pixel rows is there.
    const std::string huge1Bit = Blank1Bit(1, 1).substr(0, 62);
    const std::string cases[] = {
        core,
        Patched(Patched(huge1Bit, 18, 16384), 22, 16384),
        Patched(Patched(huge1Bit, 18, 4096), 22, 4096),
        BmpBytes::HugeRunLength(20000, 20000),
    };
    for (const std::string& file : cases) {
        LargestAllocation = 0;
        EXPECT_EQ(Decode(file), nullptr);
        EXPECT_LE(LargestAllocation.load(), size_t{4096}) << "for a file of " << file.size() << " bytes";
    }
    // Whole pictures within the bound with a fault in their data: a run-length stream of one
    // end of line and no end of picture, and a 1-bit picture whose last pixel indexes past its one-colour
    // palette.
    const Form oneColour{"1-bit, 1 colour", 40, 1, 0, false, {}, 1};
    const std::string withData[] = {
        Patched(BmpBytes::HugeRunLength(LargestBitmapSide, LargestBitmapSide), 14 + 40 + 1024, 0, 2),
        BitmapForms::Encode(oneColour, LargestBitmapSide, LargestBitmapSide,
                            [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 1u : 0u; }),
    };
    for (const std::string& file : withData) {
        LargestAllocation = 0;
        EXPECT_EQ(Decode(file), nullptr);
        EXPECT_LE(LargestAllocation.load(), file.size()) << "for a file of " << file.size() << " bytes";
    }
}

TEST(BitmapDecoderTest, RunLengthLeavesSkippedPixelsAtColourZeroAndDropsThoseOutside) {
    // Into a 5 x 2 picture: three of colour 7 in the bottom row, a move one right and one up,
    // then a run of four of colour 9 that passes the top row's end.
    std::string file = BitmapForms::Encode(Rle8, 5, 2, [](int32_t, int32_t) { return 0u; });
    const auto offset =
        static_cast<size_t>(static_cast<uint8_t>(file[10]) | static_cast<uint8_t>(file[11]) << 8);
    std::string stream;
    for (const int b : {3, 7, 0, 2, 1, 1, 4, 9, 0, 1}) stream.push_back(static_cast<char>(b));
    file = file.substr(0, offset) + stream;
    const std::unique_ptr<Surface> picture = Decode(file);
    ASSERT_NE(picture, nullptr);
    const uint32_t c0 = BitmapForms::PaletteColour(0), c7 = BitmapForms::PaletteColour(7),
                   c9 = BitmapForms::PaletteColour(9);
    EXPECT_EQ(picture->Pixels, (std::vector<uint32_t>{c0, c0, c0, c0, c9, c7, c7, c7, c0, c0}));
}

// Without its end-of-picture code, a stream that has given every row is complete, with or
// without the last row's end of line.
TEST(BitmapDecoderTest, RunLengthWithoutItsEndIsReadWhenEveryRowIsThere) {
    for (const Form& form : {Rle8, Form{"run-length 4", 40, 4, 2}}) {
        const std::string file = BitmapForms::Encode(form, 9, 4, [](int32_t x, int32_t y) {
            return static_cast<uint32_t>((x * 3 + y) % 7);
        });
        const std::unique_ptr<Surface> whole = Decode(file);
        ASSERT_NE(whole, nullptr) << form.Name;
        for (const size_t cut : {2u, 4u}) {
            const std::unique_ptr<Surface> picture = Decode(file.substr(0, file.size() - cut));
            ASSERT_NE(picture, nullptr) << form.Name << " without its last " << cut << " bytes";
            EXPECT_EQ(picture->Pixels, whole->Pixels) << form.Name;
        }
    }
}
