#include "shell/web/WebApp.h"

#include <emscripten.h>

#include <exception>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "field/Field.h"
#include "field/PairSource.h"
#include "sequence/GameContext.h"
#include "sequence/Steps.h"
#include "shell/ErrorText.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/web/ShareLink.h"
#include "study/StudyKeys.h"
#include "study/StudyRoom.h"
#include "tools/ControlPanel.h"
#include "tools/FieldCode.h"
#include "tools/History.h"

// clang-format off
EM_JS(int, MorvPageInFront, (), {
    return document.visibilityState === 'visible' && document.hasFocus() ? 1 : 0;
});
EM_JS(void, MorvKeepFile, (const char* path), { Module.morvKeepFile(UTF8ToString(path)); });
EM_JS(void, MorvOfferDownload, (const char* path), { Module.morvOfferDownload(UTF8ToString(path)); });
EM_JS(void, MorvCanvasReady, (int width, int height, int minimumWidth), {
    Module.morvCanvasReady(width, height, minimumWidth);
});
// clang-format on

namespace {

// The longest wait between two animation frames that the loop makes up for, in ms: four
// frames, a display of 15 Hz. A longer one (a page in the background, a stall) is the
// desktop loop's stall: its next frame is late and the schedule restarts from it.
constexpr uint32_t LongestMadeUpWait = 67;

// Hands a fixed text to one paste.
class TextClipboard final : public Platform::Clipboard {
  public:
    explicit TextClipboard(std::string text) : Text(std::move(text)) {}
    bool PutText(const std::string&) override { return false; }
    bool GetText(std::string& text) override {
        text = Text;
        return !Text.empty();
    }

  private:
    std::string Text;
};

GameContext* ContextOf(Sequence::Child* game) {
    auto* const game1P = dynamic_cast<Sequence::Game1P*>(game);
    return game1P != nullptr ? &game1P->Context() : nullptr;
}

bool BoundToAnAction(const Settings& config, int virtualKey) {
    for (const int32_t bound : {config.Up, config.Down, config.Left, config.Right, config.RotateL, config.RotateR,
                                config.Start, config.Reset, config.Step, config.Auto, config.Undo, config.Redo,
                                config.Copy, config.Paste})
        if (bound == virtualKey) return true;
    return false;
}

}  // namespace

WebApp::WebApp() : Core(ShellServices{System, Messages, Clock}) {}

WebApp::~WebApp() {
    Loop.reset();
    Core.Discard();
}

bool WebApp::Start(const std::string& link) {
    Core.LoadConfig();
    const Settings& config = *Core.Config;
    bool created = false;
    const char* error = nullptr;
    try {
        created = Core.CreateScreen(Core.ProgramFolder());
        if (created) {
            Presenter = std::make_unique<WebPresenter>();
            Core.CreateGame(Clipboard);
        }
    } catch (const std::exception&) {
        error = ErrorText(std::current_exception());
    }
    if (error != nullptr) {
        Messages.ShowError(error);
        Destroy();
        return false;
    }
    if (!created) {  // the sheet failed: reported and saved already
        MorvKeepFile("Setting.ini");
        return false;
    }
    const int32_t scale = config.Scale;
    // The window's narrowest width: the field with its walls.
    MorvCanvasReady(config.ScreenWidth * scale, config.ScreenHeight * scale,
                    (config.FieldWidth + 4) * config.CellWidth * scale);
    Loop = std::make_unique<FrameLoop>(Clock, *this, config.RunsBackground);
    PasteLink(link);
    return true;
}

void WebApp::AnimationFrame(double milliseconds) {
    if (Loop == nullptr) return;
    const uint32_t now = Clock.At(milliseconds);
    const char* error = nullptr;
    try {
        // The desktop's loop looks at the clock every millisecond; a page is woken once per
        // display frame. So the passes of the milliseconds since the last animation frame
        // run now, each at its own time: every frame runs when it was due, with the input
        // as it stands, at any display rate.
        const uint32_t waited = now - Clock.Milliseconds();
        if (Loop->FramesRun == 0 || waited > LongestMadeUpWait) {
            Clock.Set(now);
            Loop->Pass();
        } else {
            for (uint32_t i = 1; i <= waited; ++i) {
                Clock.Set(Clock.Milliseconds() + 1);
                Loop->Pass();
            }
        }
        if (Composed) Presenter->Present(*Core.BackBuffer, Core.Display->Scale);
        Composed = false;
        // A page's files live in its memory: what F5 or F6 wrote is handed to the browser as
        // a download.
        const auto* const study = dynamic_cast<const StudyRoom*>(Core.Study.get());
        if (study != nullptr && study->LastExport != Offered) {
            Offered = study->LastExport;
            if (!Offered.empty()) MorvOfferDownload(Offered.c_str());
        }
    } catch (const std::exception&) {
        error = ErrorText(std::current_exception());
    }
    if (error != nullptr) {
        Messages.ShowError(error);
        Destroy();
    }
}

