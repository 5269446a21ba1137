/*
 * Turns a picture that differs from the last one taken into enlarged RGBA bytes and hands them to
 * the page's script.
 */
#include "shell/web/WebPresenter.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>

// clang-format off
EM_JS(void, MorvPutImage, (const uint8_t* pixels, int width, int height), {
    Module.morvPutImage(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
});
// clang-format on

bool WebPresenter::Present(const Surface& backBuffer, int32_t scale) {
    if (!Last.Take(backBuffer, scale)) return false;
    const int32_t width = backBuffer.Width * scale;
    const int32_t height = backBuffer.Height * scale;
    Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* out = Pixels.data();
    for (int32_t y = 0; y < backBuffer.Height; ++y) {
        uint8_t* const rowStart = out;
        for (int32_t x = 0; x < backBuffer.Width; ++x) {
            const uint32_t pixel = backBuffer.At(x, y);
            // The pixel is 0x00RRGGBB, so 0x00123456 at scale 2 writes 12 34 56 FF twice; the
            // alpha of 255 keeps the canvas opaque.
            for (int32_t i = 0; i < scale; ++i) {
                *out++ = static_cast<uint8_t>(pixel >> 16);
                *out++ = static_cast<uint8_t>(pixel >> 8);
                *out++ = static_cast<uint8_t>(pixel);
                *out++ = 255;
            }
        }
        // The other rows of the block are copies of the first.
        const size_t rowBytes = static_cast<size_t>(out - rowStart);
        // Starts at 1 because the loop above has already written the first row: scale 3 adds two
        // copies.
        for (int32_t i = 1; i < scale; ++i) {
            std::copy(rowStart, rowStart + rowBytes, out);
            out += rowBytes;
        }
    }
    // The script receives a view of Pixels, not a copy, so the bytes hold only until the next
    // picture overwrites them.
    MorvPutImage(Pixels.data(), width, height);
    return true;
}
