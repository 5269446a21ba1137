// Bitmap files made byte by byte, so that a test can also make broken ones.
#pragma once

#include <cstdint>
#include <string>

#include "shell/Surface.h"

namespace BmpBytes {

inline void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// File header and 40-byte info header.
inline std::string Headers(int32_t width, int32_t height, int bitsPerPixel, uint32_t compression,
                           uint32_t paletteBytes, uint32_t pixelBytes) {
    std::string out = "BM";
    const uint32_t offset = 14 + 40 + paletteBytes;
    Put(out, offset + pixelBytes, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(width), 4);
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(bitsPerPixel), 2);
    Put(out, compression, 4);
    Put(out, pixelBytes, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, paletteBytes / 4, 4);
    Put(out, 0, 4);
    return out;
}

// An uncompressed 24-bit bitmap of the picture, rows bottom-up as usual.
inline std::string Rgb24(const Surface& picture) {
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.Width) * 3 + 3) & ~3u;
    std::string out =
        Headers(picture.Width, picture.Height, 24, 0, 0, rowBytes * static_cast<uint32_t>(picture.Height));
    for (int32_t y = picture.Height - 1; y >= 0; --y) {
        std::string row;
        for (int32_t x = 0; x < picture.Width; ++x) Put(row, picture.At(x, y), 3);  // blue, green, red
        row.resize(rowBytes, '\0');
        out += row;
    }
    return out;
}

// A valid 8-bit run-length bitmap of width x height pixels, all palette colour 0, in a few
// dozen bytes: its pixel data is only the end-of-bitmap mark.
inline std::string HugeRunLength(int32_t width, int32_t height) {
    std::string palette;
    Put(palette, 0x00336699, 4);
    for (int i = 1; i < 256; ++i) Put(palette, 0, 4);
    std::string out = Headers(width, height, 8, /*BI_RLE8*/ 1, static_cast<uint32_t>(palette.size()), 2);
    return out + palette + std::string("\x00\x01", 2);
}

}  // namespace BmpBytes
