// What both shells own and make alike: the settings record, the four surfaces, the screen,
// the input record and the game sequence, with the orders of their creation and release.
// The platform's window, presenter and key source are made between the steps below by the
// shell that owns them.
#pragma once

#include <memory>
#include <string>

#include "sequence/GameContext.h"
#include "shell/Surface.h"

struct Settings;
struct InputState;
class Screen;
namespace Platform {
class SystemInfo;
class MessageSink;
class Clock;
class Clipboard;
}  // namespace Platform

// What the program takes from the system besides the window, so that a test can give it a
// folder of its own, record its messages and drive its clock.
struct ShellServices {
    Platform::SystemInfo& System;
    Platform::MessageSink& Messages;
    Platform::Clock& Clock;
};

inline constexpr const char* WindowCreationFailedText = "ウィンドウの作成に失敗しました";
inline constexpr const char* ImageLoadFailedText = "の読み込みに失敗しました";
// The first line of the message of a failed settings save; the lines that SaveSettings
// wrote (the path and the reason) follow it.
inline constexpr const char* SettingsSaveFailedText = "設定ファイルを保存できませんでした。";

class ShellCore {
  public:
    explicit ShellCore(const ShellServices& services);
    // Frees what is left, without saving: only Release saves.
    ~ShellCore();
    ShellCore(const ShellCore&) = delete;
    ShellCore& operator=(const ShellCore&) = delete;

    // The settings record: made, its key names filled, the file read.
    void LoadConfig();
    // The program's folder, or empty when the system cannot tell it.
    std::string ProgramFolder() const;
    // The window's creation, first half: back buffer, sprite sheet (from folder), background,
    // the sheet's mask, then the screen. A sheet that cannot be loaded is reported and the
    // settings are saved and freed: false then, with no screen, and nothing more is made.
    bool CreateScreen(const std::string& folder);
    // The window's creation, second half: the input record, then the game sequence seeded
    // with the clock's milliseconds (the game keeps a reference to the record, so the record
    // comes first).
    void CreateGame(Platform::Clipboard& clipboard);
    // Saves and frees the settings, then frees the surfaces, the game, the screen and the
    // input record, in that order; each only if it exists.
    void Release();
    // Frees the game, then the screen, without saving.
    void Discard();

    ShellServices Services;
    // Whether a failed settings save is shown as a message as well as written to standard
    // error: on Windows, where a window program's standard error goes nowhere the user sees.
    // Not when the program's folder is unknown: that was shown at start-up.
    bool ShowsSaveErrors = false;
    // Each empty before creation and after destruction.
    std::unique_ptr<Settings> Config;
    std::unique_ptr<Surface> BackBuffer;
    std::unique_ptr<Surface> SpriteSheet;
    std::unique_ptr<Surface> SheetMask;
    std::unique_ptr<Surface> Background;
    std::unique_ptr<Screen> Display;
    std::unique_ptr<InputState> Input;
    GameSequenceHandle Game;
    // The study additions the game reaches through its one seam; made before the game and
    // freed after it.
    std::unique_ptr<GameAdditions> Study;

  private:
    // ReleaseSettings, with the report of a failed save going to standard error and, when
    // ShowsSaveErrors is set, to a message as well, once, as the save fails.
    void SaveAndFreeSettings();
};
