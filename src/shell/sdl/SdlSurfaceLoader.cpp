/*
 * Loads a BMP file into a Surface, or returns null on failure. LoadSurface finds and opens the
 * file, and Decode checks the header, lets SDL decode and copies the pixels out. The size limit is
 * tested twice: on the header before SDL decodes, and on the decoded surface.
 */
#include "shell/sdl/SdlSurfaceLoader.h"

#include <SDL.h>

#include <cstddef>

namespace {

bool IsRelative(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    if (path[0] == '\\' || path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    return true;
#else
    return path[0] != '/';
#endif
}

// The last byte becomes the highest: 0x34, 0x12 with count 2 gives 0x1234.
Uint32 ReadLittle(const Uint8* bytes, int count) {
    Uint32 value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// Refuses a bitmap whose header claims a size we will not decode. The header of a Windows
// bitmap holds 32-bit signed width and height (a negative height means top-down rows); the
// old OS/2 header holds 16-bit sizes, which are always within bounds.
bool HeaderSizeAcceptable(SDL_RWops* file) {
    const Sint64 start = SDL_RWtell(file);
    Uint8 header[26];
    const size_t got = SDL_RWread(file, header, 1, sizeof header);
    // The decoder reads the header again, so the position must be restored.
    SDL_RWseek(file, start, RW_SEEK_SET);
    if (got < sizeof header) return true;  // too short for sizes: the decoder refuses it
    if (header[0] != 'B' || header[1] != 'M') return true;
    if (ReadLittle(header + 14, 4) < 40) return true;
    const auto width = static_cast<Sint32>(ReadLittle(header + 18, 4));
    const auto height = static_cast<Sint32>(ReadLittle(header + 22, 4));
    // Widened before negating, because the lowest 32-bit value has no positive 32-bit counterpart.
    const Sint64 w = width < 0 ? -static_cast<Sint64>(width) : width;
    const Sint64 h = height < 0 ? -static_cast<Sint64>(height) : height;
    return w <= LargestBitmapSide && h <= LargestBitmapSide;
}

// Takes over file and closes it on every path: here on refusal, otherwise through freesrc, even
// when decoding fails.
std::unique_ptr<Surface> Decode(SDL_RWops* file) {
    if (!HeaderSizeAcceptable(file)) {
        SDL_RWclose(file);
        return nullptr;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(file, /*freesrc=*/1);
    if (loaded == nullptr) return nullptr;
    SDL_Surface* converted = nullptr;
    if (loaded->w > 0 && loaded->h > 0 && loaded->w <= LargestBitmapSide && loaded->h <= LargestBitmapSide) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    }
    SDL_FreeSurface(loaded);
    if (converted == nullptr) return nullptr;

    auto surface = std::make_unique<Surface>(converted->w, converted->h);
    SDL_LockSurface(converted);
    for (int32_t y = 0; y < converted->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than four bytes per pixel.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) +
                                                          static_cast<ptrdiff_t>(y) * converted->pitch);
        uint32_t* out = &surface->At(0, y);
        // Clearing the unused top byte lets pixels compare equal to Rgb values such as
        // TransparentColour.
        for (int32_t x = 0; x < converted->w; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return surface;
}

}  // namespace

std::string SystemPath(const std::string& path) {
    std::string result = path;
#ifndef _WIN32
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
#endif
    return result;
}

std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder) {
    const std::string asRead = SystemPath(path);
    if (asRead.empty()) return nullptr;
    SDL_RWops* file = SDL_RWFromFile(asRead.c_str(), "rb");
    // A relative path is tried as given first, then under programFolder, which is joined without a
    // separator and so must end in one.
    if (file == nullptr && IsRelative(asRead) && !programFolder.empty()) {
        file = SDL_RWFromFile((programFolder + asRead).c_str(), "rb");
    }
    if (file == nullptr) return nullptr;
    return Decode(file);
}
