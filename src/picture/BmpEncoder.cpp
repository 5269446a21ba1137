// 24-bit BMP stills: the 14-byte file header, the 40-byte info header, then the rows from the
// bottom up, blue, green, red, each padded to four bytes. A BMP's rows run bottom-up, so
// each is enlarged from the picture as it is written, the last first.
#include <cstring>

#include "picture/PictureFile.h"

namespace {

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool EncodeBmp(const Surface& picture, int32_t scale, ByteSink& out, const EncodeProgress& progress) {
    if (picture.Empty() || scale < 1) return false;
    const uint64_t width = static_cast<uint64_t>(picture.Width) * static_cast<uint64_t>(scale);
    const uint64_t height = static_cast<uint64_t>(picture.Height) * static_cast<uint64_t>(scale);
    const uint64_t rowBytes = (width * 3 + 3) / 4 * 4;
    const uint64_t fileBytes = 54 + rowBytes * height;
    // The header counts in 32 bits, and its sizes are signed.
    if (fileBytes > 0xFFFFFFFFu || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;

    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLittle(header, static_cast<uint32_t>(fileBytes), 4);
    PutLittle(header, 0, 4);   // reserved
    PutLittle(header, 54, 4);  // where the pixels start
    PutLittle(header, 40, 4);  // the info header's size
    PutLittle(header, static_cast<uint32_t>(width), 4);
    PutLittle(header, static_cast<uint32_t>(height), 4);
    PutLittle(header, 1, 2);   // planes
    PutLittle(header, 24, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) PutLittle(header, 0, 4);  // no compression; sizes and colours unsaid
    if (!out.Write(header.data(), header.size())) return false;

    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    uint64_t done = 0;
    for (int32_t y = picture.Height - 1; y >= 0; --y) {
        const uint32_t* source = &picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.Width)];
        uint8_t* at = row.data();
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint8_t bgr[3] = {static_cast<uint8_t>(source[x]), static_cast<uint8_t>(source[x] >> 8),
                                    static_cast<uint8_t>(source[x] >> 16)};
            for (int32_t k = 0; k < scale; ++k, at += 3) std::memcpy(at, bgr, 3);
        }
        for (int32_t k = 0; k < scale; ++k)
            if (!out.Write(row.data(), row.size())) return false;
        done += static_cast<uint64_t>(scale);
        if (progress) progress(done, height);
    }
    return true;
}

bool EncodeBmp(const Surface& picture, FileBytes& bytes) {
    bytes.clear();
    MemorySink sink(bytes);
    return EncodeBmp(picture, 1, sink);
}
