// The one seam through which MORV writes pictures: the encoders build the whole file in
// memory, and WriteFileReplacing puts it in place whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/Surface.h"

using FileBytes = std::vector<uint8_t>;

enum class StillFormat { Png, Bmp };

// BMP when the path ends in ".bmp" (any case), PNG otherwise.
StillFormat StillFormatOf(const std::string& path);

// 24-bit pictures of the surface's 0x00RRGGBB pixels. False when the encoder fails.
bool EncodePng(const Surface& picture, FileBytes& bytes);
bool EncodeBmp(const Surface& picture, FileBytes& bytes);

// Writes the bytes to a new file beside the target and renames it over the target, so that
// a failure (a full disk, a missing or unwritable folder) leaves no partial file and keeps
// what was there. A target that exists and is not a regular file (a folder, a device such
// as /dev/full, a FIFO) is refused rather than replaced; a link to a file replaces the file
// it points to. On failure, error says why in a few words.
bool WriteFileReplacing(const std::string& path, const FileBytes& bytes, std::string& error);

// Encodes by the path's extension and writes as above.
bool WriteStill(const Surface& picture, const std::string& path, std::string& error);
