// The whole program's surroundings for the tests that run either shell in the test's
// process: a folder of its own with an Image folder and a settings file that lets frames run
// in the background, a recorded message sink, and a clock that jumps on every sleep.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>

#include "support/BmpBytes.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"
#include "support/TestSheet.h"

struct ProgramFolder {
    static constexpr int32_t SheetCell = 16;  // pixels of a cell of the test sheet

    ProgramFolder() {
        system.Folder = program.WithSeparator();
        system.DesktopWidth = 1280;
        system.DesktopHeight = 1024;
        std::filesystem::create_directory(program.Path / "Image");
        // Frames must run in the back: SDL's headless driver never gives a window the focus,
        // and whether a window under Wine comes to the front is the window manager's.
        program.Write("Setting.ini", "[System]\nRunsBackground=1\n");
        clock.Now = 5000;
    }

    void WriteSheet(const std::string& content) const { program.Write("Image/NuboDefault.bmp", content); }
    void WriteGoodSheet() const {
        WriteSheet(BmpBytes::Rgb24(TestSheet::MakeRawSheet(7, 22, SheetCell, SheetCell)));
    }

    TempFolder program;
    FakeSystemInfo system;
    RecordingMessages messages;
    FakeClock clock;
};

// How many times pattern matches in text.
inline int CountMatches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}
