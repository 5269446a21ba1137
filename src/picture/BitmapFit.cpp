/*
 * Averages square blocks of source pixels into one output pixel each; a picture that already fits,
 * or a limit below 1, gives a plain copy.
 */
#include "picture/BitmapFit.h"

#include <algorithm>

Surface ShrunkToFit(const Surface& picture, int32_t largestSide) {
    const int32_t side = std::max(picture.Width, picture.Height);
    if (side <= largestSide || largestSide < 1) return picture;
    // Rounded up, so the longer side cannot end above the limit: 1000 against 256 gives 4, hence
    // 250.
    const int32_t factor = (side + largestSide - 1) / largestSide;
    Surface out((picture.Width + factor - 1) / factor, (picture.Height + factor - 1) / factor);
    for (int32_t y = 0; y < out.Height; ++y) {
        for (int32_t x = 0; x < out.Width; ++x) {
            uint64_t alpha = 0, red = 0, green = 0, blue = 0, count = 0;
            // Blocks at the right and bottom edges may be cut short, so the alpha is divided by
            // count, not by factor squared.
            for (int32_t v = y * factor; v < std::min(picture.Height, (y + 1) * factor); ++v) {
                for (int32_t u = x * factor; u < std::min(picture.Width, (x + 1) * factor); ++u) {
                    const uint32_t p = picture.At(u, v);
                    const uint64_t a = p >> 24;
                    alpha += a;
                    red += a * ((p >> 16) & 0xFF);
                    green += a * ((p >> 8) & 0xFF);
                    blue += a * (p & 0xFF);
                    ++count;
                }
            }
            // A wholly clear block has no weight to divide by.
            const auto channel = [alpha](uint64_t sum) { return alpha == 0 ? 0u : static_cast<uint32_t>(sum / alpha); };
            out.At(x, y) = static_cast<uint32_t>(alpha / count) << 24 | Rgb(channel(red), channel(green), channel(blue));
        }
    }
    return out;
}
