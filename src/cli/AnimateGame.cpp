#include "cli/AnimateGame.h"

#include <algorithm>
#include <utility>

#include "cli/CliCommands.h"
#include "field/Field.h"
#include "sequence/Steps.h"
#include "picture/BitmapFile.h"
#include "shell/ExecutableFolder.h"
#include "tools/ControlPanel.h"

// The one key of the frame, and a cursor far from the window so that nothing is hovered.
class AnimateGame::Keys final : public Platform::KeySource {
  public:
    bool IsDown(int virtualKey) const override { return virtualKey != 0 && virtualKey == Down; }
    bool CursorPosition(int32_t& x, int32_t& y) const override {
        x = -100000;
        y = -100000;
        return true;
    }
    int Down = 0;
};

// Holds the one text to paste and takes nothing.
class AnimateGame::Clipboard final : public Platform::Clipboard {
  public:
    explicit Clipboard(std::string text) : Text(std::move(text)) {}
    bool PutText(const std::string&) override { return false; }
    bool GetText(std::string& text) override {
        text = Text;
        return true;
    }

  private:
    std::string Text;
};

namespace {

// The picture is not cut to any desktop.
class NoDesktop final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string&) const override { return false; }
    bool DesktopSize(int32_t&, int32_t&) const override { return false; }
};

}  // namespace

AnimateGame::AnimateGame(const Settings& settings, Surface sheet, const std::string& clipboardText)
    : Config(settings), Sheet(std::move(sheet)) {
    Config.Scale = 1;
    ComputeScreenSize(Config, NoDesktop{});
    BuildTransparencyMask(Sheet, Mask);
    BackBuffer = Surface(Config.ScreenWidth, Config.ScreenHeight);
    Background = Surface(Config.ScreenWidth, Config.ScreenHeight);
    Display = std::make_unique<Screen>(Config.CellWidth, Config.CellHeight, Config.ScreenWidth,
                                       Config.ScreenHeight, 1, BackBuffer, Sheet, Mask, Background);
    KeyState = std::make_unique<Keys>();
    PasteText = std::make_unique<Clipboard>(clipboardText);
    CreateGameSequence(Game, GameServices{Config, Input, *Display, *PasteText}, 0);
}

AnimateGame::~AnimateGame() {
    DestroyGameSequence(Game);
}

void AnimateGame::Compose(int32_t virtualKey) {
    KeyState->Down = virtualKey;
    Input.Sample(true, Config, *KeyState);
    Display->BeginFrame(true, Game.get());
    ++FrameCount;
}

void AnimateGame::Paste() {
    Compose(Config.Paste);
}

bool AnimateGame::CanResolve() const {
    return static_cast<Sequence::Game1P&>(*Game).Context().Panel->Items[PanelIndex::Auto].Enabled;
}

void AnimateGame::Step() {
    Compose(FrameCount == 1 ? Config.Auto : 0);
}

bool AnimateGame::Settled() const {
    const GameContext& context = static_cast<Sequence::Game1P&>(*Game).Context();
    return dynamic_cast<const Game::Sequence::Waiting*>(context.CurrentStep.get()) != nullptr;
}

PixelRect AnimateGame::FieldArea() const {
    const int32_t width = (Config.FieldWidth + 2) * Config.CellWidth;
    const int32_t height = (Config.FieldHeight + 3) * Config.CellHeight;
    return PixelRect{0, 0, std::min(width, BackBuffer.Width), std::min(height, BackBuffer.Height)};
}

std::optional<FrameRecorder> RecordChain(AnimateGame& game, bool fieldOnly, int32_t holdHundredths) {
    const PixelRect whole{0, 0, game.Picture().Width, game.Picture().Height};
    FrameRecorder recorder(fieldOnly ? game.FieldArea() : whole);
    game.Paste();
    recorder.Add(game.Picture(), 0);
    if (game.CanResolve()) {
        do {
            if (game.Frames() > LongestRun) return std::nullopt;
            game.Step();
            recorder.Add(game.Picture(), game.Frames() - 1);
        } while (!game.Settled());
    }
    recorder.Finish(game.Frames(), holdHundredths);
    return recorder;
}

std::unique_ptr<AnimateGame> PictureGame(const FieldOptions& options, const std::string& codeArgument,
                                         const std::string& sheetPath, std::ostream& err) {
    const std::optional<std::string_view> code = CodeOfArgument(codeArgument);
    if (!code || !DecodeArgument(options, codeArgument)) {
        err << "morv-cli: cannot decode: " << codeArgument.substr(0, 80) << '\n';
        return nullptr;
    }
    Settings settings;
    settings.KeyNames.Build();
    settings.FieldWidth = options.Width;
    settings.FieldHeight = options.Height;
    settings.Connections = options.Connections;

    // The default sheet is the one beside the program; a sheet named on the command line is
    // taken as given.
    std::string programFolder;
    if (sheetPath.empty()) ExecutableFolder(programFolder);
    const std::string shownPath = sheetPath.empty() ? settings.NuboImagePath : sheetPath;
    std::unique_ptr<Surface> sheet = LoadSurface(shownPath, programFolder);
    if (!sheet) {
        err << "morv-cli: cannot load the sprite sheet " << shownPath << '\n';
        return nullptr;
    }
    return std::make_unique<AnimateGame>(settings, std::move(*sheet), "[" + std::string(*code) + "]");
}
