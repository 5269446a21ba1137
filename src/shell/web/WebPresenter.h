// Puts the back buffer into the page's canvas (putImageData), each pixel a Scale x Scale
// block, so that the canvas holds exactly the window's picture; the page shows it at one
// canvas pixel per CSS pixel, without smoothing.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/PresentedPicture.h"
#include "shell/Surface.h"

class WebPresenter {
  public:
    // The picture is skipped when it equals the last one shown, which keeps an idle editor
    // nearly free. True when something was shown.
    bool Present(const Surface& backBuffer, int32_t scale);

  private:
    PresentedPicture Last;
    std::vector<uint8_t> Pixels;  // RGBA rows, enlarged
};
