// Reads a PNG or BMP back with stb_image, for the tests of the files we write. Included by
// one source file per test program, which gets its own static copy of the decoder.
#pragma once

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include "picture/PictureFile.h"
#include "shell/Surface.h"

// The pixels as 0x00RRGGBB; an empty surface when the bytes are no picture stb reads.
inline Surface DecodeStill(const FileBytes& bytes) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3);
    if (pixels == nullptr) return Surface();
    Surface picture(width, height);
    for (size_t i = 0; i < picture.Pixels.size(); ++i)
        picture.Pixels[i] = Rgb(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]);
    stbi_image_free(pixels);
    return picture;
}
