#include "config/Settings.h"

#include <cstddef>
#include <string_view>

#include "config/SettingsFile.h"
#include "platform/Platform.h"

namespace {

constexpr const char* SettingsFileName = "Setting.ini";
// Sizes, in wide characters with the terminator, of the buffers the values have always been
// read into; a value is cut to one less.
constexpr size_t ImagePathBuffer = 260;
constexpr size_t BindingBuffer = 512;
constexpr size_t FolderBuffer = 256;
constexpr size_t PathBuffer = 260;

struct Binding {
    const char* Key;
    int32_t Settings::*Member;
    const char* DefaultName;
};

// In the order in which they are read and written.
const Binding Bindings[] = {
    {"Up", &Settings::Up, "VK_UP"},          {"Down", &Settings::Down, "VK_DOWN"},
    {"Left", &Settings::Left, "VK_LEFT"},    {"Right", &Settings::Right, "VK_RIGHT"},
    {"RotateL", &Settings::RotateL, "VK_Z"}, {"RotateR", &Settings::RotateR, "VK_X"},
    {"Start", &Settings::Start, "VK_S"},     {"Reset", &Settings::Reset, "VK_R"},
    {"Step", &Settings::Step, "VK_D"},       {"Auto", &Settings::Auto, "VK_A"},
    {"Undo", &Settings::Undo, "VK_B"},       {"Redo", &Settings::Redo, "VK_F"},
    {"Copy", &Settings::Copy, "VK_F1"},      {"Paste", &Settings::Paste, "VK_F2"},
};

// The bindings are read from "KeyConFig" and written to "KeyConfig": the same section, since
// section names match without regard to case, and a file keeps its own spelling of it.
constexpr const char* BindingReadSection = "KeyConFig";
constexpr const char* BindingWriteSection = "KeyConfig";

// A value outside [low, high] becomes the default, never the nearest limit.
void KeepInRange(int32_t& value, int32_t low, int32_t high, int32_t fallback) {
    if (value < low || value > high) value = fallback;
}

// Every configurable field back to its default; the key name table stays as built.
void ResetToDefaults(Settings& settings) {
    KeyNameTable names = settings.KeyNames;
    settings = Settings{};
    settings.KeyNames = names;
}

// "C:" of a path that starts with a drive letter; empty elsewhere.
std::string DriveOf(const std::string& folder) {
    const bool letter = folder.size() >= 2 &&
                        ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    return letter && folder[1] == ':' ? folder.substr(0, 2) : std::string();
}

}  // namespace

void ComputeScreenSize(Settings& settings, const Platform::SystemInfo& system) {
    settings.ScreenWidth = (settings.FieldWidth + 14) * settings.CellWidth;
    settings.ScreenHeight =
        ((settings.FieldHeight > 12 ? settings.FieldHeight : 12) + 3) * settings.CellHeight;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    if (!system.DesktopSize(desktopWidth, desktopHeight)) return;
    if (settings.ScreenWidth * settings.Scale > desktopWidth)
        settings.ScreenWidth = desktopWidth / settings.Scale;
    if (settings.ScreenHeight * settings.Scale > desktopHeight)
        settings.ScreenHeight = desktopHeight / settings.Scale;
}

std::string SettingsPath(const Settings& settings) {
    if (settings.ExeFolder.empty()) return std::string();
    return settings.ExeDrive + settings.ExeFolder + SettingsFileName;
}

