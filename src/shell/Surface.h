// Our own 32-bit pixel surface: 0x00RRGGBB, row by row. The back buffer, the sprite sheet,
// its mask and the background are all of this kind; SDL sees only the finished picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Surface {
    Surface() = default;
    Surface(int32_t width, int32_t height, uint32_t fill = 0)
        : Width(width),
          Height(height),
          Pixels(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0),
                 fill) {}

    uint32_t& At(int32_t x, int32_t y) {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
    uint32_t At(int32_t x, int32_t y) const {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
    bool Empty() const { return Width <= 0 || Height <= 0; }

    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels;
};

inline constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return (r << 16) | (g << 8) | b;
}
inline constexpr uint32_t TransparentColour = Rgb(255, 0, 255);
inline constexpr uint32_t White = Rgb(255, 255, 255);
inline constexpr uint32_t Black = 0;
