#include "picture/BitmapDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;  // old OS/2: 16-bit sizes, 3-byte palette entries
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t Os2InfoHeaderBytes = 64;  // OS/2 2.x: as the 40-byte header, then fields we skip
// The file header, then the info header up to and including the alpha mask of version 3.
constexpr uint32_t HeadBytes = FileHeaderBytes + 56;

constexpr uint32_t Uncompressed = 0;
constexpr uint32_t RunLength8 = 1;
constexpr uint32_t RunLength4 = 2;
constexpr uint32_t BitFields = 3;

uint32_t Little16(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

uint32_t Little32(const uint8_t* bytes) {
    return Little16(bytes) | Little16(bytes + 2) << 16;
}

// What the headers say, checked: every offset and length lies within the file.
struct Layout {
    int32_t Width = 0;
    int32_t Height = 0;
    bool TopDown = false;
    uint32_t BitsPerPixel = 0;
    uint32_t Compression = Uncompressed;
    uint64_t PixelOffset = 0;
    uint64_t PixelBytes = 0;  // uncompressed: the padded rows; run-length: the most that is read
    uint64_t RowBytes = 0;
    uint64_t PaletteOffset = 0;
    uint32_t PaletteCount = 0;
    uint32_t PaletteEntryBytes = 4;
    std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
};

bool ReadLayout(const uint8_t* head, size_t headSize, uint64_t fileSize, Layout& layout) {
    if (headSize < FileHeaderBytes + 4 || head[0] != 'B' || head[1] != 'M') return false;
    layout.PixelOffset = Little32(head + 10);
    const uint32_t infoBytes = Little32(head + 14);
    const uint8_t* info = head + FileHeaderBytes;
    int64_t height = 0;
    if (infoBytes == CoreHeaderBytes) {
        if (headSize < FileHeaderBytes + CoreHeaderBytes) return false;
        layout.Width = static_cast<int32_t>(Little16(info + 4));
        height = Little16(info + 6);
        layout.BitsPerPixel = Little16(info + 10);
        layout.PaletteEntryBytes = 3;
    } else if (infoBytes >= InfoHeaderBytes) {
        if (headSize < FileHeaderBytes + InfoHeaderBytes) return false;
        layout.Width = static_cast<int32_t>(Little32(info + 4));
        height = static_cast<int32_t>(Little32(info + 8));
        layout.BitsPerPixel = Little16(info + 14);
        layout.Compression = Little32(info + 16);
        layout.PaletteCount = Little32(info + 32);
        // In OS/2 2.x files, 3 and 4 are Huffman and 24-bit run-length coding, which we do not read.
        if (infoBytes == Os2InfoHeaderBytes && layout.Compression > RunLength4) return false;
    } else {
        return false;
    }
    if (FileHeaderBytes + static_cast<uint64_t>(infoBytes) > fileSize) return false;

    layout.TopDown = height < 0;
    if (height < 0) height = -height;
    if (layout.Width <= 0 || height == 0 || layout.Width > LargestBitmapSide || height > LargestBitmapSide) {
        return false;
    }
    layout.Height = static_cast<int32_t>(height);

    const uint32_t bits = layout.BitsPerPixel;
    switch (layout.Compression) {
        case Uncompressed:
            if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
                return false;
            }
            break;
        case RunLength8:
            if (bits != 8 || layout.TopDown) return false;
            break;
        case RunLength4:
            if (bits != 4 || layout.TopDown) return false;
            break;
        case BitFields:
            if (bits != 16 && bits != 32) return false;
            break;
        default: return false;
    }

    // The masks of bit fields follow a 40-byte header and lie inside the longer ones;
    // the palette follows both.
    uint64_t afterHeaders = FileHeaderBytes + static_cast<uint64_t>(infoBytes);
    if (bits == 16) layout.Masks = {0x7C00u, 0x03E0u, 0x001Fu, 0};
    if (bits == 32) layout.Masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    if (layout.Compression == BitFields) {
        if (infoBytes == InfoHeaderBytes) afterHeaders += 12;
        if (afterHeaders > fileSize || headSize < FileHeaderBytes + InfoHeaderBytes + 12) return false;
        const uint8_t* masks = info + InfoHeaderBytes;
        layout.Masks = {Little32(masks), Little32(masks + 4), Little32(masks + 8), 0};
        if (infoBytes >= 56) layout.Masks[3] = Little32(masks + 12);
    }

    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A palette longer than the depth can index has only its first entries read.
        if (infoBytes == CoreHeaderBytes || layout.PaletteCount == 0 || layout.PaletteCount > most) {
            layout.PaletteCount = most;
        }
        layout.PaletteOffset = afterHeaders;
        const uint64_t paletteEnd =
            layout.PaletteOffset + static_cast<uint64_t>(layout.PaletteCount) * layout.PaletteEntryBytes;
        if (paletteEnd > fileSize) return false;
    } else {
        layout.PaletteCount = 0;
    }

    const auto width = static_cast<uint64_t>(layout.Width);
    const auto rows = static_cast<uint64_t>(layout.Height);
    layout.RowBytes = (width * bits + 31) / 32 * 4;
    if (layout.PixelOffset >= fileSize) return false;
    if (layout.Compression == RunLength8 || layout.Compression == RunLength4) {
        // No sensible encoder spends more than four bytes a pixel (a one-pixel move), plus
        // an end of line for every row; the stream is never read past that.
        layout.PixelBytes = std::min(fileSize - layout.PixelOffset, 4 * width * rows + 4 * rows + 16);
    } else {
        layout.PixelBytes = layout.RowBytes * rows;
        if (layout.PixelBytes > fileSize - layout.PixelOffset) return false;
    }
    return true;
}

