// Reads a GIF back with giflib, as any viewer would: the screen, the loop, and every frame
// drawn over the frames before it.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture/PictureFile.h"
#include "shell/Surface.h"

struct DecodedGif {
    bool Read = false;
    int32_t Width = 0;
    int32_t Height = 0;
    bool LoopsForever = false;
    std::vector<Surface> Pictures;  // what is on the screen after each frame
    std::vector<int32_t> Delays;    // hundredths
    std::vector<int32_t> Lefts, Tops, Widths, Heights;
    int ColourTableSize = 0;
    int32_t TotalDelay() const {
        int32_t total = 0;
        for (const int32_t d : Delays) total += d;
        return total;
    }
};

namespace GifDecodeDetail {
struct Reader {
    const FileBytes* Bytes;
    size_t At = 0;
};
inline int Read(GifFileType* gif, GifByteType* out, int length) {
    auto& reader = *static_cast<Reader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(length), reader.Bytes->size() - reader.At);
    std::memcpy(out, reader.Bytes->data() + reader.At, n);
    reader.At += n;
    return static_cast<int>(n);
}
}  // namespace GifDecodeDetail

namespace GifDecodeDetail {
inline int Append(GifFileType* gif, const GifByteType* data, int length) {
    auto& bytes = *static_cast<FileBytes*>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    return length;
}
}  // namespace GifDecodeDetail

// The file as giflib writes again what it read of it: its screen, tables, extensions and
// images, recompressed by its own encoder. Empty when it cannot read the file.
inline FileBytes RewrittenByLibrary(const FileBytes& bytes) {
    GifDecodeDetail::Reader reader{&bytes};
    int error = 0;
    GifFileType* in = DGifOpen(&reader, GifDecodeDetail::Read, &error);
    if (in == nullptr) return {};
    FileBytes out;
    if (DGifSlurp(in) == GIF_OK) {
        GifFileType* writer = EGifOpen(&out, GifDecodeDetail::Append, &error);
        if (writer != nullptr) {
            // The writer borrows what was read, which the reader frees; EGifSpew writes it all
            // and closes the writer.
            writer->SWidth = in->SWidth;
            writer->SHeight = in->SHeight;
            writer->SColorResolution = in->SColorResolution;
            writer->SBackGroundColor = in->SBackGroundColor;
            writer->AspectByte = in->AspectByte;
            writer->SColorMap = in->SColorMap;
            writer->ImageCount = in->ImageCount;
            writer->SavedImages = in->SavedImages;
            writer->ExtensionBlockCount = in->ExtensionBlockCount;
            writer->ExtensionBlocks = in->ExtensionBlocks;
            if (EGifSpew(writer) != GIF_OK) out.clear();
        }
    }
    DGifCloseFile(in, &error);
    return out;
}

inline DecodedGif DecodeGif(const FileBytes& bytes) {
    DecodedGif result;
    GifDecodeDetail::Reader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, GifDecodeDetail::Read, &error);
    if (gif == nullptr) return result;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return result;
    }
    result.Read = true;
    result.Width = gif->SWidth;
    result.Height = gif->SHeight;
    result.ColourTableSize = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
    Surface canvas(gif->SWidth, gif->SHeight);
    Surface saved;
    bool restore = false;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                result.LoopsForever =
                    data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
            }
        }
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // A frame to be disposed of "to previous" leaves what was there before it.
        if (restore) canvas = saved;
        restore = control.DisposalMode == DISPOSE_PREVIOUS;
        if (restore) saved = canvas;
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType c = map->Colors[index];
                canvas.At(d.Left + x, d.Top + y) = Rgb(c.Red, c.Green, c.Blue);
            }
        result.Pictures.push_back(canvas);
        result.Delays.push_back(control.DelayTime);
        result.Lefts.push_back(d.Left);
        result.Tops.push_back(d.Top);
        result.Widths.push_back(d.Width);
        result.Heights.push_back(d.Height);
    }
    DGifCloseFile(gif, &error);
    return result;
}
