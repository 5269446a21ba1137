// The generator's files as the program reads them, every pixel as drawn.
#include <gtest/gtest.h>

#include <string>

#include "../../art/IconArt.h"
#include "../../art/ImageFiles.h"
#include "../../art/SheetArt.h"
#include "picture/BitmapFile.h"
#include "support/TempFolder.h"

namespace {

// Encoded bytes go to disk through a string built from the iterator pair, so its length comes from
// the range and a zero byte in the image does not end it early.
std::string AsText(const Art::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(DefaultArtTest, TheSheetLoadsThroughTheProgramsLoaderPixelForPixel) {
    // 15 x 12 cells make rows of 315 bytes, so the padding of every row is read too.
    for (const auto& [w, h] : {std::pair{16, 16}, std::pair{15, 12}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The folder is made anew for each cell size, so the second pass cannot load the first
        // pass's file.
        const TempFolder folder;
        const Surface sheet = Art::DrawSheet(w, h);
        folder.Write("NuboDefault.bmp", AsText(Art::EncodeBmp24(sheet)));
        const std::unique_ptr<Surface> loaded = LoadSurface((folder.Path / "NuboDefault.bmp").string(), "");
        ASSERT_NE(loaded, nullptr);
        // Sizes must match before the loops below, which index the loaded surface by the drawn
        // sheet's bounds.
        ASSERT_EQ(loaded->Width, sheet.Width);
        ASSERT_EQ(loaded->Height, sheet.Height);
        for (int32_t y = 0; y < sheet.Height; ++y) {
            for (int32_t x = 0; x < sheet.Width; ++x) {
                // Only the loaded pixel is masked, so its top byte is ignored while a drawn pixel
                // must have a zero top byte to match.
                ASSERT_EQ(loaded->At(x, y) & 0xFFFFFFu, sheet.At(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(DefaultArtTest, TheWindowIconKeepsItsAlphaThroughTheProgramsLoader) {
    const TempFolder folder;
    const Art::ArgbImage icon = Art::DrawIcon(48);
    folder.Write("morv-icon.bmp", AsText(Art::EncodeBmp32(icon)));
    const std::unique_ptr<Surface> read = LoadSurfaceWithAlpha((folder.Path / "morv-icon.bmp").string(), "");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Width, 48);
    ASSERT_EQ(read->Height, 48);
    // Whole 32-bit pixels are compared with no mask, so a lost alpha byte fails here.
    EXPECT_EQ(read->Pixels, icon.Pixels);
}
