// The picture a presenter last handed to its window, kept so that an unchanged frame is not
// shown again (which keeps an idle editor nearly free) and so that a repaint has something
// to show.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/Surface.h"

class PresentedPicture {
  public:
    // Keeps picture's pixels and scale unless they equal those kept: true when they changed
    // (always at the first call).
    bool Take(const Surface& picture, int32_t scale);

    bool Empty() const { return Pixels.empty(); }
    // The pixels kept, rows of 0x00RRGGBB from the top; empty until the first Take.
    const std::vector<uint32_t>& Picture() const { return Pixels; }
    int32_t Scale() const { return LastScale; }

  private:
    std::vector<uint32_t> Pixels;
    int32_t LastScale = 0;
};
