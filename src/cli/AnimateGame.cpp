#include "cli/AnimateGame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include "cli/CliCommands.h"
#include "field/Field.h"
#include "sequence/Steps.h"
#include "picture/BitmapFile.h"
#include "shell/ExecutableFolder.h"
#include "tools/ControlPanel.h"

// The keys of the frame, and a cursor far from the window so that nothing is hovered.
class AnimateGame::Keys final : public Platform::KeySource {
  public:
    // Code 0 never counts as down, even if a caller's list holds it.
    bool IsDown(int virtualKey) const override {
        return virtualKey != 0 && std::find(Down.begin(), Down.end(), virtualKey) != Down.end();
    }
    bool CursorPosition(int32_t& x, int32_t& y) const override {
        x = -100000;
        y = -100000;
        return true;
    }
    std::vector<int32_t> Down;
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
    : Setup(settings), Sheet(std::move(sheet)) {
    // Setup is a copy, so the caller's settings keep their scale. Pictures are composed at scale 1
    // here; RunAnimate passes its own scale to the GIF encoder.
    Setup.Scale = 1;
    ComputeScreenSize(Setup, NoDesktop{});
    // Reads the member, because the parameter has been moved from by now.
    BuildTransparencyMask(Sheet, Mask);
    BackBuffer = Surface(Setup.ScreenWidth, Setup.ScreenHeight);
    Background = Surface(Setup.ScreenWidth, Setup.ScreenHeight);
    Display = std::make_unique<Screen>(Setup.CellWidth, Setup.CellHeight, Setup.ScreenWidth,
                                       Setup.ScreenHeight, 1, BackBuffer, Sheet, Mask, Background);
    KeyState = std::make_unique<Keys>();
    PasteText = std::make_unique<Clipboard>(clipboardText);
    // Comes last, as the sequence is handed the settings, screen and clipboard set up above.
    CreateGameSequence(Game, GameServices{Setup, Input, *Display, *PasteText}, 0);
}

AnimateGame::~AnimateGame() {
    // Members are destroyed only after this body, so the services handed to the sequence still
    // exist while it is taken down.
    DestroyGameSequence(Game);
}

// The keys are sampled before the frame runs, so they act in this very frame. The list replaces
// the last one: a key that should stay held must be passed again on each call. The count goes up
// at the end, so the latest frame's index is Frames() - 1.
void AnimateGame::Compose(const std::vector<int32_t>& keys) {
    KeyState->Down = keys;
    Input.Sample(true, Setup, *KeyState);
    Display->BeginFrame(true, Game.get());
    ++FrameCount;
}

void AnimateGame::Paste() {
    Compose({Setup.Paste});
}

void AnimateGame::StepWith(const std::vector<int32_t>& keys) {
    Compose(keys);
}

// Gives write access although the method is const; RecordPlacements changes the pairs to be dealt
// through it. The cast is unchecked, so the sequence must be a Game1P.
GameContext& AnimateGame::Context() const {
    return static_cast<Sequence::Game1P&>(*Game).Context();
}

bool AnimateGame::CanResolve() const {
    return static_cast<Sequence::Game1P&>(*Game).Context().Panel->Items[PanelIndex::Auto].Enabled;
}

// A count of 1 means that Paste alone has run. AUTO is thus held for the second frame and released
// from the third on; if StepWith made the second frame, Step would never press it.
void AnimateGame::Step() {
    Compose(FrameCount == 1 ? std::vector<int32_t>{Setup.Auto} : std::vector<int32_t>{});
}

// Looks only at the type of the current step, not at whether a run was started, so the answer
// means something only after a Step.
bool AnimateGame::Settled() const {
    const GameContext& context = static_cast<Sequence::Game1P&>(*Game).Context();
    return dynamic_cast<const Game::Sequence::Waiting*>(context.CurrentStep.get()) != nullptr;
}

// A field of 6 x 12 with cells of 32 x 32 gives 8 x 15 cells, that is 256 x 480 pixels, if the
// buffer is that large.
PixelRect AnimateGame::FieldArea() const {
    const int32_t width = (Setup.FieldWidth + 2) * Setup.CellWidth;
    const int32_t height = (Setup.FieldHeight + 3) * Setup.CellHeight;
    return PixelRect{0, 0, std::min(width, BackBuffer.Width), std::min(height, BackBuffer.Height)};
}

// With a field 6 wide and cells of 32 x 32, the area starts at x = 352, y = 96 and is at most 256
// x 32. In a buffer only 300 wide, x is pulled back to 300 and the width becomes 0 instead of
// negative.
PixelRect AnimateGame::CounterArea() const {
    const int32_t x = (Setup.FieldWidth + 5) * Setup.CellWidth;
    const int32_t y = 3 * Setup.CellHeight;
    const int32_t width = std::max(0, std::min(8 * Setup.CellWidth, BackBuffer.Width - x));
    const int32_t height = std::max(0, std::min(Setup.CellHeight, BackBuffer.Height - y));
    return PixelRect{std::min(x, BackBuffer.Width), std::min(y, BackBuffer.Height), width, height};
}

namespace {

// Clips against the right and bottom edges of the target only. The area must lie inside the
// source, and x and y must not be negative or beyond the target's width.
void CopyArea(const Surface& from, const PixelRect& area, Surface& to, int32_t x, int32_t y) {
    for (int32_t row = 0; row < area.Height && y + row < to.Height; ++row) {
        const uint32_t* source = &from.Pixels[static_cast<size_t>(area.Y + row) * static_cast<size_t>(from.Width) +
                                              static_cast<size_t>(area.X)];
        const int32_t width = std::min(area.Width, to.Width - x);
        std::copy(source, source + width, &to.At(x, y + row));
    }
}

}  // namespace

Surface AnimateGame::CaptionedField() const {
    const PixelRect field = FieldArea();
    const PixelRect counters = CounterArea();
    const int32_t width = std::max(field.Width, counters.Width);
    const int32_t height = field.Height + Setup.CellHeight;
    // The background tile goes on under the field as it would in a taller window.
    const int32_t tileWidth = std::min(Setup.CellWidth, Background.Width);
    // Cut to the background so that the tile never reads past it.
    const int32_t tileHeight = std::min(Setup.CellHeight, Background.Height);
    Surface out(width, height);
    // Fills everything first, so what the two copies leave uncovered, such as the space beside the
    // narrower one, shows background. With a 32 x 32 tile, pixel (40, 70) takes the tile's (8, 6).
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) out.At(x, y) = Background.At(x % tileWidth, y % tileHeight);
    CopyArea(BackBuffer, field, out, 0, 0);
    CopyArea(BackBuffer, counters, out, 0, field.Height);
    return out;
}

