// morv-cli render: the picture that the window shows in edit mode right after a paste,
// composed by the game itself on a headless screen.
#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/AnimateGame.h"
#include "cli/CliCommands.h"
#include "picture/PictureFile.h"

namespace {

// The area of the picture, at its own size.
Surface Cut(const Surface& picture, const PixelRect& area) {
    Surface out(area.Width, area.Height);
    for (int32_t y = 0; y < area.Height; ++y) {
        const uint32_t* source =
            &picture.Pixels[static_cast<size_t>(area.Y + y) * static_cast<size_t>(picture.Width) +
                            static_cast<size_t>(area.X)];
        std::copy(source, source + area.Width, &out.At(0, y));
    }
    return out;
}

}  // namespace

int RunRender(const FieldOptions& options, const std::string& text, const RenderOptions& render,
              std::ostream& err) {
    const std::unique_ptr<AnimateGame> game = PictureGame(options, text, render.Sheet, err);
    if (!game) return 1;
    game->Paste();
    const PixelRect whole{0, 0, game->Picture().Width, game->Picture().Height};
    const Surface picture = Cut(game->Picture(), render.FieldOnly ? game->FieldArea() : whole);
    PictureOutput output;
    std::string error;
    const bool bmp = PictureFormatOf(render.Output, PictureFormat::Png) == PictureFormat::Bmp;
    if (!output.Open(render.Output, error) ||
        !FinishPicture(output,
                       bmp ? EncodeBmp(picture, render.Scale, output) : EncodePng(picture, render.Scale, output),
                       error)) {
        err << "morv-cli: cannot write " << render.Output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