// Sequential reading of the pixel data, a block at a time.
class ByteStream {
  public:
    ByteStream(const BitmapByteReader& read, uint64_t offset, uint64_t length)
        : Read(read), Next(offset), Left(length) {}

    // Copies the next count bytes; false when the data ends first or cannot be read.
    bool Take(uint8_t* out, size_t count) {
        while (count > 0) {
            if (At == Block.size() && !Refill()) return false;
            const size_t part = std::min(count, Block.size() - At);
            std::memcpy(out, Block.data() + At, part);
            At += part;
            out += part;
            count -= part;
        }
        return true;
    }
    // One byte, the common case of a run-length stream, without a copy.
    bool Take(uint8_t& byte) {
        if (At < Block.size()) {
            byte = Block[At++];
            return true;
        }
        return Take(&byte, 1);
    }

  private:
    bool Refill() {
        if (Left == 0) return false;
        const size_t part = static_cast<size_t>(std::min<uint64_t>(Left, 1 << 16));
        Block.resize(part);
        if (!Read(Next, Block.data(), part)) return false;
        Next += part;
        Left -= part;
        At = 0;
        return true;
    }

    const BitmapByteReader& Read;
    uint64_t Next;
    uint64_t Left;
    std::vector<uint8_t> Block;
    size_t At = 0;
};

// A channel under a mask, in 8 bits: a wider one keeps its top 8 bits, a narrower one is
// scaled so that its largest value becomes 255, rounding down. These are the values SDL's
// conversion gave when it read the sheets; the green of red-green-blue 5-6-5 pixels keeps
// the slightly lower scale of SDL's table for them, so that such a sheet looks as it did.
uint32_t Channel(uint32_t pixel, uint32_t mask, bool green565 = false) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    const uint32_t value = (pixel & mask) >> shift;
    if (width >= 8) return value >> (width - 8);
    if (green565) return 4 * value + value / 24;
    return value * 255 / ((1u << width) - 1);
}

class Decoder {
  public:
    Decoder(const Layout& layout, const BitmapByteReader& read, BitmapAlpha alpha)
        : Shape(layout), Read(read), Alpha(alpha) {}

    std::unique_ptr<Surface> Run() {
        if (!ReadPalette()) return nullptr;
        const bool runLength = Shape.Compression == RunLength8 || Shape.Compression == RunLength4;
        const auto decode = [&] { return runLength ? DecodeRunLength() : DecodeRows(); };
        // What can still refuse the file once its sizes hold is checked in a first pass with
        // no picture, so that a refused file never costs a picture's memory: a run-length
        // stream, and the indexes into a palette shorter than the depth can index.
        const bool mayRefuse =
            runLength || (Shape.BitsPerPixel <= 8 && Palette.size() < (size_t{1} << Shape.BitsPerPixel));
        if (mayRefuse && !decode()) return nullptr;
        Picture = std::make_unique<Surface>(Shape.Width, Shape.Height);
        if (!decode()) return nullptr;
        if (Alpha == BitmapAlpha::Keep && Shape.BitsPerPixel == 32 && Shape.Compression == Uncompressed) {
            SettleAlpha();
        }
        return std::move(Picture);
    }

