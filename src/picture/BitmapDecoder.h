// Our own reader of bitmap (BMP) files: every header form from the 12-byte one of old OS/2
// files to the 124-byte version 5, 1, 2, 4, 8, 16, 24 and 32 bits per pixel, uncompressed,
// with bit fields or run-length encoded (8 and 4 bits), rows bottom-up or top-down.
//
// A bitmap's headers are read and checked first, against the file's length and against the
// largest picture a sheet layout can use, and so is any data that can still make the file
// fail (a run-length stream, indexes into a short palette); only then is the picture
// allocated. A refused file therefore costs no more memory than the file itself, and one
// that claims a size it cannot hold no more than its first few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "shell/Surface.h"

// The largest width or height accepted, in pixels. The largest sheet layout needs 7 x 22
// cells of 128 pixels (896 x 2816); a larger picture is refused before it is decoded.
inline constexpr int32_t LargestBitmapSide = 4096;

enum class BitmapAlpha {
    Drop,  // pixels are 0x00RRGGBB, as every drawing surface holds them
    Keep,  // pixels are 0xAARRGGBB: the file's alpha channel where it has one, else opaque
};

// Fills `count` bytes at `out` from the file's bytes at `offset`; false when they cannot be
// read. Offsets and counts asked for always lie within the file's length.
using BitmapByteReader = std::function<bool(uint64_t offset, uint8_t* out, size_t count)>;

// The picture of a bitmap file of fileSize bytes, read through `read`; null when the file is
// not a bitmap this reader takes, is cut short, claims more than it holds, uses a colour
// outside its palette, or is wider or taller than LargestBitmapSide.
std::unique_ptr<Surface> ReadBitmap(uint64_t fileSize, const BitmapByteReader& read,
                                    BitmapAlpha alpha = BitmapAlpha::Drop);

// The same for a whole file held in memory.
std::unique_ptr<Surface> DecodeBitmap(const uint8_t* bytes, size_t size,
                                      BitmapAlpha alpha = BitmapAlpha::Drop);
