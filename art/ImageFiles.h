// Our own writers of the picture files the program and the desktops read: uncompressed BMP
// (24-bit for the sprite sheet, 32-bit with alpha for the window icon), a multi-size ICO for
// a Windows resource script, and a PNG whose deflate stream is stored, not compressed.
// Every number in these formats is little-endian except in PNG, which is big-endian.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Surface.h"

namespace Art {

// A picture with coverage: 0xAARRGGBB, row by row from the top; alpha 0 is fully clear.
struct ArgbImage {
    ArgbImage() = default;
    ArgbImage(int32_t width, int32_t height)
        : Width(width), Height(height), Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

    uint32_t& At(int32_t x, int32_t y) {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
    uint32_t At(int32_t x, int32_t y) const {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }

    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
};

using Bytes = std::vector<uint8_t>;

namespace Detail {

inline void PutLittle16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLittle32(Bytes& out, uint32_t value) {
    PutLittle16(out, value & 0xFFFFu);
    PutLittle16(out, value >> 16);
}

inline void PutBig32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Rows of a BMP pixel array are padded to a multiple of four bytes.
inline uint32_t PaddedRowBytes(int32_t width, int32_t bitsPerPixel) {
    return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bitsPerPixel) + 31u) / 32u) * 4u;
}

// The 40-byte info header that BMP files and ICO images share. An ICO image declares twice
// its height: the colour rows and then the 1-bit transparency rows.
inline void PutInfoHeader(Bytes& out, int32_t width, int32_t declaredHeight, int32_t bitsPerPixel,
                          uint32_t compression, uint32_t imageBytes) {
    PutLittle32(out, 40);
    PutLittle32(out, static_cast<uint32_t>(width));
    PutLittle32(out, static_cast<uint32_t>(declaredHeight));  // positive: rows bottom-up
    PutLittle16(out, 1);                                      // planes
    PutLittle16(out, static_cast<uint32_t>(bitsPerPixel));
    PutLittle32(out, compression);
    PutLittle32(out, imageBytes);
    PutLittle32(out, 2835);  // 72 dots per inch, in dots per metre
    PutLittle32(out, 2835);
    PutLittle32(out, 0);  // no palette
    PutLittle32(out, 0);
}

inline void PutFileHeader(Bytes& out, uint32_t fileBytes, uint32_t pixelOffset) {
    out.push_back('B');
    out.push_back('M');
    PutLittle32(out, fileBytes);
    PutLittle32(out, 0);
    PutLittle32(out, pixelOffset);
}

// Colour rows of a 32-bit image in BGRA order, bottom row first.
inline void PutBgraRows(Bytes& out, const ArgbImage& image) {
    for (int32_t y = image.Height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.Width; ++x) PutLittle32(out, image.At(x, y));
    }
}

constexpr uint32_t NoCompression = 0;
constexpr uint32_t BitFields = 3;

}  // namespace Detail

