// The program in a page: reads the settings, makes the surfaces, the screen, the game and the
// input record, pastes the position of the page's address, and runs the frame loop on the
// browser's animation frames, 60 updates a second whatever the display's rate. The settings
// are saved when the page is hidden or left, and whenever the page changes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/FrameLoop.h"
#include "shell/ShellCore.h"
#include "shell/web/WebClipboard.h"
#include "shell/web/WebKeySource.h"
#include "shell/web/WebPresenter.h"
#include "shell/web/WebServices.h"

class WebApp final : public FrameWindow {
  public:
    WebApp();
    ~WebApp() override;
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Start-up, with link's position pasted (the page's address; nothing when it names
    // none). False when the sprite sheet could not be loaded: reported, settings saved, and
    // no frame runs.
    bool Start(const std::string& link);
    // An animation frame at the browser's timestamp: every frame due by then runs (at most a
    // few; a longer wait is dropped as the desktop's loop drops it), and the last picture is
    // put into the canvas.
    void AnimationFrame(double milliseconds);
    // The settings written to their file, which the page then keeps.
    void Save();
    // Saves and frees everything: the page is being left.
    void Destroy() override;

    // Pastes link's position, with its coming pairs, as PASTE does in the next frame, while
    // the editor runs (not during a chain or a game). False when there is no such position
    // or the editor is not running.
    bool PasteLink(const std::string& link);
    // The current position's code, without brackets; empty when no game runs.
    std::string CurrentCode() const;
    // The link to the current position on the page at address, with the coming pairs that
    // the window shows (two, or eight with NEXT on); empty when no game runs.
    std::string CurrentLink(const std::string& address) const;
    // The sprite sheet at path (as NuboImagePath reads) from now on: written into the
    // settings file, and the program starts again with it.
    void UseSheet(const std::string& path);
    // For the page's tests: {"chain":N,"score":N,"code":"...","editing":true}.
    std::string StateText() const;
    // The settings file as the program writes it now.
    std::string SettingsText() const;
    // Replaces the settings file by text and starts again with it, keeping the position.
    void ApplySettings(const std::string& text);
    // The virtual-key codes that MORV reads: bound to an action, the study's F3 to F9, or
    // the link key.
    bool Reads(int virtualKey) const;
    // The link key, when no action is bound to it.
    bool IsLinkKey(int virtualKey) const;
    // The paste key's code, 0 when no game runs.
    int PasteKey() const;
    // Milliseconds per frame composed (Screen::BeginFrame: the game's update and drawing)
    // over frames frames one after the other, with the input as it stands; the game advances
    // by as many frames.
    double TimeFrames(int32_t frames);

    Message TakeMessage() override { return Message::None; }
    bool InFront() override;
    void RunFrame(bool drawn, bool inFront) override;

    WebKeySource Keys;
    WebClipboard Clipboard;  // before Core: the game holds it
    uint64_t FramesRun = 0;  // over every start of this page

  private:
    WebSystemInfo System;
    WebMessageSink Messages;
    WebClock Clock;
    ShellCore Core;
    std::unique_ptr<FrameLoop> Loop;  // while the program runs
    std::unique_ptr<WebPresenter> Presenter;
    bool Composed = false;  // a frame ran since the last picture was put into the canvas
    std::string Offered;    // the export last handed to the browser as a download
};

// The link key: L copies the page's link to the current position.
inline constexpr int LinkKey = 0x4C;
