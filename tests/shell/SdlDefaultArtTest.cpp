// The generator's files as the program reads them: the sheet through its own loader, the
// icon through SDL, every pixel as drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "../../art/IconArt.h"
#include "../../art/ImageFiles.h"
#include "../../art/SheetArt.h"
#include "shell/sdl/SdlSurfaceLoader.h"
#include "support/TempFolder.h"

namespace {

// Copies by iterator range, so zero bytes inside the picture file do not end the text early.
std::string AsText(const Art::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(SdlDefaultArtTest, TheSheetLoadsThroughTheProgramsLoaderPixelForPixel) {
    // 15 x 12 cells make rows of 315 bytes, so the padding of every row is read too.
    for (const auto& [w, h] : {std::pair{16, 16}, std::pair{15, 12}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const TempFolder folder;
        const Surface sheet = Art::DrawSheet(w, h);
        folder.Write("NuboDefault.bmp", AsText(Art::EncodeBmp24(sheet)));
        const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "NuboDefault.bmp").string(), "");
        ASSERT_NE(loaded, nullptr);
        // The sizes are asserted before the loop because it uses the drawn sheet's coordinates on
        // the loaded one.
        ASSERT_EQ(loaded->Width, sheet.Width);
        ASSERT_EQ(loaded->Height, sheet.Height);
        for (int32_t y = 0; y < sheet.Height; ++y) {
            for (int32_t x = 0; x < sheet.Width; ++x) {
                // The top byte of the loaded pixel is masked off, as a 24-bit file carries no
                // alpha. The drawn sheet is not masked, so its own top byte has to be zero.
                ASSERT_EQ(loaded->At(x, y) & 0xFFFFFFu, sheet.At(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(SdlDefaultArtTest, TheWindowIconKeepsItsAlphaWhenSdlReadsIt) {
    const TempFolder folder;
    const Art::ArgbImage icon = Art::DrawIcon(48);
    folder.Write("morv-icon.bmp", AsText(Art::EncodeBmp32(icon)));
    SDL_Surface* read = SDL_LoadBMP((folder.Path / "morv-icon.bmp").string().c_str());
    ASSERT_NE(read, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the check of argb, so that a failed conversion does not leave this surface
    // behind.
    SDL_FreeSurface(read);
    ASSERT_NE(argb, nullptr) << SDL_GetError();
    ASSERT_EQ(argb->w, 48);
    ASSERT_EQ(argb->h, 48);
    // Differences are counted and checked after the surface is freed; an ASSERT inside the loop
    // would return past SDL_FreeSurface, and an EXPECT could print up to 48 * 48 failures.
    int differences = 0;
    for (int32_t y = 0; y < 48; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int32_t x = 0; x < 48; ++x) differences += row[x] != icon.At(x, y) ? 1 : 0;
    }
    SDL_FreeSurface(argb);
    EXPECT_EQ(differences, 0);
}
