// Loads a bitmap file (the sprite sheet) into our own pixel surface.
#pragma once

#if __has_include("shell/BitmapFile.h")
#include "shell/BitmapFile.h"
#else
#include <memory>
#include <string>

#include "shell/Surface.h"

// The largest width or height accepted, in pixels; a bigger picture is refused before it is
// decoded.
inline constexpr int32_t LargestBitmapSide = 16384;

// The file's own size, in 0x00RRGGBB; null when it cannot be opened or is no bitmap we can
// read. A relative path that cannot be opened from the current folder is tried once more
// from programFolder (which ends with its separator).
std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder);
#endif
