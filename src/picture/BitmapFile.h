// Bitmap files (the sprite sheet, the icon) read into our own pixel surfaces.
#pragma once

#include <memory>
#include <string>

#include "shell/Surface.h"

// The file's own size, in 0x00RRGGBB; null when it cannot be opened, is not a regular file,
// or is no bitmap we read (see ReadBitmap). Opening never waits: a FIFO or a device is
// refused without being read. The path is used as read, except that '\' is taken as a
// folder separator where the system's is '/'. A relative path that cannot be opened from the
// current folder is tried once more from programFolder (which ends with its separator), so
// that the program finds its pictures wherever it is started from.
std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder);

// As LoadSurface, with pixels in 0xAARRGGBB: the file's alpha where it has one, else opaque.
std::unique_ptr<Surface> LoadSurfaceWithAlpha(const std::string& path, const std::string& programFolder);

// The path with '\' as a folder separator, in the system's own spelling.
std::string SystemPath(const std::string& path);
