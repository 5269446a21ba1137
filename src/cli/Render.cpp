// morv-cli render: the picture that the window shows in edit mode right after a paste,
// composed by the game itself on a headless screen.
#include <memory>
#include <ostream>

#include "cli/AnimateGame.h"
#include "cli/CliCommands.h"
#include "picture/PictureFile.h"

namespace {

// Each pixel of the area becomes a scale x scale block, as the window shows it.
Surface Enlarged(const Surface& picture, const PixelRect& area, int32_t scale) {
    Surface out(area.Width * scale, area.Height * scale);
    for (int32_t y = 0; y < out.Height; ++y) {
        const uint32_t* source =
            &picture.Pixels[static_cast<size_t>(area.Y + y / scale) * static_cast<size_t>(picture.Width) +
                            static_cast<size_t>(area.X)];
        uint32_t* target = &out.At(0, y);
        for (int32_t x = 0; x < out.Width; ++x) target[x] = source[x / scale];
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
    const Surface picture =
        Enlarged(game->Picture(), render.FieldOnly ? game->FieldArea() : whole, render.Scale);
    std::string error;
    if (!WriteStill(picture, render.Output, error)) {
        err << "morv-cli: cannot write " << render.Output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
