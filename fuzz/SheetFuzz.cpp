// Feeds arbitrary bytes to the bitmap reader as the sprite sheet, then builds the sheet's mask
// and a screen over it as the window does, and checks what comes out: a picture within the
// bound, colours without alpha, the same picture with alpha, and a mask that marks exactly
// the transparent pixels. Run with -rss_limit_mb=1024: no input may cost more than that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "picture/BitmapDecoder.h"
#include "shell/Screen.h"
#include "shell/Surface.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Surface> sheet = DecodeBitmap(data, size, BitmapAlpha::Drop);
    const std::unique_ptr<Surface> withAlpha = DecodeBitmap(data, size, BitmapAlpha::Keep);
    Check((sheet == nullptr) == (withAlpha == nullptr));
    if (sheet == nullptr) return 0;

    Check(sheet->Width >= 1 && sheet->Width <= LargestBitmapSide);
    Check(sheet->Height >= 1 && sheet->Height <= LargestBitmapSide);
    Check(sheet->Pixels.size() == static_cast<size_t>(sheet->Width) * static_cast<size_t>(sheet->Height));
    Check(withAlpha->Width == sheet->Width && withAlpha->Height == sheet->Height);
    for (size_t i = 0; i < sheet->Pixels.size(); ++i) {
        Check(sheet->Pixels[i] >> 24 == 0);
        Check((withAlpha->Pixels[i] & 0x00FFFFFFu) == sheet->Pixels[i]);
    }

    Surface mask;
    BuildTransparencyMask(*sheet, mask);
    Check(mask.Width == sheet->Width && mask.Height == sheet->Height);
    for (size_t i = 0; i < sheet->Pixels.size(); ++i) {
        const bool transparent = (withAlpha->Pixels[i] & 0x00FFFFFFu) == TransparentColour;
        Check(mask.Pixels[i] == (transparent ? White : Black));
        Check(sheet->Pixels[i] == (transparent ? Black : withAlpha->Pixels[i] & 0x00FFFFFFu));
    }

    // The window's screen over it: the background tiled from the sheet, a sprite and text.
    Surface backBuffer(64, 48);
    Surface background(64, 48);
    Screen screen(16, 16, 64, 48, 1, backBuffer, *sheet, mask, background);
    screen.BeginFrame(true, nullptr);
    screen.DrawSprite(0, 0, 8, 8, 16, 16);
    screen.DrawString("MORV 0.65");
    return 0;
}
