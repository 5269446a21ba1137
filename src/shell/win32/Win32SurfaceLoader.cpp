// The system's own bitmap loading (LoadImageW), where the shared loader is not there.
#include "shell/win32/Win32SurfaceLoader.h"

#if !__has_include("shell/BitmapFile.h")
#include <windows.h>

#include <cstdint>
#include <fstream>

namespace {

// Runs from the last byte down, so the first byte ends up lowest: 28 00 00 00 gives 40. A count
// above 4 would push the high bytes out of the 32-bit value.
uint32_t ReadLittle(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// A header that claims more than we will decode is refused before the system decodes it.
bool HeaderAcceptable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // 26 bytes reach from the signature to the end of the height field at offset 22; a shorter
    // file fails the read and is refused.
    unsigned char header[26];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 'B' || header[1] != 'M') return false;
    if (ReadLittle(header + 14, 4) < 40) return true;  // the old header's 16-bit sizes
    const auto width = static_cast<int32_t>(ReadLittle(header + 18, 4));
    const auto height = static_cast<int32_t>(ReadLittle(header + 22, 4));
    // Widened to 64 bits before the sign is turned, because the negative of the lowest int32_t
    // does not fit in 32 bits. A negative height is legal: it marks rows stored top first.
    const int64_t w = width < 0 ? -static_cast<int64_t>(width) : width;
    const int64_t h = height < 0 ? -static_cast<int64_t>(height) : height;
    return w > 0 && h > 0 && w <= LargestBitmapSide && h <= LargestBitmapSide;
}

std::unique_ptr<Surface> Decode(const std::string& path) {
    if (!HeaderAcceptable(path)) return nullptr;
    // With length -1 the count includes the terminating null, so even a one-character path gives 2
    // and zero can only mean failure.
    const int count = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (count <= 0) return nullptr;
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), count);
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return nullptr;
    BITMAP facts{};
    std::unique_ptr<Surface> surface;
    if (GetObjectW(bitmap, sizeof facts, &facts) != 0 && facts.bmWidth > 0 && facts.bmHeight > 0) {
        surface = std::make_unique<Surface>(facts.bmWidth, facts.bmHeight);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = facts.bmWidth;
        // The negative height asks for the top row first. At 32 bits a row needs no padding, so
        // GetDIBits can write straight into Pixels.
        format.bmiHeader.biHeight = -facts.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        HDC dc = GetDC(nullptr);
        const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(facts.bmHeight), surface->Pixels.data(),
                                   &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        // A partial copy counts as a failure; the bitmap handle is still released below.
        if (rows != facts.bmHeight) surface.reset();
    }
    DeleteObject(bitmap);
    if (surface != nullptr) {
        // BI_RGB gives the fourth byte no meaning, so it is cleared to keep each pixel in the form
        // 0x00RRGGBB.
        for (uint32_t& pixel : surface->Pixels) pixel &= 0x00FFFFFFu;
    }
    return surface;
}

// A drive prefix rules a path out even without a separator after it, as in "C:a.bmp", since a
// folder put before it would make no valid path.
bool IsRelative(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    return !(path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::unique_ptr<Surface> LoadSurface(const std::string& path, const std::string& programFolder) {
    if (path.empty()) return nullptr;
    // The stream only tests whether the file opens. One that opens but does not decode gives null,
    // without a second try in programFolder.
    if (std::ifstream(path, std::ios::binary)) return Decode(path);
    if (IsRelative(path) && !programFolder.empty()) return Decode(programFolder + path);
    return nullptr;
}
#endif
