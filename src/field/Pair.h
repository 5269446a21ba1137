// A pair of pieces as dealt by the pair source, and the colour order of a source.
#pragma once

#include <array>
#include <cstdint>

struct Pair {
    int32_t Pivot = 0;    // kind of the pivot piece
    int32_t Other = 0;    // kind of the other piece
    int32_t XOffset = 0;  // drawing offset in half cells, positive to the right
    int32_t YOffset = 0;  // drawing offset in half cells, positive downward
};

// Entry i is the colour index (0..4, standing for kinds 4..8) of colour slot i of a pair
// source. Only the first ColourCount entries are read.
using ColourOrder = std::array<uint8_t, 5>;
