/*
 * Chooses a picture's format from its file name and sees written pictures through to their place.
 * Both writers follow one order on a PictureOutput: Open, then the bytes, then Commit or Discard.
 * WriteStill opens the target before it encodes, so a target that is refused costs no encoding.
 */
#include "picture/PictureFile.h"

#include <algorithm>
#include <cctype>

PictureFormat PictureFormatOf(const std::string& path, PictureFormat fallback) {
    if (path == "-") return fallback;
    const size_t slash = path.find_last_of("/\\");
    // The folders go first, so that a dot in them is not taken for an extension: "v1.2/cat" gives
    // the fallback, while "cat." has an empty extension and gives Unknown.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // ".png" alone is a hidden file's name, not an extension.
    if (dot == std::string::npos || dot == 0) return fallback;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return PictureFormat::Png;
    if (extension == "bmp") return PictureFormat::Bmp;
    if (extension == "gif") return PictureFormat::Gif;
    return PictureFormat::Unknown;
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return "PNG";
        case PictureFormat::Bmp: return "BMP";
        case PictureFormat::Gif: return "GIF";
        case PictureFormat::Unknown: break;
    }
    return "an unknown format";
}

bool FinishPicture(PictureOutput& output, bool encoded, std::string& error) {
    // A failed write says why itself; an encoder that gave up leaves no half a picture.
    if (encoded || output.Failed()) return output.Commit(error);
    output.Discard();
    error = "the picture could not be encoded";
    return false;
}

bool WriteFileReplacing(const std::string& path, const FileBytes& bytes, std::string& error) {
    PictureOutput output;
    if (!output.Open(path, error)) return false;
    // The result can be ignored because the output remembers a failed write, and Commit then
    // returns false with the reason.
    output.Write(bytes.data(), bytes.size());
    return output.Commit(error);
}

bool WriteStill(const Surface& picture, const std::string& path, std::string& error) {
    PictureOutput output;
    if (!output.Open(path, error)) return false;
    // Every name that does not ask for BMP gets PNG data, even one ending in ".gif" or an unknown
    // extension.
    const bool encoded = PictureFormatOf(path, PictureFormat::Png) == PictureFormat::Bmp
                             ? EncodeBmp(picture, 1, output)
                             : EncodePng(picture, 1, output);
    return FinishPicture(output, encoded, error);
}
