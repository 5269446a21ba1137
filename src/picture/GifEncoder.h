// Encodes recorded frames as an animated GIF that loops forever: one global colour table
// from the frames' colours (exact up to 255 of them), each frame its changed rectangle drawn
// over the frames before it, with its unchanged pixels transparent. The container is written
// here and the pixels compressed by LzwEncoder, so no GIF library is needed; the file comes
// out byte for byte as the GIF library writes the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/FrameRecorder.h"
#include "picture/PictureFile.h"

// scale: each pixel becomes a scale x scale block (1 or more), enlarged a row at a time as
// it is compressed. False, with a reason, when there is no frame or the sink fails.
bool EncodeGif(const FrameRecorder& recording, int32_t scale, ByteSink& out, std::string& error,
               const EncodeProgress& progress = {});
bool EncodeGif(const FrameRecorder& recording, int32_t scale, FileBytes& bytes, std::string& error);
