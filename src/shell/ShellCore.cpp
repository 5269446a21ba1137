#include "shell/ShellCore.h"

#include "config/Settings.h"
#include "platform/Platform.h"
#include "picture/BitmapFile.h"
#include "shell/InputState.h"
#include "shell/Screen.h"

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
        BuildTransparencyMask(*SpriteSheet, *SheetMask);
    }
    if (SpriteSheet == nullptr) {
        Services.Messages.ShowError(config.NuboImagePath + " " + ImageLoadFailedText);
        ReleaseSettings(Config);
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
    CreateGameSequence(Game, GameServices{config, *Input, *Display, clipboard},
                       Services.Clock.Milliseconds());
}

void ShellCore::Release() {
    ReleaseSettings(Config);
    BackBuffer.reset();
    SpriteSheet.reset();
    SheetMask.reset();
    Background.reset();
    DestroyGameSequence(Game);
    Display.reset();
    Input.reset();
}

void ShellCore::Discard() {
    DestroyGameSequence(Game);
    Display.reset();
}
