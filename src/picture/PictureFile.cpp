#include "picture/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "config/FileAccess.h"

// The implementation lives here and nowhere else; the header is Debian's.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto& bytes = *static_cast<FileBytes*>(context);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

// R, G, B bytes per pixel, row by row from the top.
std::vector<uint8_t> RgbBytes(const Surface& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.Pixels.size() * 3);
    for (const uint32_t pixel : picture.Pixels) {
        rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<uint8_t>(pixel));
    }
    return rgb;
}

std::string ErrorText(int code) {
    return std::generic_category().message(code);
}

// A name beside the target that no other writer uses at the same time.
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device entropy;
    const unsigned long tag = (static_cast<unsigned long>(entropy()) << 8) ^
#ifndef _WIN32
                              static_cast<unsigned long>(getpid());
#else
                              0ul;
#endif
    fs::path name = target;
    name += ".part" + std::to_string(tag);
    return name;
}

}  // namespace

StillFormat StillFormatOf(const std::string& path) {
    if (path.size() < 4) return StillFormat::Png;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".bmp" ? StillFormat::Bmp : StillFormat::Png;
}

bool EncodePng(const Surface& picture, FileBytes& bytes) {
    if (picture.Empty()) return false;
    const std::vector<uint8_t> rgb = RgbBytes(picture);
    bytes.clear();
    return stbi_write_png_to_func(AppendBytes, &bytes, picture.Width, picture.Height, 3, rgb.data(),
                                  picture.Width * 3) != 0 &&
           !bytes.empty();
}

bool EncodeBmp(const Surface& picture, FileBytes& bytes) {
    if (picture.Empty()) return false;
    const std::vector<uint8_t> rgb = RgbBytes(picture);
    bytes.clear();
    return stbi_write_bmp_to_func(AppendBytes, &bytes, picture.Width, picture.Height, 3, rgb.data()) != 0 &&
           !bytes.empty();
}

bool WriteFileReplacing(const std::string& path, const FileBytes& bytes, std::string& error) {
    std::error_code code;
    fs::path target = FilePath(path);
    if (target.empty()) {
        error = "no file name";
        return false;
    }
    // Through links to the file itself, so that the link stays a link.
    if (fs::is_symlink(fs::symlink_status(target, code))) {
        const fs::path resolved = fs::weakly_canonical(target, code);
        if (!code) target = resolved;
    }
    const fs::file_status status = fs::status(target, code);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
        return false;
    }

    const fs::path temporary = TemporaryBeside(target);
#ifndef _WIN32
    // "x": never open a file that is already there, whoever made it.
    std::FILE* file = OpenFile(temporary, "wbx");
#else
    std::FILE* file = OpenFile(temporary, "wb");
#endif
    if (file == nullptr) {
        error = ErrorText(errno);
        return false;
    }
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int failure = written ? 0 : errno;
    if (std::fflush(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written) {
        fs::rename(temporary, target, code);
        if (!code) return true;
        failure = code.value();
    }
    fs::remove(temporary, code);
    error = ErrorText(failure != 0 ? failure : EIO);
    return false;
}

bool WriteStill(const Surface& picture, const std::string& path, std::string& error) {
    FileBytes bytes;
    const bool encoded =
        StillFormatOf(path) == StillFormat::Bmp ? EncodeBmp(picture, bytes) : EncodePng(picture, bytes);
    if (!encoded) {
        error = "the picture could not be encoded";
        return false;
    }
    return WriteFileReplacing(path, bytes, error);
}