bool WebApp::InFront() {
    return MorvPageInFront() != 0;
}

void WebApp::RunFrame(bool drawn, bool inFront) {
    Core.Input->Sample(inFront, *Core.Config, Keys);
    Keys.Sampled();
    Core.Display->BeginFrame(drawn, Core.Game.get());
    Composed = true;
    ++FramesRun;
}

void WebApp::Save() {
    if (Core.Config == nullptr) return;
    SaveSettings(*Core.Config);
    MorvKeepFile("Setting.ini");
}

void WebApp::Destroy() {
    const bool hadSettings = Core.Config != nullptr;
    Loop.reset();
    Core.Release();
    Presenter.reset();
    if (hadSettings) MorvKeepFile("Setting.ini");
}

bool WebApp::PasteLink(const std::string& link) {
    GameContext* const context = ContextOf(Core.Game.get());
    const std::string text = PasteTextOfLink(link);
    if (context == nullptr || text.empty()) return false;
    if (dynamic_cast<Game::Sequence::Waiting*>(context->CurrentStep.get()) == nullptr) return false;
    // The paste key in the next frame, with the link's share text as the clipboard's: the
    // game pastes it as its PASTE does, the coming pairs of the text included.
    Clipboard.Take(text);
    if (PasteKey() != 0) {
        Keys.Tap(PasteKey());
        return true;
    }
    // No key is bound to PASTE: the field alone, as a paste of the code does it.
    TextClipboard clipboard(text);
    const bool pasted = PasteFieldCode(*context->Record, *context->GameField, clipboard);
    RefreshButtons(*context, true);
    return pasted;
}

std::string WebApp::CurrentCode() const {
    const GameContext* const context = ContextOf(Core.Game.get());
    if (context == nullptr) return {};
    std::string code;
    EncodeFieldCode(GridOfField(*context->GameField), code);
    return code;
}

std::string WebApp::CurrentLink(const std::string& address) const {
    const GameContext* const context = ContextOf(Core.Game.get());
    if (context == nullptr) return {};
    const PairSource& source = *context->GameField->Source;
    const size_t shown = context->Panel->NextShown ? source.Queue.size() : 2;
    std::vector<ShareText::PairKinds> pairs;
    for (size_t i = 0; i < shown && source.Queue[i] != nullptr; ++i)
        pairs.push_back({source.Queue[i]->Pivot, source.Queue[i]->Other});
    return LinkOfCode(address, CurrentCode(), pairs);
}

std::string WebApp::SettingsText() const {
    SettingsFile file;
    const std::string path = std::string(WebFolder) + "Setting.ini";
    file.Load(path);
    if (Core.Config != nullptr) WriteSettings(*Core.Config, file);
    return file.Text();
}

void WebApp::ApplySettings(const std::string& text) {
    const std::string code = CurrentCode();
    Destroy();
    SettingsFile file;
    file.SetText(text);
    file.Save(std::string(WebFolder) + "Setting.ini");
    MorvKeepFile("Setting.ini");
    Start(code.empty() ? std::string() : "#" + code);
}

void WebApp::UseSheet(const std::string& path) {
    SettingsFile file;
    file.SetText(SettingsText());
    file.Write("Image", "NuboImagePath", path);
    ApplySettings(file.Text());
}

std::string WebApp::StateText() const {
    const GameContext* const context = ContextOf(Core.Game.get());
    if (context == nullptr) return "{}";
    const Field& field = *context->GameField;
    const bool editing = dynamic_cast<Game::Sequence::Waiting*>(context->CurrentStep.get()) != nullptr;
    return "{\"chain\":" + std::to_string(field.Chain) + ",\"score\":" + std::to_string(field.Score) +
           ",\"code\":\"" + CurrentCode() + "\",\"editing\":" + (editing ? "true" : "false") + "}";
}

bool WebApp::Reads(int virtualKey) const {
    const Settings* const config = Core.Config.get();
    if (config == nullptr || virtualKey == 0) return false;
    for (const int study : StudyKey::Codes(*config))
        if (study == virtualKey) return true;
    return BoundToAnAction(*config, virtualKey) || IsLinkKey(virtualKey);
}

bool WebApp::IsLinkKey(int virtualKey) const {
    const Settings* const config = Core.Config.get();
    return config != nullptr && virtualKey == LinkKey && !BoundToAnAction(*config, virtualKey);
}

int WebApp::PasteKey() const {
    return Core.Config != nullptr && Loop != nullptr ? Core.Config->Paste : 0;
}

double WebApp::TimeFrames(int32_t frames) {
    if (Loop == nullptr || frames <= 0) return 0;
    const double start = emscripten_get_now();
    for (int32_t i = 0; i < frames; ++i) Core.Display->BeginFrame(true, Core.Game.get());
    Composed = true;
    return (emscripten_get_now() - start) / frames;
}