bool LoadSettings(Settings& settings, const Platform::SystemInfo& system, Platform::MessageSink& messages) {
    const Settings defaults;
    ResetToDefaults(settings);

    // A folder too long for the buffers the path has always been kept in counts as unknown, as
    // the executable's path itself would: cutting it would read and write another file.
    std::string folder;
    const bool known = system.ProgramFolder(folder) && !folder.empty();
    const std::string drive = known ? DriveOf(folder) : std::string();
    const std::string exeFolder = known ? folder.substr(drive.size()) : std::string();
    if (!known || exeFolder.empty() || WideCharacterCount(exeFolder) > FolderBuffer - 1 ||
        WideCharacterCount(drive + exeFolder + SettingsFileName) > PathBuffer - 1) {
        messages.ShowError("実行ファイルのパスを取得できませんでした");
        ComputeScreenSize(settings, system);
        return false;
    }
    settings.ExeDrive = drive;
    settings.ExeFolder = exeFolder;

    // A file that cannot be read gives every key its default, like a missing one.
    SettingsFile file;
    file.Load(SettingsPath(settings));

    settings.RunsBackground =
        file.ReadInteger("System", "RunsBackground", defaults.RunsBackground ? 1 : 0) != 0;
    settings.Scale = file.ReadInteger("System", "Scale", defaults.Scale);
    settings.NuboImagePath = file.ReadText("Image", "NuboImagePath", defaults.NuboImagePath, ImagePathBuffer);
    settings.CellWidth = file.ReadInteger("Image", "CellWidth", defaults.CellWidth);
    settings.CellHeight = file.ReadInteger("Image", "CellHeight", defaults.CellHeight);
    settings.FieldWidth = file.ReadInteger("Game", "FieldWidth", defaults.FieldWidth);
    settings.FieldHeight = file.ReadInteger("Game", "FieldHeight", defaults.FieldHeight);
    settings.Gravity = file.ReadInteger("Game", "Gravity", defaults.Gravity);
    settings.Connections = file.ReadInteger("Game", "Connections", defaults.Connections);
    settings.ColorsUsed = file.ReadInteger("Game", "ColorsUsed", defaults.ColorsUsed);
    settings.ShowsTop = file.ReadInteger("Game", "ShowsTop", defaults.ShowsTop ? 1 : 0) != 0;

    for (const Binding& binding : Bindings) {
        const std::string text =
            file.ReadText(BindingReadSection, binding.Key, binding.DefaultName, BindingBuffer);
        int code = settings.KeyNames.Find(text);
        if (code == 255) code = settings.KeyNames.Find(binding.DefaultName);
        settings.*binding.Member = code;
    }

    KeepInRange(settings.Scale, 1, 16, defaults.Scale);
    KeepInRange(settings.CellWidth, 1, 128, defaults.CellWidth);
    KeepInRange(settings.CellHeight, 1, 128, defaults.CellHeight);
    KeepInRange(settings.FieldWidth, 1, 64, defaults.FieldWidth);
    KeepInRange(settings.FieldHeight, 1, 64, defaults.FieldHeight);
    KeepInRange(settings.Gravity, 0, 1, defaults.Gravity);
    if (settings.Connections < 1) settings.Connections = defaults.Connections;
    KeepInRange(settings.ColorsUsed, 1, 5, defaults.ColorsUsed);

    ComputeScreenSize(settings, system);
    return true;
}

bool SaveSettings(const Settings& settings) {
    const std::string path = SettingsPath(settings);
    if (path.empty()) return false;

    // Whatever is there but cannot be read is left alone rather than replaced by our keys.
    SettingsFile file;
    if (file.Load(path) == SettingsFile::LoadResult::Unreadable) return false;

    file.Write("System", "RunsBackground", settings.RunsBackground ? "1" : "0");
    file.Write("System", "Scale", std::to_string(settings.Scale));
    file.Write("Image", "NuboImagePath", settings.NuboImagePath);
    file.Write("Image", "CellWidth", std::to_string(settings.CellWidth));
    file.Write("Image", "CellHeight", std::to_string(settings.CellHeight));
    file.Write("Game", "FieldWidth", std::to_string(settings.FieldWidth));
    file.Write("Game", "FieldHeight", std::to_string(settings.FieldHeight));
    file.Write("Game", "Gravity", std::to_string(settings.Gravity));
    file.Write("Game", "Connections", std::to_string(settings.Connections));
    file.Write("Game", "ColorsUsed", std::to_string(settings.ColorsUsed));
    file.Write("Game", "ShowsTop", settings.ShowsTop ? "1" : "0");
    for (const Binding& binding : Bindings) {
        file.Write(BindingWriteSection, binding.Key, settings.KeyNames.NameOf(settings.*binding.Member));
    }
    return file.Save(path);
}

void ReleaseSettings(std::unique_ptr<Settings>& settings) {
    if (!settings) return;
    SaveSettings(*settings);
    settings.reset();
}
