// The program: reads the settings, opens the window, creates the surfaces, the screen, the
// game and the input record, runs the frame loop, and on close saves the settings and frees
// everything, in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "sequence/GameContext.h"
#include "shell/FrameLoop.h"
#include "shell/ShellCore.h"
#include "shell/Surface.h"
#include "shell/sdl/SdlClipboard.h"

struct SDL_Window;
class SdlWindow;
class SdlKeySource;
class SdlPresenter;

// When this environment variable is set, the program writes "first frame presented" and a
// newline to standard output once its first frame is on the screen: the start-up benchmark
// (bench/startup.sh) times the start by it.
inline constexpr const char* FirstFrameReportVariable = "MORV_REPORT_FIRST_FRAME";
// The icon, beside the program.
inline constexpr const char* IconPath = "Image/morv-icon.bmp";

class SdlApp final : public FrameWindow {
  public:
    explicit SdlApp(const ShellServices& services);
    ~SdlApp() override;
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Start-up, the frame loop and the end; returns the exit code: 1 when SDL or the window
    // cannot be brought up or an error ended the program, 0 otherwise (also after the
    // sprite sheet failed to load, which is reported and saves the settings).
    int Run();

    // Closing the window, SDL_QUIT, and an expose (which presents again).
    Message TakeMessage() override;
    bool InFront() override;
    void RunFrame(bool drawn, bool inFront) override;
    // Saves the settings, then frees the surfaces, the game, the screen, the input record
    // and the window. Does nothing the second time.
    void Destroy() override;

    // For tests: called after every frame; may push SDL_QUIT to end the run, or throw.
    std::function<void(SdlApp&)> AfterFrame;
    const Surface* Picture() const { return Core.BackBuffer.get(); }
    SDL_Window* WindowHandle() const;
    const SdlPresenter* Presentation() const { return Presenter.get(); }
    uint64_t FramesRun() const { return Frames; }
    Sequence::Child* GameSequence() const { return Core.Game.get(); }

  private:
    // The window's creation: surfaces, sprite sheet and mask, screen, input, game.
    void Create();

    SdlClipboard Clipboard;  // before Core: the game holds it
    // The settings, the surfaces, the screen, the input record and the game.
    ShellCore Core;
    bool SdlUp = false;
    bool Destroyed = false;
    bool ReportsFirstFrame = false;
    uint64_t Frames = 0;  // frames run, the one running included

    // Each empty before creation and after destruction.
    std::unique_ptr<SdlWindow> Window;
    std::unique_ptr<SdlKeySource> Keys;
    std::unique_ptr<SdlPresenter> Presenter;
};
