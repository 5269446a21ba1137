#include "picture/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "picture/LzwEncoder.h"

namespace {

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto& bytes = *static_cast<FileBytes*>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The encoder is closed (and freed) on every path; Close reports whether the last bytes went out.
class GifStream {
  public:
    explicit GifStream(FileBytes& bytes) { File = EGifOpen(&bytes, AppendBytes, &Error); }
    ~GifStream() {
        if (File != nullptr) EGifCloseFile(File, &Error);
    }
    GifStream(const GifStream&) = delete;
    GifStream& operator=(const GifStream&) = delete;
    bool Close() {
        GifFileType* file = File;
        File = nullptr;
        return EGifCloseFile(file, &Error) == GIF_OK;
    }
    std::string Message() const {
        const char* text = GifErrorString(File != nullptr ? File->Error : Error);
        return text != nullptr ? text : "the GIF encoder failed";
    }

    GifFileType* File = nullptr;
    int Error = 0;
};

// The smallest power of two above the palette, so that the transparent index fits too.
int TableSize(size_t colours) {
    int size = 2;
    while (static_cast<size_t>(size) < colours + 1) size *= 2;
    return size;
}

bool PutLoopForever(GifFileType* gif) {
    static const char Application[] = "NETSCAPE2.0";
    const GifByteType repeat[3] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, Application) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, repeat) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// An image's compressed data as LzwEncoder writes them, sub-block by sub-block up to the empty
// one that ends them; never empty, since a clear code starts them.
bool PutCompressed(GifFileType* gif, int codeSize, std::vector<uint8_t>& data) {
    size_t at = 0;
    if (EGifPutCode(gif, codeSize, &data[at]) != GIF_OK) return false;
    for (at += data[at] + 1u; data[at] != 0; at += data[at] + 1u)
        if (EGifPutCodeNext(gif, &data[at]) != GIF_OK) return false;
    return EGifPutCodeNext(gif, nullptr) == GIF_OK;
}

// The indices of one row of a frame. lastColour and lastIndex: the colour looked up last
// and its index, carried from row to row, since runs of one colour are the rule in pixel art
// and each run is looked up once.
void IndexRow(const uint32_t* source, size_t width, GifPixelType transparent, Palette& palette,
              uint32_t& lastColour, GifPixelType& lastIndex, GifPixelType* out) {
    uint32_t runColour = lastColour;
    GifPixelType runIndex = lastIndex;
    GifPixelType previous = transparent;
    for (size_t x = 0; x < width; ++x) {
        const uint32_t pixel = source[x];
        const uint32_t colour = pixel & 0xFFFFFFu;
        if (colour != runColour) {
            runColour = colour;
            runIndex = palette.IndexOf(colour);
        }
        // A pixel the frame before shows already is drawn in its colour when that goes on
        // the run before it, and left transparent otherwise: the longer runs make the
        // smaller file.
        const bool hidden = (pixel & FrameRecorder::Unchanged) != 0 && previous != runIndex;
        previous = hidden ? transparent : runIndex;
        out[x] = previous;
    }
    lastColour = runColour;
    lastIndex = runIndex;
}

}  // namespace

bool EncodeGif(const FrameRecorder& recording, int32_t scale, FileBytes& bytes, std::string& error) {
    const std::vector<RecordedFrame>& frames = recording.Frames();
    if (frames.empty() || scale < 1) {
        error = "no picture to encode";
        return false;
    }
    Palette palette(recording.Colours());
    const std::vector<uint32_t>& colours = palette.Colours();
    const int tableSize = TableSize(colours.size());
    const auto transparent = static_cast<GifPixelType>(colours.size());
    std::vector<GifColorType> table(static_cast<size_t>(tableSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i) {
        table[i] =
            GifColorType{static_cast<GifByteType>(colours[i] >> 16),
                         static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
    }
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(tableSize, table.data()));
    if (!map) {
        error = "out of memory";
        return false;
    }

    bytes.clear();
    bytes.reserve(1 << 16);  // a short chain's whole file, so it is seldom copied as it grows
    GifStream stream(bytes);
    GifFileType* gif = stream.File;
    if (gif == nullptr) {
        error = stream.Message();
        return false;
    }
    EGifSetGifVersion(gif, true);
    const int width = recording.Width() * scale;
    const int height = recording.Height() * scale;
    if (EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) != GIF_OK || !PutLoopForever(gif)) {
        error = stream.Message();
        return false;
    }

    // The library writes each image's code size byte with its descriptor (from the table's
    // size, at least 2); the data after it are compressed here, faster than the library does
    // it and to the same bytes, and handed over as they stand.
    const int codeSize = std::max(map->BitsPerPixel, 2);
    LzwEncoder lzw(codeSize);
    std::vector<uint8_t> compressed;
    // One row of indices at scale 1, and the same row widened when scale is above 1.
    std::vector<GifPixelType> indices;
    std::vector<GifPixelType> wide;
    uint32_t lastColour = 0;
    GifPixelType lastIndex = palette.IndexOf(lastColour);
    for (size_t f = 0; f < frames.size(); ++f) {
        const RecordedFrame& frame = frames[f];
        GraphicsControlBlock control{};
        control.DisposalMode = frame.RestoresBefore ? DISPOSE_PREVIOUS : DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = frame.DelayHundredths;
        control.TransparentColor = f == 0 ? NO_TRANSPARENT_COLOR : transparent;
        GifByteType extension[4];
        const size_t extensionLength = EGifGCBToExtension(&control, extension);
        const PixelRect& a = frame.Area;
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) !=
                GIF_OK ||
            EGifPutImageDesc(gif, a.X * scale, a.Y * scale, a.Width * scale, a.Height * scale, false,
                             nullptr) != GIF_OK) {
            error = stream.Message();
            return false;
        }
        compressed.clear();
        lzw.Start(compressed);
        const auto width = static_cast<size_t>(a.Width);
        indices.resize(width);
        wide.resize(width * static_cast<size_t>(scale));
        GifPixelType* const line = scale == 1 ? indices.data() : wide.data();
        for (int32_t y = 0; y < a.Height; ++y) {
            const uint32_t* source = &frame.Pixels[static_cast<size_t>(y) * width];
            IndexRow(source, width, transparent, palette, lastColour, lastIndex, indices.data());
            if (scale > 1) {
                GifPixelType* out = wide.data();
                for (size_t x = 0; x < width; ++x) {
                    std::memset(out, indices[x], static_cast<size_t>(scale));
                    out += scale;
                }
            }
            for (int32_t k = 0; k < scale; ++k) lzw.Put(line, wide.size());
        }
        lzw.Finish();
        if (!PutCompressed(gif, codeSize, compressed)) {
            error = stream.Message();
            return false;
        }
    }
    if (!stream.Close()) {
        error = stream.Message();
        return false;
    }
    return true;
}