// 24-bit BMP, rows bottom-up, each padded to four bytes; the top byte of a pixel is dropped.
inline Bytes EncodeBmp24(const Surface& surface) {
    const uint32_t rowBytes = Detail::PaddedRowBytes(surface.Width, 24);
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(surface.Height);
    constexpr uint32_t pixelOffset = 14 + 40;
    Bytes out;
    out.reserve(pixelOffset + imageBytes);
    Detail::PutFileHeader(out, pixelOffset + imageBytes, pixelOffset);
    Detail::PutInfoHeader(out, surface.Width, surface.Height, 24, Detail::NoCompression, imageBytes);
    for (int32_t y = surface.Height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < surface.Width; ++x) {
            const uint32_t pixel = surface.At(x, y);
            out.push_back(static_cast<uint8_t>(pixel));
            out.push_back(static_cast<uint8_t>(pixel >> 8));
            out.push_back(static_cast<uint8_t>(pixel >> 16));
        }
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

// 32-bit BMP with an alpha channel, bottom-up. The version-4 header names the channel masks,
// which is what lets a reader take the fourth byte as alpha rather than as padding.
inline Bytes EncodeBmp32(const ArgbImage& image) {
    constexpr uint32_t infoBytes = 108;
    constexpr uint32_t pixelOffset = 14 + infoBytes;
    const uint32_t imageBytes = 4u * static_cast<uint32_t>(image.Width) * static_cast<uint32_t>(image.Height);
    Bytes out;
    out.reserve(pixelOffset + imageBytes);
    Detail::PutFileHeader(out, pixelOffset + imageBytes, pixelOffset);
    Detail::PutLittle32(out, infoBytes);
    Detail::PutLittle32(out, static_cast<uint32_t>(image.Width));
    Detail::PutLittle32(out, static_cast<uint32_t>(image.Height));
    Detail::PutLittle16(out, 1);
    Detail::PutLittle16(out, 32);
    Detail::PutLittle32(out, Detail::BitFields);
    Detail::PutLittle32(out, imageBytes);
    Detail::PutLittle32(out, 2835);
    Detail::PutLittle32(out, 2835);
    Detail::PutLittle32(out, 0);
    Detail::PutLittle32(out, 0);
    Detail::PutLittle32(out, 0x00FF0000u);  // red
    Detail::PutLittle32(out, 0x0000FF00u);  // green
    Detail::PutLittle32(out, 0x000000FFu);  // blue
    Detail::PutLittle32(out, 0xFF000000u);  // alpha
    Detail::PutLittle32(out,
                        0x73524742u);  // colour space "sRGB"; the endpoints and gammas that follow are unused
    out.resize(out.size() + 36 + 12, 0);
    Detail::PutBgraRows(out, image);
    return out;
}

// An icon file holding the given images in order (each at most 256 pixels a side), each as a
// 32-bit image with its 1-bit mask, set where the pixel is fully clear, for old readers.
inline Bytes EncodeIco(const std::vector<ArgbImage>& images) {
    std::vector<Bytes> bodies;
    for (const ArgbImage& image : images) {
        const uint32_t maskRowBytes = Detail::PaddedRowBytes(image.Width, 1);
        const uint32_t colourBytes =
            4u * static_cast<uint32_t>(image.Width) * static_cast<uint32_t>(image.Height);
        const uint32_t maskBytes = maskRowBytes * static_cast<uint32_t>(image.Height);
        Bytes body;
        Detail::PutInfoHeader(body, image.Width, 2 * image.Height, 32, Detail::NoCompression,
                              colourBytes + maskBytes);
        Detail::PutBgraRows(body, image);
        for (int32_t y = image.Height - 1; y >= 0; --y) {
            Bytes row(maskRowBytes, 0);
            for (int32_t x = 0; x < image.Width; ++x) {
                if ((image.At(x, y) >> 24) == 0)
                    row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(body));
    }
    Bytes out;
    Detail::PutLittle16(out, 0);
    Detail::PutLittle16(out, 1);  // an icon, not a cursor
    Detail::PutLittle16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].Width));  // 256 is written as 0
        out.push_back(static_cast<uint8_t>(images[i].Height));
        out.push_back(0);  // no palette
        out.push_back(0);
        Detail::PutLittle16(out, 1);
        Detail::PutLittle16(out, 32);
        Detail::PutLittle32(out, static_cast<uint32_t>(bodies[i].size()));
        Detail::PutLittle32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected, inverted before and after).
inline uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// The checksum that closes a zlib stream.
inline uint32_t Adler32(const uint8_t* data, size_t length) {
    constexpr uint32_t Modulus = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    for (size_t i = 0; i < length; ++i) {
        a = (a + data[i]) % Modulus;
        b = (b + a) % Modulus;
    }
    return (b << 16) | a;
}

namespace Detail {

inline void PutPngChunk(Bytes& out, std::string_view type, const Bytes& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored deflate blocks: no compression, at most 65535 bytes a block.
inline Bytes StoredZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};  // deflate, 32 KiB window; 0x7801 is a multiple of 31 as zlib requires
    size_t at = 0;
    do {
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        PutLittle16(out, static_cast<uint32_t>(length));
        PutLittle16(out, static_cast<uint32_t>(~length & 0xFFFFu));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    PutBig32(out, Adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace Detail

// An 8-bit RGBA PNG, every row with filter 0, the image data stored uncompressed.
inline Bytes EncodePng(const ArgbImage& image) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Detail::PutBig32(header, static_cast<uint32_t>(image.Width));
    Detail::PutBig32(header, static_cast<uint32_t>(image.Height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Detail::PutPngChunk(out, "IHDR", header);
    Bytes raw;
    raw.reserve(static_cast<size_t>(image.Height) * (1 + 4 * static_cast<size_t>(image.Width)));
    for (int32_t y = 0; y < image.Height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < image.Width; ++x) {
            const uint32_t pixel = image.At(x, y);
            raw.insert(raw.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                   static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
        }
    }
    Detail::PutPngChunk(out, "IDAT", Detail::StoredZlib(raw));
    Detail::PutPngChunk(out, "IEND", {});
    return out;
}

// Writes the whole file; false when it cannot be opened or written.
inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace Art
