/*
 * Builds the program's objects in stages and takes them down again. LoadConfig comes first, since
 * CreateScreen and CreateGame both read the settings; CreateGame also needs the Display that a
 * successful CreateScreen leaves. Release saves the settings and frees everything, while Discard,
 * which the destructor runs, drops the game without saving.
 */
#include "shell/ShellCore.h"

#include <iostream>
#include <sstream>

#include "config/Settings.h"
#include "platform/Platform.h"
#include "picture/BitmapFile.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "field/Field.h"
#include "study/StudyRoom.h"

ShellCore::ShellCore(const ShellServices& services) : Services(services) {}

ShellCore::~ShellCore() {
    Discard();
}

void ShellCore::LoadConfig() {
    Config = std::make_unique<Settings>();
    Config->KeyNames.Build();
    LoadSettings(*Config, Services.System, Services.Messages);
}

std::string ShellCore::ProgramFolder() const {
    std::string folder;
    // A failed lookup gives an empty string, whatever was written to folder before.
    if (!Services.System.ProgramFolder(folder)) folder.clear();
    return folder;
}

bool ShellCore::CreateScreen(const std::string& folder) {
    const Settings& config = *Config;
    BackBuffer = std::make_unique<Surface>(config.ScreenWidth, config.ScreenHeight);
    SpriteSheet = LoadSurface(config.NuboImagePath, folder);
    Background = std::make_unique<Surface>(config.ScreenWidth, config.ScreenHeight);
    if (SpriteSheet != nullptr) {
        SheetMask = std::make_unique<Surface>();
        // Must run before the Screen is built: its constructor tiles the background from the
        // sheet, whose transparent pixels are black by then.
        BuildTransparencyMask(*SpriteSheet, *SheetMask);
    }
    if (SpriteSheet == nullptr) {
        Services.Messages.ShowError(config.NuboImagePath + " " + ImageLoadFailedText);
        SaveAndFreeSettings();
        return false;
    }

    Display =
        std::make_unique<Screen>(config.CellWidth, config.CellHeight, config.ScreenWidth, config.ScreenHeight,
                                 config.Scale, *BackBuffer, *SpriteSheet, *SheetMask, *Background);
    return true;
}

void ShellCore::CreateGame(Platform::Clipboard& clipboard) {
    const Settings& config = *Config;
    Input = std::make_unique<InputState>(config.Scale);
    Study = std::make_unique<StudyRoom>(StudyRoom::LocalTimestamp);
    // A seed written into the settings file deals the same pairs at every launch and reset.
    CreateGameSequence(Game, GameServices{config, *Input, *Display, clipboard, Study.get()},
                       config.Seed ? *config.Seed : Services.Clock.Milliseconds());
    // The test is whether a seed is present, so a seed of 0 is pinned too.
    if (config.Seed) static_cast<Sequence::Game1P&>(*Game).Context().GameField->SeedPinned = true;
}

void ShellCore::SaveAndFreeSettings() {
    // With the settings already freed, as after a failed CreateScreen, a second call does nothing.
    if (!Config) return;
    std::ostringstream errors;
    const bool saved = SaveSettings(*Config, errors);
    // Asked before the reset, because the path is derived from the settings.
    const bool folderKnown = !SettingsPath(*Config).empty();
    Config.reset();
    std::string report = errors.str();
    std::cerr << report << std::flush;
    // The report has reached the console by now; the message needs a failed save, ShowsSaveErrors
    // and a known path.
    if (saved || !ShowsSaveErrors || !folderKnown) return;
    while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
    Services.Messages.ShowError(std::string(SettingsSaveFailedText) + "\n" + report);
}

void ShellCore::Release() {
    SaveAndFreeSettings();
    BackBuffer.reset();
    SpriteSheet.reset();
    SheetMask.reset();
    Background.reset();
    // The game goes before the Study, Display and Input it was handed.
    DestroyGameSequence(Game);
    Study.reset();
    Display.reset();
    Input.reset();
}

void ShellCore::Discard() {
    DestroyGameSequence(Game);
    Study.reset();
    Display.reset();
}
