/*
 * Compares each picture with the one kept and copies it only on a difference.
 */
#include "shell/PresentedPicture.h"

#include <cstring>

bool PresentedPicture::Take(const Surface& picture, int32_t scale) {
    // Sizes are compared first, so memcmp stays inside both buffers.
    const bool same = Pixels.size() == picture.Pixels.size() && scale == LastScale &&
                      (Pixels.empty() || std::memcmp(Pixels.data(), picture.Pixels.data(),
                                                     Pixels.size() * sizeof(uint32_t)) == 0);
    if (same) return false;
    Pixels = picture.Pixels;
    LastScale = scale;
    return true;
}
