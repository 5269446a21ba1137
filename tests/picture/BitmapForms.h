// Bitmap files in every header form, pixel depth, compression and row order the reader
// takes, written byte by byte from a value per pixel, so that tests can compare two readers
// on them and break them on purpose.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/BmpBytes.h"

namespace BitmapForms {

// Tests and EveryForm fill this by position, so a new field belongs at the end: moving one would
// change the meaning of the entries. Encode does not check that the fields fit together, which
// lets a test ask for an odd mixture.
struct Form {
    const char* Name;
    uint32_t InfoBytes;  // 12, 40, 52, 56, 64, 108 or 124
    uint32_t Bits;
    uint32_t Compression = 0;  // 0 none, 1 run-length 8, 2 run-length 4, 3 bit fields
    // Stored as a negative height, which the 12-byte header has no sign for. RunLength writes the
    // bottom row first whatever this says, so it suits plain rows under the larger headers.
    bool TopDown = false;
    std::array<uint32_t, 4>
        Masks{};                // red, green, blue, alpha: written when InfoBytes >= 52 or with bit fields
    uint32_t PaletteCount = 0;  // 0: every colour the depth can index
};

// A palette colour that no other entry shares.
inline uint32_t PaletteColour(uint32_t index) {
    // Each channel wraps to a byte, and the odd factors keep indexes 0 to 255 distinct; index 256
    // repeats index 0. Index 1 gives red 48, green 96, blue 242.
    return Rgb((index * 37 + 11) & 0xFF, (index * 91 + 5) & 0xFF, (255 - index * 13) & 0xFF);
}

// The value of pixel (x, y): a palette index, a raw 16- or 32-bit pixel, or 0x00RRGGBB.
using PixelValue = std::function<uint32_t(int32_t x, int32_t y)>;

namespace Detail {

// Rounds a row up to whole 32-bit words, as the format requires. Nine 1-bit pixels give (9 + 31) /
// 32 * 4 = 4 bytes; five 24-bit ones give 151 / 32 * 4 = 16.
inline uint32_t RowBytes(int32_t width, uint32_t bits) {
    return (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
}

inline std::string Rows(const Form& form, int32_t width, int32_t height, const PixelValue& value) {
    std::string out;
    for (int32_t r = 0; r < height; ++r) {
        // The value function counts y from the top in either order. With height 3 stored
        // bottom-up, the first row written is y = 2.
        const int32_t y = form.TopDown ? r : height - 1 - r;
        // Starts at zero because pixels under 8 bits are ORed in, and because the padding is never
        // written afterwards.
        std::string row(RowBytes(width, form.Bits), '\0');
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = value(x, y);
            const auto at = static_cast<size_t>(x);
            if (form.Bits < 8) {
                const size_t bit = at * form.Bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. A value wider than the depth would spill into the pixel to its left.
                row[bit / 8] =
                    static_cast<char>(static_cast<uint8_t>(row[bit / 8]) | (v << (8 - form.Bits - bit % 8)));
            } else {
                // The lowest byte goes first, so 0x00RRGGBB is stored as blue, green, red.
                for (uint32_t b = 0; b < form.Bits / 8; ++b)
                    row[at * (form.Bits / 8) + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
            }
        }
        out += row;
    }
    return out;
}

// Each row, bottom first: an absolute block of three indexes, then runs; in row 1 a move of
// two pixels right and one row up after pixel 5 leaves the rest of row 1 and the start of
// row 2 unset.
inline std::string RunLength(const Form& form, int32_t width, int32_t height, const PixelValue& value) {
    const bool four = form.Compression == 2;
    std::string out;
    const auto put = [&out](uint32_t a, uint32_t b) {
        out.push_back(static_cast<char>(a));
        out.push_back(static_cast<char>(b));
    };
    int32_t r = 0;
    int32_t x = 0;
    // Here r counts rows from the bottom and x is the next pixel to write. Each pass emits one
    // code and advances them, and the order of the branches matters: a row's opening block comes
    // before the move, and the end of line before any run.
    while (r < height) {
        const auto v = [&](int32_t at) { return value(at, height - 1 - r); };
        if (x == 0 && width >= 3) {
            // After a zero byte, 0, 1 and 2 mean end of line, end of picture and move, so 3 is the
            // shortest absolute block; narrower pictures go straight to runs. The block must fill
            // an even number of bytes: three 4-bit indexes take two, while three 8-bit ones need
            // the extra zero.
            put(0, 3);
            if (four) {
                put(v(0) << 4 | v(1), v(2) << 4);
            } else {
                put(v(0), v(1));
                put(v(2), 0);
            }
            x = 3;
        } else if (r == 1 && x == 5 && height > 2 && width > 7) {
            // Reached only if a code ends exactly at x = 5. A 4-bit row always does, going from 3
            // to 5; an 8-bit row does when pixels 4 and 5 differ, since otherwise a run passes
            // over it. The size conditions keep the landing point (7, 2) inside the picture.
            put(0, 2);
            put(2, 1);
            x = 7;
            r = 2;
        } else if (x >= width) {
            // Written after the last row too, before the end of picture. Cutting 2 bytes from a
            // file thus removes the end of picture, and cutting 4 also removes the last end of
            // line.
            put(0, 0);
            x = 0;
            ++r;
        } else if (four) {
            // A 4-bit run alternates between its two indexes, so a run of two carries any pair:
            // indexes 3 and 5 become the bytes 2 and 0x35. A last odd pixel gets a run of one.
            const int32_t count = x + 1 < width ? 2 : 1;
            put(static_cast<uint32_t>(count), v(x) << 4 | (count == 2 ? v(x + 1) : 0));
            x += count;
        } else {
            // Takes equal neighbours up to 255, the most a count byte holds: 297 equal pixels
            // become runs of 255 and 42.
            int32_t count = 1;
            while (x + count < width && count < 255 && v(x + count) == v(x)) ++count;
            put(static_cast<uint32_t>(count), v(x));
            x += count;
        }
    }
    put(0, 1);
    return out;
}

}  // namespace Detail

// Builds palette, masks and pixels first, because the headers record their sizes. The height must
// be positive, as the sign comes from TopDown, and with the 12-byte header both sides must fit 16
// bits.
inline std::string Encode(const Form& form, int32_t width, int32_t height, const PixelValue& value) {
    using BmpBytes::Put;
    const bool core = form.InfoBytes == 12;
    std::string palette;
    if (form.Bits <= 8) {
        // The 12-byte header has no field for a palette count, so its palette is always full, with
        // three bytes an entry instead of four.
        const uint32_t count = form.PaletteCount != 0 && !core ? form.PaletteCount : 1u << form.Bits;
        for (uint32_t i = 0; i < count; ++i) Put(palette, PaletteColour(i), core ? 3 : 4);
    }
    std::string masks;
    // Only the 40-byte header has its masks behind it; the larger ones carry them inside,
    // beginning at the same file offset, 14 + 40 = 54.
    if (form.Compression == 3 && form.InfoBytes == 40) {
        for (int i = 0; i < 3; ++i) Put(masks, form.Masks[static_cast<size_t>(i)], 4);
    }
    const std::string pixels = form.Compression == 1 || form.Compression == 2
                                   ? Detail::RunLength(form, width, height, value)
                                   : Detail::Rows(form, width, height, value);

    std::string info;
    Put(info, form.InfoBytes, 4);
    if (core) {
        Put(info, static_cast<uint32_t>(width), 2);
        Put(info, static_cast<uint32_t>(height), 2);
        Put(info, 1, 2);
        Put(info, form.Bits, 2);
    } else {
        Put(info, static_cast<uint32_t>(width), 4);
        Put(info, static_cast<uint32_t>(form.TopDown ? -height : height), 4);
        Put(info, 1, 2);
        Put(info, form.Bits, 2);
        Put(info, form.Compression, 4);
        Put(info, static_cast<uint32_t>(pixels.size()), 4);
        Put(info, 2835, 4);
        Put(info, 2835, 4);
        // A count of 0 is written as 0 although a full palette follows, so a reader has to work
        // out the number from the depth.
        Put(info, form.PaletteCount, 4);
        Put(info, 0, 4);
        // The 64-byte header is longer than 52 but has no masks at this place, so it is left out
        // here and its extra bytes stay zero.
        if (form.InfoBytes >= 52 && form.InfoBytes != 64) {
            for (int i = 0; i < 3; ++i) Put(info, form.Masks[static_cast<size_t>(i)], 4);
        }
        if (form.InfoBytes >= 56 && form.InfoBytes != 64) Put(info, form.Masks[3], 4);
        // The fields above already fill headers of 40, 52 and 56 bytes exactly; this pads those of
        // 64, 108 and 124 with zeros.
        info.resize(form.InfoBytes, '\0');
    }
    std::string out = "BM";
    // An 8-bit picture with a 40-byte header and full palette has its pixels at 14 + 40 + 1024 =
    // 1078.
    const auto offset = static_cast<uint32_t>(14 + info.size() + masks.size() + palette.size());
    Put(out, offset + static_cast<uint32_t>(pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    return out + info + masks + palette + pixels;
}

// One of each form the reader takes, with the masks that a writer of it would use.
inline std::vector<Form> EveryForm() {
    const std::array<uint32_t, 4> rgb565{0xF800, 0x07E0, 0x001F, 0};
    const std::array<uint32_t, 4> rgb555{0x7C00, 0x03E0, 0x001F, 0};
    const std::array<uint32_t, 4> argb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const std::array<uint32_t, 4> bgra{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    // Ten bits for each colour and two for alpha: channels wider than a byte that cross byte
    // borders, so a reader cannot simply copy bytes.
    const std::array<uint32_t, 4> wide{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
    // The long palettes hold entries that no pixel can index, yet they still push the pixels back:
    // 300 entries put them at 14 + 40 + 1200 = 1254.
    return {
        {"core 1-bit", 12, 1},
        {"core 4-bit", 12, 4},
        {"core 8-bit", 12, 8},
        {"core 24-bit", 12, 24},
        {"info 1-bit", 40, 1},
        {"info 1-bit top-down", 40, 1, 0, true},
        {"info 2-bit", 40, 2},
        {"info 4-bit", 40, 4},
        {"info 4-bit short palette", 40, 4, 0, false, {}, 11},
        {"info 8-bit", 40, 8},
        {"info 8-bit short palette", 40, 8, 0, false, {}, 200},
        {"info 8-bit long palette", 40, 8, 0, false, {}, 300},
        {"info 1-bit long palette", 40, 1, 0, false, {}, 16},
        {"info 8-bit top-down", 40, 8, 0, true},
        {"info 16-bit", 40, 16},
        {"info 24-bit", 40, 24},
        {"info 24-bit top-down", 40, 24, 0, true},
        {"info 32-bit", 40, 32},
        {"info 16-bit fields 565", 40, 16, 3, false, rgb565},
        {"info 16-bit fields 555", 40, 16, 3, false, rgb555},
        {"info 32-bit fields", 40, 32, 3, false, argb},
        {"info 32-bit fields reversed", 40, 32, 3, true, bgra},
        {"info run-length 8", 40, 8, 1},
        {"info run-length 4", 40, 4, 2},
        {"v2 16-bit fields 565", 52, 16, 3, false, rgb565},
        {"v2 16-bit fields blue-green-red 565", 52, 16, 3, false, {0x001F, 0x07E0, 0xF800, 0}},
        {"v3 16-bit fields 1555", 56, 16, 3, false, {0x7C00, 0x03E0, 0x001F, 0x8000}},
        {"v3 16-bit fields 4444", 56, 16, 3, false, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"v3 32-bit fields", 56, 32, 3, false, argb},
        {"os2 v2 8-bit", 64, 8},
        {"os2 v2 24-bit", 64, 24},
        {"v4 24-bit", 108, 24},
        {"v4 32-bit fields", 108, 32, 3, false, argb},
        {"v4 16-bit fields top-down", 108, 16, 3, true, rgb565},
        {"v5 8-bit", 124, 8},
        {"v5 32-bit fields", 124, 32, 3, false, bgra},
        {"v5 32-bit plain", 124, 32},
        {"v5 32-bit fields of 10 bits", 124, 32, 3, false, wide},
    };
}

// A value for every pixel that exercises every bit the form stores.
inline PixelValue Pattern(const Form& form) {
    const uint32_t indexable = form.Bits <= 8 ? 1u << form.Bits : 0;
    // Keeps indexes inside both the palette and the depth: 11 entries at 4 bits give 11, and 300
    // at 8 bits give 256. Above 8 bits this is 0, and the function returns before dividing by it.
    const uint32_t colours = form.PaletteCount != 0 ? std::min(form.PaletteCount, indexable) : indexable;
    // The form is captured by value, so the function may outlive the argument it was made from.
    return [form, colours](int32_t x, int32_t y) -> uint32_t {
        const auto seed = static_cast<uint32_t>(x * 7 + y * 13 + x * y);
        if (form.Bits <= 8) return seed % colours;
        // Unsigned multiplication wraps and spreads a small seed into the high bits, which the
        // narrower depths keep. A seed of 1 would give 0x9E3779B1, cut to 0x9E37 at 16 bits and
        // 0x9E3779 at 24.
        const uint32_t mixed = seed * 2654435761u;
        if (form.Bits == 16) return mixed >> 16;
        if (form.Bits == 24) return mixed >> 8;
        return mixed;
    };
}

}  // namespace BitmapForms
