// PNG stills. With libpng (the Linux build): 8-bit indexed (fewer bits where the colours
// allow) wherever the picture has at most 256 colours, as every picture of a pixel-art sheet
// has, which makes files several times smaller than RGB; RGB otherwise. Rows are enlarged
// one at a time as they are handed to the library. Without libpng (Debian builds none for
// the Windows cross-compiler) stb_image_write writes RGB from an enlarged copy.
#include <algorithm>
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

#ifdef MORV_HAVE_LIBPNG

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

void AppendToSink(void* context, void* data, int size) {
    auto* out = static_cast<ByteSink*>(context);
    out->Write(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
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
    const int32_t width = picture.Width * scale;
    const int32_t height = picture.Height * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* at = rgb.data();
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* source = &picture.Pixels[static_cast<size_t>(y / scale) * static_cast<size_t>(picture.Width)];
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = source[x / scale];
            *at++ = static_cast<uint8_t>(pixel >> 16);
            *at++ = static_cast<uint8_t>(pixel >> 8);
            *at++ = static_cast<uint8_t>(pixel);
        }
    }
    if (progress) progress(static_cast<uint64_t>(height), static_cast<uint64_t>(height));
    // The sink reports its own failure when the file is put in place.
    return stbi_write_png_to_func(AppendToSink, &out, width, height, 3, rgb.data(), width * 3) != 0;
#endif
}

bool EncodePng(const Surface& picture, FileBytes& bytes) {
    bytes.clear();
    MemorySink sink(bytes);
    return EncodePng(picture, 1, sink) && !bytes.empty();
}
