#include "shell/sdl/SdlApp.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

#include "config/Settings.h"
#include "platform/Platform.h"
#include "picture/BitmapFile.h"
#include "shell/ErrorText.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/sdl/SdlKeySource.h"
#include "shell/sdl/SdlPresenter.h"
#include "shell/sdl/SdlVideoDriver.h"
#include "shell/sdl/SdlWindow.h"

SdlApp::SdlApp(const ShellServices& services) : Core(services) {}

SdlApp::~SdlApp() {
    // Frees what an interrupted run left, without saving: only closing the window saves.
    Presenter.reset();
    Keys.reset();
    Core.Discard();
    Window.reset();
    if (SdlUp) SDL_Quit();
}

SDL_Window* SdlApp::WindowHandle() const {
    return Window != nullptr ? Window->Handle() : nullptr;
}

int SdlApp::Run() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;  // nothing to show a message with
    SdlUp = true;
    // Where no display answers, SDL falls back to a driver that shows nothing; the window
    // could not be seen, so it counts as not created.
    if (!CurrentVideoDriverShowsWindows()) {
        Core.Services.Messages.ShowError(WindowCreationFailedText);
        return 1;
    }

    // After SDL_Init, so that the desktop's size comes through the one connection to the
    // display that the window uses too.
    Core.LoadConfig();
    // The window's own framebuffer: an accelerated one would run OpenGL in software where
    // there is no GPU, at many times the cost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    const Settings& config = *Core.Config;
    const int32_t scale = config.Scale;
    Window = std::make_unique<SdlWindow>(
        config.ScreenWidth * scale, config.ScreenHeight * scale,
        WindowWidthLimits(config.FieldWidth, config.CellWidth, config.ScreenWidth, scale));
    if (Window->Handle() == nullptr) {
        Core.Services.Messages.ShowError(WindowCreationFailedText);
        return 1;
    }

    const char* error = nullptr;
    try {
        Create();
    } catch (const std::exception&) {
        error = ErrorText(std::current_exception());
    }
    if (error != nullptr) {
        Core.Services.Messages.ShowError(error);
        Destroy();
        return 1;
    }
    if (Core.Display == nullptr) {  // the sheet failed: reported and saved already
        Destroy();
        return 0;
    }

    Window->Show();
    ReportsFirstFrame = SDL_getenv(FirstFrameReportVariable) != nullptr;
    SDL_StopTextInput();  // keys are read as state; no character events are wanted
    FrameLoop loop(Core.Services.Clock, *this, Core.Config->RunsBackground);
    return loop.Run(Core.Services.Messages);
}

void SdlApp::Create() {
    const std::string folder = Core.ProgramFolder();
    Window->LoadIcon(SystemPath(folder + IconPath));

    if (!Core.CreateScreen(folder)) return;
    const Settings& config = *Core.Config;
    Presenter = std::make_unique<SdlPresenter>(Window->Handle(), config.ScreenWidth, config.ScreenHeight);
    Keys = std::make_unique<SdlKeySource>(Window->Handle());
    Core.CreateGame(Clipboard);
}

FrameWindow::Message SdlApp::TakeMessage() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return Message::None;
    if (event.type == SDL_QUIT) {
        Destroy();
        return Message::Quit;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            Destroy();
            return Message::Quit;
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && Presenter != nullptr) Presenter->Repaint();
    }
    return Message::Handled;
}

bool SdlApp::InFront() {
    return Window != nullptr && Window->InFront();
}

void SdlApp::RunFrame(bool drawn, bool inFront) {
    Keys->Refresh();
    Core.Input->Sample(inFront, *Core.Config, *Keys);
    Core.Display->BeginFrame(drawn, Core.Game.get());
    Presenter->Present(*Core.BackBuffer, Core.Display->Scale, false);
    ++Frames;
    if (Frames == 1 && ReportsFirstFrame) {
        std::fputs("first frame presented\n", stdout);
        std::fflush(stdout);
    }
    if (AfterFrame) AfterFrame(*this);
}

void SdlApp::Destroy() {
    if (Destroyed) return;
    Destroyed = true;
    Core.Release();
    Presenter.reset();
    Keys.reset();
    Window.reset();
}
