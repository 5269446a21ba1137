// morv-cli render: the picture that the window shows in edit mode right after a paste,
// composed by the game itself on a headless screen.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>

#include "cli/CliCommands.h"
#include "config/Settings.h"
#include "sequence/GameContext.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/sdl/SdlSurfaceLoader.h"
#include "shell/sdl/SdlSystemInfo.h"
#include "tools/ControlPanel.h"
#include "tools/FieldCode.h"

namespace {

// A clipboard that holds the one text to paste and takes nothing.
class PasteOnlyClipboard final : public Platform::Clipboard {
  public:
    explicit PasteOnlyClipboard(std::string text) : Text(std::move(text)) {}
    bool PutText(const std::string&) override { return false; }
    bool GetText(std::string& text) override {
        text = Text;
        return true;
    }

  private:
    std::string Text;
};

// The picture is not cut to any desktop.
class NoDesktopLimit final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string&) const override { return false; }
    bool DesktopSize(int32_t&, int32_t&) const override { return false; }
};

bool EndsWithBmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".bmp";
}

// Each pixel becomes a scale x scale block, as the window shows it.
Surface Enlarged(const Surface& picture, int32_t scale) {
    Surface out(picture.Width * scale, picture.Height * scale);
    for (int32_t y = 0; y < out.Height; ++y) {
        const uint32_t* source =
            &picture.Pixels[static_cast<size_t>(y / scale) * static_cast<size_t>(picture.Width)];
        uint32_t* target = &out.Pixels[static_cast<size_t>(y) * static_cast<size_t>(out.Width)];
        for (int32_t x = 0; x < out.Width; ++x) target[x] = source[x / scale];
    }
    return out;
}

bool WritePicture(Surface& picture, const std::string& path, std::string& error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.Pixels.data(), picture.Width, picture.Height, 32, picture.Width * 4, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    const int result =
        EndsWithBmp(path) ? SDL_SaveBMP(surface, path.c_str()) : IMG_SavePNG(surface, path.c_str());
    if (result != 0) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return result == 0;
}

}  // namespace

int RunRender(const FieldOptions& options, const std::string& text, const RenderOptions& render,
              std::ostream& err) {
    const std::optional<std::string_view> code = CodeOfArgument(text);
    if (!code || !DecodeArgument(options, text)) {
        err << "morv-cli: cannot decode: " << text.substr(0, 80) << '\n';
        return 1;
    }

    Settings settings;
    settings.KeyNames.Build();
    settings.FieldWidth = options.Width;
    settings.FieldHeight = options.Height;
    settings.Connections = options.Connections;
    ComputeScreenSize(settings, NoDesktopLimit{});

    // The default sheet is the one beside the program; a sheet named on the command line is
    // taken as given.
    std::string programFolder;
    SdlSystemInfo{}.ProgramFolder(programFolder);
    const std::string sheetPath = render.Sheet.empty() ? settings.NuboImagePath : render.Sheet;
    std::unique_ptr<Surface> sheet =
        LoadSurface(sheetPath, render.Sheet.empty() ? programFolder : std::string());
    if (!sheet) {
        err << "morv-cli: cannot load the sprite sheet " << sheetPath << '\n';
        return 1;
    }
    Surface mask;
    BuildTransparencyMask(*sheet, mask);
    Surface backBuffer(settings.ScreenWidth, settings.ScreenHeight);
    Surface background(settings.ScreenWidth, settings.ScreenHeight);
    Screen screen(settings.CellWidth, settings.CellHeight, settings.ScreenWidth, settings.ScreenHeight, 1,
                  backBuffer, *sheet, mask, background);
    InputState input(1);
    std::string clipboardText(1, '[');
    clipboardText.append(*code);
    clipboardText.push_back(']');
    PasteOnlyClipboard clipboard(clipboardText);

    Sequence::Game1P game(GameServices{settings, input, screen, clipboard}, 0);
    GameContext& context = game.Context();
    // What the Waiting step does for PASTE; the frame that follows draws it.
    PasteFieldCode(*context.Record, *context.GameField, clipboard);
    RefreshButtons(context, true);
    screen.BeginFrame(true, &game);

    Surface picture = render.Scale == 1 ? backBuffer : Enlarged(backBuffer, render.Scale);
    std::string error;
    if (!WritePicture(picture, render.Output, error)) {
        err << "morv-cli: cannot write " << render.Output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
