#include "picture/GifEncoder.h"

#include <algorithm>
#include <cstring>

#include "picture/LzwEncoder.h"

namespace {

// Compressed data are handed on once this many bytes of whole sub-blocks are ready, so that
// a large frame is never held whole.
constexpr size_t HandOnBytes = 1 << 16;

// The smallest power of two above the palette, so that the transparent index fits too.
int TableBits(size_t colours) {
    int bits = 1;
    while ((size_t{1} << bits) < colours + 1) ++bits;
    return bits;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFFu));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFFu));
}

// Header, logical screen descriptor with the global colour table, and the application
// extension that makes viewers loop for ever.
std::vector<uint8_t> Preamble(int32_t width, int32_t height, const std::vector<uint32_t>& colours, int bits) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, static_cast<uint32_t>(width));
    PutWord(out, static_cast<uint32_t>(height));
    // A global table, 8 bits of colour resolution, unsorted, 2^bits entries.
    out.push_back(static_cast<uint8_t>(0x80 | (7 << 4) | (bits - 1)));
    out.push_back(0);  // background index
    out.push_back(0);  // no aspect ratio
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        const uint32_t colour = i < colours.size() ? colours[i] : 0;
        out.push_back(static_cast<uint8_t>(colour >> 16));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour));
    }
    static const char Loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
    out.insert(out.end(), Loop, Loop + sizeof Loop - 1);  // loop count 0: for ever
    return out;
}

// The graphic control extension and the image descriptor of a frame, with the code size byte
// that starts its data. The first frame has no transparent index (its byte is then 0xFF, as
// the library writes it).
std::vector<uint8_t> FrameHeader(const RecordedFrame& frame, int32_t scale, bool first, int transparent,
                                 int codeSize) {
    std::vector<uint8_t> out = {0x21, 0xF9, 4};
    const uint8_t disposal = frame.RestoresBefore ? 3 : 1;  // back to the picture before, or keep
    out.push_back(static_cast<uint8_t>((disposal << 2) | (first ? 0 : 1)));
    PutWord(out, static_cast<uint32_t>(frame.DelayHundredths));
    out.push_back(first ? 0xFF : static_cast<uint8_t>(transparent));
    out.push_back(0);
    const PixelRect& a = frame.Area;
    out.push_back(0x2C);
    PutWord(out, static_cast<uint32_t>(a.X * scale));
    PutWord(out, static_cast<uint32_t>(a.Y * scale));
    PutWord(out, static_cast<uint32_t>(a.Width * scale));
    PutWord(out, static_cast<uint32_t>(a.Height * scale));
    out.push_back(0);  // no local table, not interlaced
    out.push_back(static_cast<uint8_t>(codeSize));
    return out;
}

// The indices of one row of a frame. lastColour and lastIndex: the colour looked up last
// and its index, carried from row to row, since runs of one colour are the rule in pixel art
// and each run is looked up once.
void IndexRow(const uint32_t* source, size_t width, uint8_t transparent, Palette& palette, uint32_t& lastColour,
              uint8_t& lastIndex, uint8_t* out) {
    uint32_t runColour = lastColour;
    uint8_t runIndex = lastIndex;
    uint8_t previous = transparent;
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

bool EncodeGif(const FrameRecorder& recording, int32_t scale, ByteSink& out, std::string& error,
               const EncodeProgress& progress) {
    const std::vector<RecordedFrame>& frames = recording.Frames();
    if (frames.empty() || scale < 1) {
        error = "no picture to encode";
        return false;
    }
    const int64_t width = static_cast<int64_t>(recording.Width()) * scale;
    const int64_t height = static_cast<int64_t>(recording.Height()) * scale;
    if (width > 0xFFFF || height > 0xFFFF) {
        error = "a GIF is at most 65535 pixels a side";
        return false;
    }
    Palette palette(recording.Colours());
    const std::vector<uint32_t>& colours = palette.Colours();
    const int bits = TableBits(colours.size());
    const auto transparent = static_cast<uint8_t>(colours.size());
    const int codeSize = std::max(bits, 2);
    const auto failed = [&error] {
        error = "the output failed";
        return false;
    };

    std::vector<uint8_t> bytes = Preamble(static_cast<int32_t>(width), static_cast<int32_t>(height), colours, bits);
    if (!out.Write(bytes.data(), bytes.size())) return failed();

    uint64_t rowsInAll = 0;
    for (const RecordedFrame& frame : frames)
        rowsInAll += static_cast<uint64_t>(frame.Area.Height) * static_cast<uint64_t>(scale);
    uint64_t rowsDone = 0;

    LzwEncoder lzw(codeSize);
    std::vector<uint8_t> compressed;
    // One row of indices at scale 1, and the same row widened when scale is above 1.
    std::vector<uint8_t> indices;
    std::vector<uint8_t> wide;
    uint32_t lastColour = 0;
    uint8_t lastIndex = palette.IndexOf(lastColour);
    for (size_t f = 0; f < frames.size(); ++f) {
        const RecordedFrame& frame = frames[f];
        compressed = FrameHeader(frame, scale, f == 0, transparent, codeSize);
        lzw.Start(compressed);
        const PixelRect& a = frame.Area;
        const auto frameWidth = static_cast<size_t>(a.Width);
        indices.resize(frameWidth);
        wide.resize(frameWidth * static_cast<size_t>(scale));
        const uint8_t* const line = scale == 1 ? indices.data() : wide.data();
        for (int32_t y = 0; y < a.Height; ++y) {
            const uint32_t* source = &frame.Pixels[static_cast<size_t>(y) * frameWidth];
            IndexRow(source, frameWidth, transparent, palette, lastColour, lastIndex, indices.data());
            if (scale > 1) {
                uint8_t* to = wide.data();
                for (size_t x = 0; x < frameWidth; ++x, to += scale)
                    std::memset(to, indices[x], static_cast<size_t>(scale));
            }
            for (int32_t k = 0; k < scale; ++k) lzw.Put(line, wide.size());
            if (lzw.CompleteBytes() >= HandOnBytes) {
                if (!out.Write(compressed.data(), lzw.CompleteBytes())) return failed();
                lzw.DropComplete();
            }
            rowsDone += static_cast<uint64_t>(scale);
            if (progress) progress(rowsDone, rowsInAll);
        }
        lzw.Finish();
        if (!out.Write(compressed.data(), compressed.size())) return failed();
    }
    const uint8_t trailer = 0x3B;
    if (!out.Write(&trailer, 1)) return failed();
    return true;
}

bool EncodeGif(const FrameRecorder& recording, int32_t scale, FileBytes& bytes, std::string& error) {
    bytes.clear();
    bytes.reserve(1 << 16);  // a short chain's whole file, so it is seldom copied as it grows
    MemorySink sink(bytes);
    return EncodeGif(recording, scale, sink, error);
}
