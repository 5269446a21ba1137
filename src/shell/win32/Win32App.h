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
#include "shell/Surface.h"
#include "shell/win32/Win32Clipboard.h"
#include "shell/win32/Win32Window.h"

struct Settings;
struct InputState;
class Screen;
class Win32KeySource;
class Win32Presenter;
namespace Platform {
class SystemInfo;
class MessageSink;
class Clock;
}  // namespace Platform

// What the program takes from the system besides the window, so that a test can give it a
// folder of its own, record its messages and drive its clock.
struct Win32Services {
    Platform::SystemInfo& System;
    Platform::MessageSink& Messages;
    Platform::Clock& Clock;
};

inline constexpr const char* WindowCreationFailedText = "ウィンドウの作成に失敗しました";
inline constexpr const char* ImageLoadFailedText = "の読み込みに失敗しました";
inline constexpr const wchar_t* WindowClassName = L"MORV";

class Win32App final : public FrameWindow {
  public:
    // instance: the module whose resources hold the icon "RES_ICON".
    Win32App(HINSTANCE instance, const Win32Services& services);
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
    const Surface* Picture() const { return BackBuffer.get(); }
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
    Win32Services Services;
    Win32Clipboard Clipboard;
    HWND Window = nullptr;
    OuterLimits Limits{};
    bool PeriodSet = false;
    bool Released = false;
    uint64_t Frames = 0;         // frames run, the one running included
    std::exception_ptr Pending;  // out of the window procedure, for TakeMessage to throw

    // Each empty before creation and after destruction.
    std::unique_ptr<Settings> Config;
    std::unique_ptr<Surface> BackBuffer;
    std::unique_ptr<Surface> SpriteSheet;
    std::unique_ptr<Surface> SheetMask;
    std::unique_ptr<Surface> Background;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<InputState> Input;
    GameSequenceHandle Game;
    std::unique_ptr<Win32KeySource> Keys;
    std::unique_ptr<Win32Presenter> Presenter;
};
