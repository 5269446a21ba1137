// A picture made smaller to fit a size, for a window icon read from a file of any size: X and
// the window managers take an icon as one request, which a picture of a few thousand pixels a
// side overflows, and no desktop shows an icon larger than a few hundred.
#pragma once

#include <cstdint>

#include "shell/Surface.h"

// The largest side a window icon is given.
inline constexpr int32_t LargestIconSide = 256;

// The picture (0xAARRGGBB) itself when neither side is above largestSide; otherwise shrunk
// by the smallest whole factor that fits it, each pixel the average of its block, colours
// weighted by their alpha so that clear pixels do not darken the edges.
Surface ShrunkToFit(const Surface& picture, int32_t largestSide);
