// Feeds arbitrary bytes to the settings reader as the settings file's content and checks that
// what it reads obeys the rules, that the bytes come back unchanged when nothing is set, that
// the save keeps every line it does not own and the file's encoding, and that the saved text
// reads back to the same values and saves to itself. It works on the text in
// memory, through the same reading and writing as a load and a save of the file, so that no
// file is touched per input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "support/Fakes.h"

namespace {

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

// Blanks around a value are not part of it, so a path that the cut to 259 characters leaves
// ending in blanks reads back without them.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool SameValues(const Settings& a, const Settings& b) {
    return a.RunsBackground == b.RunsBackground && a.Scale == b.Scale &&
           WithoutTrailingBlanks(a.NuboImagePath) == b.NuboImagePath && a.CellWidth == b.CellWidth &&
           a.CellHeight == b.CellHeight && a.FieldWidth == b.FieldWidth && a.FieldHeight == b.FieldHeight &&
           a.Gravity == b.Gravity && a.Connections == b.Connections && a.ColorsUsed == b.ColorsUsed &&
           a.ShowsTop == b.ShowsTop && a.Up == b.Up && a.Down == b.Down && a.Left == b.Left &&
           a.Right == b.Right && a.RotateL == b.RotateL && a.RotateR == b.RotateR && a.Start == b.Start &&
           a.Reset == b.Reset && a.Step == b.Step && a.Auto == b.Auto && a.Undo == b.Undo &&
           a.Redo == b.Redo && a.Copy == b.Copy && a.Paste == b.Paste;
}

// The text between any two CR or LF bytes.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t at = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            pieces.push_back(text.substr(at, i - at));
            at = i + 1;
        }
    }
    return pieces;
}

// A save may change values and add lines, so every piece of the old text without an equals
// sign, which cannot be a key, stands in the new text, unchanged and in its order. Both are
// the text as read (a UTF-16 file's as UTF-8).
void CheckKept(std::string_view before, std::string_view after) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (before.substr(0, Mark.size()) == Mark) {
        Check(after.substr(0, Mark.size()) == Mark);
        before.remove_prefix(Mark.size());
        after.remove_prefix(Mark.size());
    }
    const std::vector<std::string_view> kept = Pieces(after);
    size_t at = 0;
    for (std::string_view piece : Pieces(before)) {
        if (piece.find('=') != std::string_view::npos) continue;
        while (at < kept.size() && kept[at] != piece) ++at;
        Check(at < kept.size());
        ++at;
    }
}

// Reads text as the settings file would be read at start-up.
Settings Read(const SettingsFile& file) {
    FakeSystemInfo system;
    system.DesktopWidth = 1920;
    system.DesktopHeight = 1080;
    // The table is the same for every input: built once, copied for each record.
    static const KeyNameTable names = [] {
        KeyNameTable table;
        table.Build();
        return table;
    }();
    Settings settings;
    settings.KeyNames = names;
    ReadSettings(settings, file);
    ComputeScreenSize(settings, system);
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    SettingsFile file;
    file.SetText(input);
    Check(file.Text() == input);
    const SettingsFile::Encoding encoding = file.FileEncoding();
    const std::string before = file.DecodedText();
    const Settings first = Read(file);
    CheckInRange(first);

    WriteSettings(first, file);
    const std::string saved = file.Text();
    CheckKept(before, file.DecodedText());

    // What was written reads again as the same, and writing it again changes nothing.
    SettingsFile again;
    again.SetText(saved);
    Check(again.FileEncoding() == encoding);
    const Settings second = Read(again);
    Check(SameValues(first, second));
    WriteSettings(second, again);
    Check(again.Text() == saved);
    return 0;
}