// Caption counts only together with FieldOnly; alone it is ignored and the whole picture is
// returned. The result is a copy, which later frames do not change.
Surface KeptPicture(const AnimateGame& game, const ChainPictures& how) {
    if (how.FieldOnly && how.Caption) return game.CaptionedField();
    const Surface& picture = game.Picture();
    if (!how.FieldOnly) return picture;
    const PixelRect area = game.FieldArea();
    Surface out(area.Width, area.Height);
    CopyArea(picture, area, out, 0, 0);
    return out;
}

namespace {

// Must choose the same part as KeptPicture, but as an area of the surface that Add passes on. The
// captioned surface has to be composed before this is called, which the order of ChainRecorder's
// members ensures.
PixelRect KeptArea(const AnimateGame& game, const ChainPictures& how, const Surface& captioned) {
    if (how.FieldOnly && how.Caption) return PixelRect{0, 0, captioned.Width, captioned.Height};
    if (how.FieldOnly) return game.FieldArea();
    return PixelRect{0, 0, game.Picture().Width, game.Picture().Height};
}

}  // namespace

// The other pictures are cut from the back buffer by the recorder itself.
ChainRecorder::ChainRecorder(const AnimateGame& game, const ChainPictures& how)
    : Game(game),
      How(how),
      Composed(how.FieldOnly && how.Caption),
      Captioned(Composed ? game.CaptionedField() : Surface()),
      Recorder(KeptArea(game, how, Captioned)) {}

// Frames() already counts the picture being added, so its zero-based index is one less: the pasted
// position is frame 0.
void ChainRecorder::Add() {
    if (Composed) Captioned = Game.CaptionedField();
    Recorder.Add(Composed ? Captioned : Game.Picture(), Game.Frames() - 1);
}

// Moves the recorder out, so neither Add nor Finish may be called afterwards.
FrameRecorder ChainRecorder::Finish(int32_t endFrame) {
    Recorder.Finish(endFrame, How.Timing);
    return std::move(Recorder);
}

std::optional<FrameRecorder> RecordChain(AnimateGame& game, const ChainPictures& how,
                                         const std::function<void(int32_t frames)>& progress) {
    game.Paste();
    ChainRecorder recorder(game, how);
    recorder.Add();
    if (game.CanResolve()) {
        // Tests for the end after stepping, because the run starts only with the first Step, which
        // presses AUTO.
        do {
            if (game.Frames() > LongestRun) return std::nullopt;
            game.Step();
            recorder.Add();
            if (progress && game.Frames() % 256 == 0) progress(game.Frames());
        } while (!game.Settled());
    }
    // The end is one past the last frame's index. A position that does not resolve ends at 1, with
    // frame 0 as its single picture.
    return recorder.Finish(game.Frames());
}

namespace {

// Why a sheet did not load, as far as its first bytes tell: another picture format is named.
std::string SheetTrouble(const std::string& path) {
    // Taking the error code keeps the file check from throwing; a failed check reads as no file.
    std::error_code code;
    const std::filesystem::path file(SystemPath(path));
    if (!std::filesystem::is_regular_file(file, code)) return ": there is no such file";
    // Zero-filled, so a file shorter than four bytes leaves zeros that match none of the formats
    // below.
    char start[4] = {};
    std::ifstream(file, std::ios::binary).read(start, sizeof start);
    const std::string_view magic(start, sizeof start);
    const char* format = magic == "\x89PNG" ? "a PNG"
                         : magic.substr(0, 3) == "GIF" ? "a GIF"
                         : magic.substr(0, 3) == "\xFF\xD8\xFF" ? "a JPEG"
                                                              : nullptr;
    if (format != nullptr) return std::string(": it is ") + format + " file, and the sheet must be a BMP file";
    return ": it is no BMP file that MORV reads";
}

}  // namespace

std::unique_ptr<AnimateGame> PictureGame(const FieldOptions& options, const std::string& codeArgument,
                                         const std::string& sheetPath, std::ostream& err) {
    const std::optional<std::string_view> code = CodeOfArgument(codeArgument);
    // Checked before anything is loaded, so that a code that does not decode ends in a message
    // instead of being pasted. The message shows its first 80 characters at most.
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
        err << "morv-cli: cannot load the sprite sheet " << shownPath << SheetTrouble(shownPath) << '\n';
        return nullptr;
    }
    // The bare code goes on the clipboard between brackets: AIAAJSYg is pasted as [AIAAJSYg].
    return std::make_unique<AnimateGame>(settings, std::move(*sheet), "[" + std::string(*code) + "]");
}