  private:
    bool ReadPalette() {
        if (Shape.PaletteCount == 0) return true;
        std::vector<uint8_t> bytes(static_cast<size_t>(Shape.PaletteCount) * Shape.PaletteEntryBytes);
        if (!Read(Shape.PaletteOffset, bytes.data(), bytes.size())) return false;
        const uint32_t opaque = Alpha == BitmapAlpha::Keep ? 0xFF000000u : 0;
        for (uint32_t i = 0; i < Shape.PaletteCount; ++i) {
            const uint8_t* entry = &bytes[static_cast<size_t>(i) * Shape.PaletteEntryBytes];
            Palette.push_back(opaque | Rgb(entry[2], entry[1], entry[0]));
        }
        return true;
    }

    // Row r of the file, counted as stored: the bottom row first unless top-down.
    uint32_t* Row(uint64_t r) {
        const auto y = static_cast<int32_t>(Shape.TopDown ? r : static_cast<uint64_t>(Shape.Height) - 1 - r);
        return &Picture->At(0, y);
    }

    bool PaletteColour(uint32_t index, uint32_t& colour) const {
        if (index >= Palette.size()) return false;
        colour = Palette[index];
        return true;
    }

    uint32_t MaskedColour(uint32_t pixel) const {
        const bool green565 =
            Shape.Masks[0] == 0xF800u && Shape.Masks[1] == 0x07E0u && Shape.Masks[2] == 0x001Fu;
        const uint32_t colour = Rgb(Channel(pixel, Shape.Masks[0]), Channel(pixel, Shape.Masks[1], green565),
                                    Channel(pixel, Shape.Masks[2]));
        if (Alpha == BitmapAlpha::Drop) return colour;
        const uint32_t alpha = Shape.Masks[3] != 0 ? Channel(pixel, Shape.Masks[3]) : 0xFFu;
        return alpha << 24 | colour;
    }

