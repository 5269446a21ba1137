// morv-art: draws MORV's default sprite sheet and its icon. The build runs it to put
// Image/NuboDefault.bmp and Image/morv-icon.bmp beside the program; the checked-in icon
// files in resources/ come from its --ico and --png options.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "ArtOptions.h"
#include "IconArt.h"
#include "ImageFiles.h"
#include "PreviewArt.h"
#include "SheetArt.h"

namespace {

// Exit codes: 0 written, 1 a file could not be written, 2 the command line was wrong.
bool Write(const std::string& path, const Art::Bytes& bytes) {
    if (Art::WriteFile(path, bytes)) return true;
    std::fprintf(stderr, "morv-art: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Art::ArtOptions options;
    const std::string error = Art::ParseArtOptions(argc, argv, options);
    if (!error.empty()) {
        std::fprintf(stderr, "morv-art: %s\n%.*s", error.c_str(), static_cast<int>(Art::ArtUsage.size()),
                     Art::ArtUsage.data());
        return 2;
    }
    if (options.Help) {
        std::fwrite(Art::ArtUsage.data(), 1, Art::ArtUsage.size(), stdout);
        return 0;
    }

    std::error_code ignored;
    std::filesystem::create_directories(options.OutFolder, ignored);
    const std::filesystem::path folder(options.OutFolder);
    const Surface sheet = Art::DrawSheet(options.CellWidth, options.CellHeight);
    bool written = Write((folder / "NuboDefault.bmp").string(), Art::EncodeBmp24(sheet));
    written = Write((folder / "morv-icon.bmp").string(), Art::EncodeBmp32(Art::DrawIcon(48))) && written;
    if (!options.IcoPath.empty()) {
        const Art::Bytes ico = Art::EncodeIco({Art::DrawIcon(48), Art::DrawIcon(32), Art::DrawIcon(16)});
        written = Write(options.IcoPath, ico) && written;
    }
    if (!options.PngPath.empty())
        written = Write(options.PngPath, Art::EncodePng(Art::DrawIcon(48))) && written;
    if (!options.PreviewPath.empty()) {
        const Surface preview = Art::ComposePreview(sheet, options.CellWidth, options.CellHeight);
        written = Write(options.PreviewPath, Art::EncodeBmp24(preview)) && written;
    }
    return written ? 0 : 1;
}
