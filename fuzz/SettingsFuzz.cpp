// Feeds arbitrary bytes to the settings loader as the settings file and checks that what it
// reads obeys the rules and that it can be saved and read back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "support/Fakes.h"

namespace {

// One folder for the whole run, made before the first input and removed at exit. The path is
// constructed before the exit handler is registered, so it still exists when the handler runs.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckInRange(const Settings& s) {
    Check(s.Scale >= 1 && s.Scale <= 16);
    Check(s.CellWidth >= 1 && s.CellWidth <= 128);
    Check(s.CellHeight >= 1 && s.CellHeight <= 128);
    Check(s.FieldWidth >= 1 && s.FieldWidth <= 64);
    Check(s.FieldHeight >= 1 && s.FieldHeight <= 64);
    Check(s.Gravity == 0 || s.Gravity == 1);
    Check(s.Connections >= 1);
    Check(s.ColorsUsed >= 1 && s.ColorsUsed <= 5);
    Check(WideCharacterCount(s.NuboImagePath) <= 259);
    for (int32_t code : {s.Up, s.Down, s.Left, s.Right, s.RotateL, s.RotateR, s.Start, s.Reset, s.Step,
                         s.Auto, s.Undo, s.Redo, s.Copy, s.Paste}) {
        Check(code >= 0 && code <= 254);
    }
    Check(s.ScreenWidth > 0 && s.ScreenWidth * s.Scale <= 1920);
    Check(s.ScreenHeight > 0 && s.ScreenHeight * s.Scale <= 1080);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::random_device random;
    do {
        Folder() = std::filesystem::temp_directory_path() / ("morv-fuzz-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(Folder()));
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = Folder() / "Setting.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    FakeSystemInfo system;
    system.Folder = (Folder() / "").string();
    RecordingMessages messages;
    Settings first;
    first.KeyNames.Build();
    Check(LoadSettings(first, system, messages));
    Check(messages.Shown.empty());
    CheckInRange(first);

    // What was read is written back and reads again as the same.
    Check(SaveSettings(first));
    Settings second;
    second.KeyNames.Build();
    Check(LoadSettings(second, system, messages));
    Check(second.RunsBackground == first.RunsBackground && second.Scale == first.Scale);
    Check(second.NuboImagePath == first.NuboImagePath);
    Check(second.CellWidth == first.CellWidth && second.CellHeight == first.CellHeight);
    Check(second.FieldWidth == first.FieldWidth && second.FieldHeight == first.FieldHeight);
    Check(second.Gravity == first.Gravity && second.Connections == first.Connections);
    Check(second.ColorsUsed == first.ColorsUsed && second.ShowsTop == first.ShowsTop);
    Check(second.Up == first.Up && second.Down == first.Down && second.Left == first.Left &&
          second.Right == first.Right && second.RotateL == first.RotateL && second.RotateR == first.RotateR &&
          second.Start == first.Start && second.Reset == first.Reset && second.Step == first.Step &&
          second.Auto == first.Auto && second.Undo == first.Undo && second.Redo == first.Redo &&
          second.Copy == first.Copy && second.Paste == first.Paste);
    return 0;
}
