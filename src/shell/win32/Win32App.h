// The program on Windows: reads the settings, registers the window class and opens the
// window, whose creation makes the surfaces, the screen, the game and the input record; runs
// the frame loop; and when the window is destroyed saves the settings and frees everything,
// in that order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "sequence/GameContext.h"
#include "shell/FrameLoop.h"
#include "shell/ShellCore.h"
#include "shell/Surface.h"
#include "shell/win32/Win32Clipboard.h"
#include "shell/win32/Win32Window.h"

class Win32KeySource;
class Win32Presenter;

inline constexpr const wchar_t* WindowClassName = L"MORV";

class Win32App final : public FrameWindow {
  public:
    // instance: the module whose resources hold the icon "RES_ICON".
    Win32App(HINSTANCE instance, const ShellServices& services);
    ~Win32App() override;
    Win32App(const Win32App&) = delete;
    Win32App& operator=(const Win32App&) = delete;

    // Start-up, the frame loop and the end; returns the exit code: 1 when the window class
    // cannot be registered, the window cannot be created or an error ended the program;
    // 0 otherwise (also after the sprite sheet failed to load, which is reported and saves
    // the settings).
    int Run();

    // One waiting message taken and dispatched; Quit on the quit message. An exception that
    // left the window procedure is thrown again here, in the frame loop's reach.
    Message TakeMessage() override;
    bool InFront() override;
    void RunFrame(bool drawn, bool inFront) override;
    // Destroys the window, whose WM_DESTROY saves the settings and frees everything. Does
    // nothing the second time.
    void Destroy() override;

    // For tests: called after every frame; may post WM_CLOSE to end the run, or throw.
    std::function<void(Win32App&)> AfterFrame;
    const Surface* Picture() const { return Core.BackBuffer.get(); }
    HWND WindowHandle() const { return Window; }
    const Win32Presenter* Presentation() const { return Presenter.get(); }
    uint64_t FramesRun() const { return Frames; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // WM_CREATE: surfaces, sprite sheet and mask, screen, input, game.
    void Create();
    // WM_DESTROY's work: the timer resolution, the settings saved, then everything freed.
    void Release();
    // Takes a quit message that a failed start left, so that it cannot end a later loop of
    // this thread.
    static void DropQuitMessage();

    HINSTANCE Instance;
    Win32Clipboard Clipboard;  // before Core: the game holds it
    // The settings, the surfaces, the screen, the input record and the game.
    ShellCore Core;
    HWND Window = nullptr;
    OuterLimits Limits{};
    bool PeriodSet = false;
    bool Released = false;
    uint64_t Frames = 0;         // frames run, the one running included
    std::exception_ptr Pending;  // out of the window procedure, for TakeMessage to throw

    // Each empty before creation and after destruction.
    std::unique_ptr<Win32KeySource> Keys;
    std::unique_ptr<Win32Presenter> Presenter;
};
