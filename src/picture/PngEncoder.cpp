// PNG stills: 8-bit indexed wherever the picture has at most 256 colours, as every picture of
// a pixel-art sheet has, which makes files several times smaller than RGB; RGB otherwise.
// With libpng (the Linux build) in fewer bits where the colours allow, rows enlarged one at a
// time as they are handed to the library. Without it (Debian builds none for the Windows
// cross-compiler) the chunks are written here around stb_image_write's deflate of the whole
// enlarged rows.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "picture/PictureFile.h"

#ifdef MORV_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#else
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#endif

namespace {

[[maybe_unused]] constexpr size_t MostPaletteColours = 256;  // read only where libpng writes the PNGs

// The picture's colours in the order they first appear, when there are at most 256; the
// index of each pixel's colour. Empty when there are more.
struct Indexed {
    std::vector<uint32_t> Colours;
    std::vector<uint8_t> Indices;
};

Indexed IndexColours(const Surface& picture) {
    Indexed indexed;
    std::unordered_map<uint32_t, uint8_t> index;
    indexed.Indices.resize(picture.Pixels.size());
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (size_t i = 0; i < picture.Pixels.size(); ++i) {
        const uint32_t colour = picture.Pixels[i] & 0xFFFFFFu;
        if (colour != last) {
            const auto [at, added] = index.try_emplace(colour, static_cast<uint8_t>(indexed.Colours.size()));
            if (added) {
                if (indexed.Colours.size() == MostPaletteColours) return {};
                indexed.Colours.push_back(colour);
            }
            last = colour;
            lastIndex = at->second;
        }
        indexed.Indices[i] = lastIndex;
    }
    return indexed;
}

#ifdef MORV_HAVE_LIBPNG

struct WriteContext {
    ByteSink* Out;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
    if (!context->Out->Write(data, length)) png_error(png, "the output failed");
}

void FlushNothing(png_structp) {}

// Everything the library may jump out of is set up before the jump point, so that no object
// with a destructor lives between it and the library's calls.
struct PngJob {
    const Surface* Picture = nullptr;
    int32_t Scale = 1;
    const EncodeProgress* Progress = nullptr;
    Indexed Colours;
    int BitDepth = 8;
    std::vector<png_color> Palette;
    std::vector<uint8_t> Row;  // one output row, enlarged
    WriteContext Context{};
};

void FillRow(PngJob& job, int32_t y) {
    const Surface& picture = *job.Picture;
    const auto width = static_cast<size_t>(picture.Width);
    const auto scale = static_cast<size_t>(job.Scale);
    uint8_t* out = job.Row.data();
    if (!job.Colours.Colours.empty()) {
        const uint8_t* source = &job.Colours.Indices[static_cast<size_t>(y) * width];
        for (size_t x = 0; x < width; ++x, out += scale) std::memset(out, source[x], scale);
        return;
    }
    const uint32_t* source = &picture.Pixels[static_cast<size_t>(y) * width];
    for (size_t x = 0; x < width; ++x) {
        const uint8_t rgb[3] = {static_cast<uint8_t>(source[x] >> 16), static_cast<uint8_t>(source[x] >> 8),
                                static_cast<uint8_t>(source[x])};
        for (size_t k = 0; k < scale; ++k, out += 3) std::memcpy(out, rgb, 3);
    }
}

bool RunPng(PngJob& job, png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const Surface& picture = *job.Picture;
    const auto width = static_cast<png_uint_32>(picture.Width * job.Scale);
    const auto height = static_cast<png_uint_32>(picture.Height * job.Scale);
    png_set_write_fn(png, &job.Context, WriteToSink, FlushNothing);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    const bool indexed = !job.Colours.Colours.empty();
    if (indexed) {
        // Indices of pixel art at its own size compress best unfiltered: a filter turns runs
        // of one index into runs of differences that are no shorter. Enlarged, each row
        // mostly repeats the one above, which the Up filter turns into zeros.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, job.Scale == 1 ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
        png_set_IHDR(png, info, width, height, job.BitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_PLTE(png, info, job.Palette.data(), static_cast<int>(job.Palette.size()));
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    }
    png_write_info(png, info);
    if (indexed && job.BitDepth < 8) png_set_packing(png);
    const uint64_t rows = height;
    uint64_t done = 0;
    for (int32_t y = 0; y < picture.Height; ++y) {
        FillRow(job, y);
        for (int32_t k = 0; k < job.Scale; ++k) png_write_row(png, job.Row.data());
        done += static_cast<uint64_t>(job.Scale);
        if (*job.Progress) (*job.Progress)(done, rows);
    }
    png_write_end(png, info);
    return true;
}

#else

// The CRC-32 that ends every chunk (polynomial 0xEDB88320, reflected).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

bool PutChunk(ByteSink& out, const char* type, const uint8_t* data, size_t size) {
    std::vector<uint8_t> head;
    PutBig32(head, static_cast<uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = Crc32(head.data() + 4, 4, 0);
    crc = Crc32(data, size, crc);
    std::vector<uint8_t> tail;
    PutBig32(tail, crc);
    return out.Write(head.data(), head.size()) && (size == 0 || out.Write(data, size)) &&
           out.Write(tail.data(), tail.size());
}

#endif
}  // namespace

bool EncodePng(const Surface& picture, int32_t scale, ByteSink& out, const EncodeProgress& progress) {
    if (picture.Empty() || scale < 1) return false;
#ifdef MORV_HAVE_LIBPNG
    PngJob job;
    job.Picture = &picture;
    job.Scale = scale;
    job.Progress = &progress;
    job.Colours = IndexColours(picture);
    const size_t colours = job.Colours.Colours.size();
    job.BitDepth = colours == 0 || colours > 16 ? 8 : colours > 4 ? 4 : colours > 2 ? 2 : 1;
    for (const uint32_t colour : job.Colours.Colours) {
        job.Palette.push_back(png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                                        static_cast<png_byte>(colour)});
    }
    job.Row.resize(static_cast<size_t>(picture.Width) * static_cast<size_t>(scale) * (colours == 0 ? 3 : 1));
    job.Context.Out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool written = RunPng(job, png, info);
    png_destroy_write_struct(&png, &info);
    return written;
#else
    // Without libpng: the same indexed (or RGB) rows, compressed whole by stb_image_write's
    // deflate.
    const Indexed colours = IndexColours(picture);
    const bool indexed = !colours.Colours.empty();
    const size_t width = static_cast<size_t>(picture.Width) * static_cast<size_t>(scale);
    const size_t height = static_cast<size_t>(picture.Height) * static_cast<size_t>(scale);
    const size_t rowBytes = 1 + width * (indexed ? 1 : 3);
    if (rowBytes * height > 0x7FFFFFFFu) return false;
    std::vector<uint8_t> raw(rowBytes * height, 0);
    for (size_t y = 0; y < height; ++y) {
        // A row that repeats the one above is stored with the Up filter: all zeros.
        if (y % static_cast<size_t>(scale) != 0) {
            raw[y * rowBytes] = 2;
            continue;
        }
        uint8_t* out = &raw[y * rowBytes + 1];
        const size_t source = y / static_cast<size_t>(scale) * static_cast<size_t>(picture.Width);
        for (size_t x = 0; x < width; ++x) {
            const size_t at = source + x / static_cast<size_t>(scale);
            if (indexed) {
                *out++ = colours.Indices[at];
            } else {
                const uint32_t pixel = picture.Pixels[at];
                *out++ = static_cast<uint8_t>(pixel >> 16);
                *out++ = static_cast<uint8_t>(pixel >> 8);
                *out++ = static_cast<uint8_t>(pixel);
            }
        }
    }
    int compressedSize = 0;
    unsigned char* compressed = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &compressedSize, 9);
    if (compressed == nullptr) return false;
    if (progress) progress(height, height);
    static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.push_back(8);                   // bits per index or channel
    header.push_back(indexed ? 3 : 2);     // palette, or RGB
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filter type, not interlaced
    std::vector<uint8_t> palette;
    for (const uint32_t colour : colours.Colours) {
        palette.push_back(static_cast<uint8_t>(colour >> 16));
        palette.push_back(static_cast<uint8_t>(colour >> 8));
        palette.push_back(static_cast<uint8_t>(colour));
    }
    const bool written = out.Write(Signature, sizeof Signature) &&
                         PutChunk(out, "IHDR", header.data(), header.size()) &&
                         (!indexed || PutChunk(out, "PLTE", palette.data(), palette.size())) &&
                         PutChunk(out, "IDAT", compressed, static_cast<size_t>(compressedSize)) &&
                         PutChunk(out, "IEND", nullptr, 0);
    STBIW_FREE(compressed);
    return written;
#endif
}

bool EncodePng(const Surface& picture, FileBytes& bytes) {
    bytes.clear();
    MemorySink sink(bytes);
    return EncodePng(picture, 1, sink) && !bytes.empty();
}
