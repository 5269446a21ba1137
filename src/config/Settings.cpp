#include "config/Settings.h"

#include <cstddef>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "config/FileAccess.h"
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

// The keys of the file, in the order in which they are read and written; the bindings follow
// the last of these in the order of Bindings.
enum FileKey : size_t {
    RunsBackgroundKey,
    ScaleKey,
    NuboImagePathKey,
    CellWidthKey,
    CellHeightKey,
    FieldWidthKey,
    FieldHeightKey,
    GravityKey,
    ConnectionsKey,
    ColorsUsedKey,
    ShowsTopKey,
    FirstBindingKey,
};

// Every key of the file, the bindings in bindingSection.
std::vector<SettingsFile::KeyName> AllKeys(const char* bindingSection) {
    std::vector<SettingsFile::KeyName> keys = {
        {"System", "RunsBackground"}, {"System", "Scale"},     {"Image", "NuboImagePath"},
        {"Image", "CellWidth"},       {"Image", "CellHeight"}, {"Game", "FieldWidth"},
        {"Game", "FieldHeight"},      {"Game", "Gravity"},     {"Game", "Connections"},
        {"Game", "ColorsUsed"},       {"Game", "ShowsTop"},
    };
    for (const Binding& binding : Bindings) keys.push_back({bindingSection, binding.Key});
    return keys;
}

// A value outside [low, high] becomes the default, never the nearest limit.
void KeepInRange(int32_t& value, int32_t low, int32_t high, int32_t fallback) {
    if (value < low || value > high) value = fallback;
}

// A seed as the user writes it: decimal digits, 0 to 4294967295, blanks around allowed.
// Anything else is no seed, and the clock seeds the game as before.
std::optional<uint32_t> SeedOfText(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t' || digits.back() == '\r'))
        digits.remove_suffix(1);
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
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
    ReadSettings(settings, file);
    ComputeScreenSize(settings, system);
    return true;
}

void ReadSettings(Settings& settings, const SettingsFile& file) {
    const Settings defaults;
    const std::vector<std::optional<std::string_view>> values = file.FindValues(AllKeys(BindingReadSection));
    const auto integer = [&](FileKey key, int32_t fallback) { return ProfileInteger(values[key], fallback); };
    settings.RunsBackground = integer(RunsBackgroundKey, defaults.RunsBackground ? 1 : 0) != 0;
    settings.Scale = integer(ScaleKey, defaults.Scale);
    settings.NuboImagePath = ProfileText(values[NuboImagePathKey], defaults.NuboImagePath, ImagePathBuffer);
    settings.CellWidth = integer(CellWidthKey, defaults.CellWidth);
    settings.CellHeight = integer(CellHeightKey, defaults.CellHeight);
    settings.FieldWidth = integer(FieldWidthKey, defaults.FieldWidth);
    settings.FieldHeight = integer(FieldHeightKey, defaults.FieldHeight);
    settings.Gravity = integer(GravityKey, defaults.Gravity);
    settings.Connections = integer(ConnectionsKey, defaults.Connections);
    settings.ColorsUsed = integer(ColorsUsedKey, defaults.ColorsUsed);
    settings.ShowsTop = integer(ShowsTopKey, defaults.ShowsTop ? 1 : 0) != 0;

    for (size_t i = 0; i < std::size(Bindings); ++i) {
        const Binding& binding = Bindings[i];
        const std::string text = ProfileText(values[FirstBindingKey + i], binding.DefaultName, BindingBuffer);
        int code = settings.KeyNames.Find(text);
        if (code == 255) code = settings.KeyNames.Find(binding.DefaultName);
        settings.*binding.Member = code;
    }

    settings.Seed = SeedOfText(file.FindValues({{"Game", "Seed"}})[0]);

    KeepInRange(settings.Scale, 1, 16, defaults.Scale);
    KeepInRange(settings.CellWidth, 1, 128, defaults.CellWidth);
    KeepInRange(settings.CellHeight, 1, 128, defaults.CellHeight);
    KeepInRange(settings.FieldWidth, 1, 64, defaults.FieldWidth);
    KeepInRange(settings.FieldHeight, 1, 64, defaults.FieldHeight);
    KeepInRange(settings.Gravity, 0, 1, defaults.Gravity);
    if (settings.Connections < 1) settings.Connections = defaults.Connections;
    KeepInRange(settings.ColorsUsed, 1, 5, defaults.ColorsUsed);
}

void WriteSettings(const Settings& settings, SettingsFile& file) {
    const std::vector<SettingsFile::KeyName> keys = AllKeys(BindingWriteSection);
    std::vector<std::string> texts(keys.size());
    texts[RunsBackgroundKey] = settings.RunsBackground ? "1" : "0";
    texts[ScaleKey] = std::to_string(settings.Scale);
    texts[NuboImagePathKey] = settings.NuboImagePath;
    texts[CellWidthKey] = std::to_string(settings.CellWidth);
    texts[CellHeightKey] = std::to_string(settings.CellHeight);
    texts[FieldWidthKey] = std::to_string(settings.FieldWidth);
    texts[FieldHeightKey] = std::to_string(settings.FieldHeight);
    texts[GravityKey] = std::to_string(settings.Gravity);
    texts[ConnectionsKey] = std::to_string(settings.Connections);
    texts[ColorsUsedKey] = std::to_string(settings.ColorsUsed);
    texts[ShowsTopKey] = settings.ShowsTop ? "1" : "0";
    for (size_t i = 0; i < std::size(Bindings); ++i) {
        texts[FirstBindingKey + i] = settings.KeyNames.NameOf(settings.*Bindings[i].Member);
    }
    std::vector<SettingsFile::KeyValue> values;
    for (size_t i = 0; i < keys.size(); ++i) values.push_back({keys[i], std::move(texts[i])});
    file.WriteValues(values);
}

bool SaveSettings(const Settings& settings, std::ostream& errors) {
    const std::string path = SettingsPath(settings);
    if (path.empty()) {
        errors << "MORV: the settings are not saved: the program's folder is unknown\n";
        return false;
    }

    // A file the user has made read-only is theirs to keep as it is, whatever rights the
    // program has.
    if (IsReadOnlyFile(path)) {
        errors << "MORV: " << path << " は読み取り専用のため、設定を保存しませんでした\n";
        errors.flush();
        return false;
    }

    // The file is read again, so that what was changed in it while the program ran stays.
    // Whatever is there but cannot be read is left alone rather than replaced by our keys.
    SettingsFile file;
    std::string reason;
    bool saved = file.Load(path, &reason) != SettingsFile::LoadResult::Unreadable;
    if (saved) {
        WriteSettings(settings, file);
        saved = file.Save(path, &reason);
    }
    if (!saved) errors << "MORV: the settings could not be saved to " << path << ": " << reason << "\n";
    errors.flush();
    return saved;
}

bool SaveSettings(const Settings& settings) {
    return SaveSettings(settings, std::cerr);
}

void ReleaseSettings(std::unique_ptr<Settings>& settings) {
    if (!settings) return;
    SaveSettings(*settings);
    settings.reset();
}
