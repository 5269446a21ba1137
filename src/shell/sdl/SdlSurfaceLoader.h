// Loads a bitmap file (the sprite sheet, the icon) into our own pixel surface.
#pragma once

#include <memory>
#include <string>

#include "shell/Surface.h"

// The largest width or height accepted, in pixels. The sheet's layout uses at most
// 7 x 22 cells of 128 pixels; a picture beyond this is refused before it is decoded,
// rather than let a bogus header claim gigabytes.
inline constexpr int32_t LargestBitmapSide = 16384;

// The file's own size, in 0x00RRGGBB; null when it cannot be opened or is no bitmap we
// can read. The path is used as read, except that '\' is taken as a folder separator where
// the system's is '/'. A relative path that cannot be opened from the current folder is
// tried once more from programFolder (which ends with its separator), so that the program
// finds its pictures wherever it is started from.
std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder);

// The path with '\' as a folder separator, in the system's own spelling.
std::string SystemPath(const std::string& path);
