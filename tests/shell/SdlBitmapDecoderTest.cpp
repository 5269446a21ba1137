// Our bitmap reader against SDL's: every form that both read gives the same picture, colour
// and alpha, as SDL's loader followed by a conversion to 32-bit pixels gives it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "picture/BitmapDecoder.h"
#include "picture/BitmapForms.h"

namespace {

// Gives the picture as SDL reads it, or null when SDL cannot load or convert the bytes;
// SDL_GetError then has the reason. The 1 makes SDL_LoadBMP_RW close the stream even on failure,
// so only the surfaces are left to free here. The stream borrows the string's memory without
// copying it, which is enough because the loaded surface holds its own pixels.
std::unique_ptr<Surface> ReadBySdl(const std::string& bytes, Uint32 format) {
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (loaded == nullptr) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) return nullptr;
    auto picture = std::make_unique<Surface>(converted->w, converted->h);
    for (int32_t y = 0; y < converted->h; ++y) {
        // The pitch counts bytes and may be larger than 4 * w, so the row is found in bytes first
        // and only then read as 32-bit pixels. Both formats the tests ask for are packed, so each
        // value reads as 0xAARRGGBB (or 0xXXRRGGBB) whatever the byte order of the machine.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) +
                                                          static_cast<ptrdiff_t>(y) * converted->pitch);
        for (int32_t x = 0; x < converted->w; ++x) picture->At(x, y) = row[x];
    }
    SDL_FreeSurface(converted);
    return picture;
}

std::unique_ptr<Surface> ReadByUs(const std::string& bytes, BitmapAlpha alpha) {
    return DecodeBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), alpha);
}

// The first differing pixel, or "" when the pictures are equal.
std::string FirstDifference(const Surface& ours, const Surface& theirs, uint32_t bits) {
    // Must come first: the loops below run over our size and use the same coordinates in SDL's
    // picture.
    if (ours.Width != theirs.Width || ours.Height != theirs.Height) return "sizes differ";
    for (int32_t y = 0; y < ours.Height; ++y) {
        for (int32_t x = 0; x < ours.Width; ++x) {
            // Only the bits in the mask count: with 0x00FFFFFF the pixels 00123456 and FF123456
            // are equal, with 0xFFFFFFFF they differ.
            if ((ours.At(x, y) & bits) != (theirs.At(x, y) & bits)) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): ours %08X, SDL's %08X", x, y, ours.At(x, y),
                              theirs.At(x, y));
                return text;
            }
        }
    }
    return "";
}

}  // namespace

TEST(SdlBitmapDecoderTest, EveryFormReadsAsSdlReadsIt) {
    // 9 pixels pad every depth's rows; 33 spills a 1-bit row into a fifth byte.
    for (const auto& [w, h] : {std::pair{9, 5}, std::pair{1, 1}, std::pair{33, 4}}) {
        for (const BitmapForms::Form& form : BitmapForms::EveryForm()) {
            // Names the form and the size in each failure, since the assertions below are the same
            // lines for every combination. A failed ASSERT leaves the whole test, so the
            // combinations after it are not tried.
            SCOPED_TRACE(std::string(form.Name) + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::string file = BitmapForms::Encode(form, w, h, BitmapForms::Pattern(form));
            const std::unique_ptr<Surface> theirs = ReadBySdl(file, SDL_PIXELFORMAT_XRGB8888);
            ASSERT_NE(theirs, nullptr) << SDL_GetError();
            const std::unique_ptr<Surface> ours = ReadByUs(file, BitmapAlpha::Drop);
            ASSERT_NE(ours, nullptr);
            // SDL leaves a converted alpha in the byte that a 32-bit pixel without alpha ignores.
            EXPECT_EQ(FirstDifference(*ours, *theirs, 0x00FFFFFFu), "");

            // The second round reads the same bytes again with alpha kept and compares all 32
            // bits, so a wrong alpha fails here even when the colours passed above.
            const std::unique_ptr<Surface> theirsWithAlpha = ReadBySdl(file, SDL_PIXELFORMAT_ARGB8888);
            const std::unique_ptr<Surface> oursWithAlpha = ReadByUs(file, BitmapAlpha::Keep);
            ASSERT_NE(theirsWithAlpha, nullptr);
            ASSERT_NE(oursWithAlpha, nullptr);
            EXPECT_EQ(FirstDifference(*oursWithAlpha, *theirsWithAlpha, 0xFFFFFFFFu), "");
        }
    }
}

TEST(SdlBitmapDecoderTest, TheDefaultSheetAndIconReadAsSdlReadsThem) {
    for (const char* name : {"NuboDefault.bmp", "morv-icon.bmp"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(MORV_BINARY_DIR) + "/Image/" + name, std::ios::binary);
        // Reads the whole file, zero bytes included. The braces matter: with parentheses the line
        // could be parsed as the declaration of a function.
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that could not be opened also ends up as an empty string, so this catches a
        // missing picture before either reader sees it.
        ASSERT_FALSE(file.empty()) << "the build draws it";
        const std::unique_ptr<Surface> theirs = ReadBySdl(file, SDL_PIXELFORMAT_ARGB8888);
        const std::unique_ptr<Surface> ours = ReadByUs(file, BitmapAlpha::Keep);
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(FirstDifference(*ours, *theirs, 0xFFFFFFFFu), "");
    }
}
