// The program's entry in a page, and the calls through which the page's script hands it the
// browser's events. The script (morv.js) owns the canvas, the events and the dialogs; the
// program owns everything else.
#include <emscripten.h>

#include <memory>
#include <string>

#include "shell/web/ShareLink.h"
#include "shell/web/WebKeyCodes.h"
#include "shell/web/WebApp.h"

namespace {

std::unique_ptr<WebApp> App;
std::string Answer;  // the text that the last call returned, until the next

const char* Answered(std::string text) {
    Answer = std::move(text);
    return Answer.c_str();
}

}  // namespace

extern "C" {

// Start-up, with the page's address. 0 when the program could not start (reported).
EMSCRIPTEN_KEEPALIVE int MorvStart(const char* address) {
    App = std::make_unique<WebApp>();
    return App->Start(address) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void MorvAnimationFrame(double milliseconds) {
    if (App) App->AnimationFrame(milliseconds);
}

// A key went down: its virtual-key code as a number, 0 for a key MORV does not read. The
// paste key gives its code negated and is not put down: the page first fetches the system's
// clipboard and then calls MorvPasteText.
EMSCRIPTEN_KEEPALIVE int MorvKeyDown(const char* code, const char* key) {
    if (!App) return 0;
    const int virtualKey = VirtualKeyOfKeyEvent(code, key);
    if (virtualKey != 0 && virtualKey == App->PasteKey()) return -virtualKey;
    App->Keys.KeyDown(code, key);
    return App->Reads(virtualKey) ? virtualKey : 0;
}

EMSCRIPTEN_KEEPALIVE void MorvKeyUp(const char* code) {
    if (App) App->Keys.KeyUp(code);
}

EMSCRIPTEN_KEEPALIVE int MorvIsLinkKey(int virtualKey) {
    return App && App->IsLinkKey(virtualKey) ? 1 : 0;
}

// Mouse buttons by virtual-key code (1 left, 2 right), the cursor in canvas pixels.
EMSCRIPTEN_KEEPALIVE void MorvButton(int virtualKey, int down) {
    if (!App) return;
    if (down != 0) {
        App->Keys.Press(virtualKey);
    } else {
        App->Keys.Release(virtualKey);
    }
}

EMSCRIPTEN_KEEPALIVE void MorvCursor(int x, int y) {
    if (App) App->Keys.MoveCursor(x, y);
}

EMSCRIPTEN_KEEPALIVE void MorvReleaseAll() {
    if (App) App->Keys.ReleaseAll();
}

// The text of the system's clipboard or of a paste event, then the paste key for one frame.
// A link to a position pastes that position.
EMSCRIPTEN_KEEPALIVE void MorvPasteText(const char* text) {
    if (!App) return;
    std::string held = text;
    if (held.find('[') == std::string::npos && held.find('#') != std::string::npos)
        held = PasteTextOfLink(held);
    App->Clipboard.Take(held);
    App->Keys.Tap(App->PasteKey());
}

// The paste key for one frame, with the text the page already holds: the system's clipboard
// did not answer.
EMSCRIPTEN_KEEPALIVE void MorvPasteHeld() {
    if (App) App->Keys.Tap(App->PasteKey());
}

EMSCRIPTEN_KEEPALIVE void MorvUseSheet(const char* path) {
    if (App) App->UseSheet(path);
}

// The link to the current position and its coming pairs on the page at address; empty when
// no game runs.
EMSCRIPTEN_KEEPALIVE const char* MorvLink(const char* address) {
    return Answered(App ? App->CurrentLink(address) : std::string());
}

EMSCRIPTEN_KEEPALIVE int MorvPasteLink(const char* link) {
    return App && App->PasteLink(link) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void MorvSave() {
    if (App) App->Save();
}

EMSCRIPTEN_KEEPALIVE const char* MorvSettingsText() {
    return Answered(App ? App->SettingsText() : std::string());
}

EMSCRIPTEN_KEEPALIVE void MorvApplySettings(const char* text) {
    if (App) App->ApplySettings(text);
}

// For the page's tests and benchmark.
EMSCRIPTEN_KEEPALIVE double MorvFramesRun() {
    return App ? static_cast<double>(App->FramesRun) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* MorvState() {
    return Answered(App ? App->StateText() : std::string("{}"));
}

EMSCRIPTEN_KEEPALIVE double MorvTimeFrames(int frames) {
    return App ? App->TimeFrames(frames) : 0;
}

}  // extern "C"