    // Both decode into Picture, or only check the data while it is null.
    bool DecodeRows() {
        ByteStream stream(Read, Shape.PixelOffset, Shape.PixelBytes);
        std::vector<uint8_t> bytes(static_cast<size_t>(Shape.RowBytes));
        const uint32_t bits = Shape.BitsPerPixel;
        for (uint64_t r = 0; r < static_cast<uint64_t>(Shape.Height); ++r) {
            if (!stream.Take(bytes.data(), bytes.size())) return false;
            uint32_t* out = Picture != nullptr ? Row(r) : nullptr;
            for (int32_t x = 0; x < Shape.Width; ++x) {
                const auto at = static_cast<size_t>(x);
                if (bits <= 8) {
                    const size_t bit = at * bits;
                    const uint32_t index = (bytes[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    uint32_t colour = 0;
                    if (!PaletteColour(index, colour)) return false;
                    if (out != nullptr) out[x] = colour;
                } else if (out == nullptr) {
                    break;  // only indexes can be wrong
                } else if (bits == 24) {
                    const uint8_t* p = &bytes[at * 3];
                    out[x] = (Alpha == BitmapAlpha::Keep ? 0xFF000000u : 0) | Rgb(p[2], p[1], p[0]);
                } else if (bits == 16) {
                    out[x] = MaskedColour(Little16(&bytes[at * 2]));
                } else {
                    out[x] = MaskedColour(Little32(&bytes[at * 4]));
                }
            }
        }
        return true;
    }

    // Run-length pictures are always stored bottom-up. Pixels that a run, a move or an
    // absolute block places outside the picture are dropped; those never set keep colour 0.
    // A run costs one step whatever its length: it is cut to its row and filled at once, so
    // runs that fall outside the rows cost no more than their two bytes. A stream that ends
    // without its end-of-picture code, once every row has been given, is read as complete,
    // as other readers take it.
    bool DecodeRunLength() {
        ByteStream stream(Read, Shape.PixelOffset, Shape.PixelBytes);
        const bool fourBits = Shape.Compression == RunLength4;
        const auto width = static_cast<uint64_t>(Shape.Width);
        const auto height = static_cast<uint64_t>(Shape.Height);
        uint32_t background = 0;
        if (!PaletteColour(0, background)) return false;
        if (Picture != nullptr) std::fill(Picture->Pixels.begin(), Picture->Pixels.end(), background);
        uint64_t x = 0;
        uint64_t r = 0;
        const auto complete = [&] { return r >= height || (r + 1 == height && x >= width); };
        // Where the next n pixels of row r go: null when none of them is inside the picture.
        const auto place = [&](uint64_t n, uint64_t& inside) -> uint32_t* {
            if (Picture == nullptr || r >= height || x >= width) return nullptr;
            inside = std::min(n, width - x);
            return Row(r) + x;
        };
        for (;;) {
            uint8_t count = 0;
            uint8_t value = 0;
            if (!stream.Take(count) || !stream.Take(value)) return complete();
            if (count > 0) {  // a run of one index, or of two alternating ones
                uint32_t first = 0, second = 0;
                if (!PaletteColour(fourBits ? value >> 4 : value, first)) return false;
                if (fourBits && count > 1 && !PaletteColour(value & 0x0Fu, second)) return false;
                uint64_t inside = 0;
                if (uint32_t* out = place(count, inside)) {
                    if (!fourBits || first == second) {
                        std::fill(out, out + inside, first);
                    } else {
                        for (uint64_t i = 0; i < inside; ++i) out[i] = i % 2 == 0 ? first : second;
                    }
                }
                x += count;
                continue;
            }
            switch (value) {
                case 0:  // end of line
                    x = 0;
                    ++r;
                    break;
                case 1: return true;  // end of picture
                case 2: {             // move right and up
                    uint8_t right = 0;
                    uint8_t up = 0;
                    if (!stream.Take(right) || !stream.Take(up)) return complete();
                    x += right;
                    r += up;
                    break;
                }
                default: {  // `value` indexes stored as they are, padded to a whole 16-bit word
                    const size_t bytes = fourBits ? (value + 1u) / 2 : value;
                    std::array<uint8_t, 256> block{};
                    if (!stream.Take(block.data(), bytes + bytes % 2)) return complete();
                    uint64_t inside = 0;
                    uint32_t* out = place(value, inside);
                    for (uint32_t i = 0; i < value; ++i) {
                        const uint32_t index =
                            fourBits ? (i % 2 == 0 ? block[i / 2] >> 4 : block[i / 2] & 0x0Fu) : block[i];
                        uint32_t colour = 0;
                        if (!PaletteColour(index, colour)) return false;
                        if (out != nullptr && i < inside) out[i] = colour;
                    }
                    x += value;
                    break;
                }
            }
        }
    }

    // Many writers leave the fourth byte of a plain 32-bit pixel zero: a picture with no
    // pixel above alpha 0 means no alpha at all, so it is shown opaque. Bit fields that name
    // an alpha mask are taken at their word.
    void SettleAlpha() {
        const bool anyAlpha = std::any_of(Picture->Pixels.begin(), Picture->Pixels.end(),
                                          [](uint32_t pixel) { return (pixel >> 24) != 0; });
        if (anyAlpha) return;
        for (uint32_t& pixel : Picture->Pixels) pixel |= 0xFF000000u;
    }

    const Layout& Shape;
    const BitmapByteReader& Read;
    BitmapAlpha Alpha;
    std::vector<uint32_t> Palette;
    std::unique_ptr<Surface> Picture;
};

}  // namespace

std::unique_ptr<Surface> ReadBitmap(uint64_t fileSize, const BitmapByteReader& read, BitmapAlpha alpha) {
    std::array<uint8_t, HeadBytes> head{};
    const auto headSize = static_cast<size_t>(std::min<uint64_t>(fileSize, HeadBytes));
    if (headSize == 0 || !read(0, head.data(), headSize)) return nullptr;
    Layout layout;
    if (!ReadLayout(head.data(), headSize, fileSize, layout)) return nullptr;
    return Decoder(layout, read, alpha).Run();
}

std::unique_ptr<Surface> DecodeBitmap(const uint8_t* bytes, size_t size, BitmapAlpha alpha) {
    return ReadBitmap(
        size,
        [bytes, size](uint64_t offset, uint8_t* out, size_t count) {
            if (offset > size || count > size - offset) return false;
            std::memcpy(out, bytes + offset, count);
            return true;
        },
        alpha);
}
