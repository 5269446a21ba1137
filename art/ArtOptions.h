// The generator's command line.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace Art {

// Turns the command line into a filled options struct and holds the help text for it. Parsing
// overwrites just the fields named in the arguments, so the struct's initialisers act as the
// defaults. The first error ends parsing but keeps the fields already set, so check the returned
// text before using the options.
inline constexpr std::string_view ArtUsage =
    "usage: morv-art [--out DIR] [--cell-width W] [--cell-height H] [--ico FILE] [--png FILE]\n"
    "                [--preview FILE]\n"
    "Draws the default sprite sheet and the window icon into DIR (default: the current folder)\n"
    "as NuboDefault.bmp and morv-icon.bmp.\n"
    "  --cell-width, --cell-height  sheet cell size in pixels, 1 to 128 (default 16)\n"
    "  --ico FILE      also writes the icon group (48, 32 and 16 pixels) as an icon file\n"
    "  --png FILE      also writes the 48-pixel icon as a PNG picture\n"
    "  --preview FILE  also writes a mock of the main screen drawn with the sheet (BMP)\n";

struct ArtOptions {
    std::string OutFolder = ".";
    // The usage text repeats this default, so change both together.
    int32_t CellWidth = 16;   // pixels
    int32_t CellHeight = 16;  // pixels
    std::string IcoPath;      // empty: not written
    std::string PngPath;
    std::string PreviewPath;
    bool Help = false;
};

// Fills options from the arguments after the program's name; returns the first error, or
// an empty text when they were all understood.
inline std::string ParseArtOptions(int argc, const char* const* argv, ArtOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h") {
            options.Help = true;
            continue;
        }
        // Tested before the name is looked up, so an unknown option in last place is reported as a
        // missing value.
        if (i + 1 >= argc) return "missing value after " + std::string(name);
        // Takes the next argument whatever it looks like: "--ico --png a" stores "--png" as the
        // icon path, then fails on "a" for lack of a value.
        const std::string_view value = argv[++i];
        if (name == "--cell-width" || name == "--cell-height") {
            int32_t size = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
            // The end test refuses trailing text: "16px" yields 16 but stops at the "p".
            if (error != std::errc() || end != value.data() + value.size() || size < 1 || size > 128) {
                return std::string(name) + " takes a whole number from 1 to 128, not \"" +
                       std::string(value) + "\"";
            }
            (name == "--cell-width" ? options.CellWidth : options.CellHeight) = size;
        } else if (name == "--out") {
            options.OutFolder = value;
        } else if (name == "--ico") {
            options.IcoPath = value;
        } else if (name == "--png") {
            options.PngPath = value;
        } else if (name == "--preview") {
            options.PreviewPath = value;
        } else {
            return "unknown option " + std::string(name);
        }
    }
    return {};
}

}  // namespace Art
