// The configuration record, read from the settings file at start-up and written back at
// exit. Read-only while the program runs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "config/KeyNameTable.h"

namespace Platform {
class SystemInfo;
class MessageSink;
}  // namespace Platform
class SettingsFile;

struct Settings {
    bool RunsBackground = false;
    int32_t Scale = 2;
    std::string NuboImagePath = "Image\\NuboDefault.bmp";  // at most 259 characters, as read
    int32_t CellWidth = 16;
    int32_t CellHeight = 16;
    int32_t FieldWidth = 6;
    int32_t FieldHeight = 12;
    int32_t Gravity = 1;
    int32_t Connections = 4;
    int32_t ColorsUsed = 4;
    bool ShowsTop = false;
    // Bindings, as virtual-key codes 0..254.
    int32_t Up = 0x26;
    int32_t Down = 0x28;
    int32_t Left = 0x25;
    int32_t Right = 0x27;
    int32_t RotateL = 0x5A;
    int32_t RotateR = 0x58;
    int32_t Start = 0x53;
    int32_t Reset = 0x52;
    int32_t Step = 0x44;
    int32_t Auto = 0x41;
    int32_t Undo = 0x42;
    int32_t Redo = 0x46;
    int32_t Copy = 0x70;
    int32_t Paste = 0x71;
    // [Game] Seed, read only when the user wrote it: the seed of every pair source instead of
    // the clock. Not among the keys written back.
    std::optional<uint32_t> Seed;
    // Computed at load: the back buffer's size in pixels, before zoom.
    int32_t ScreenWidth = 320;
    int32_t ScreenHeight = 240;
    std::string ExeDrive;   // empty on systems without drives
    std::string ExeFolder;  // with its trailing separator; empty when unknown (no file then)
    KeyNameTable KeyNames;
};

// Fills every field but KeyNames (which KeyNameTable::Build must have filled). False only
// when the program's folder is unknown, or too long for a settings path of 259 characters:
// the message is shown and the record gets every default, with no settings file. A file that
// cannot be read reads as missing.
bool LoadSettings(Settings& settings, const Platform::SystemInfo& system, Platform::MessageSink& messages);
// Writes all 25 keys into the file as it stands now, keeping every other byte of it (comments,
// other keys, what cannot be read), through a temporary file renamed over it; a symbolic link
// stays a link to the file it names. False when it could not be saved, when something that
// cannot be read is in the file's place, or when the file is read-only (either is left
// alone); errors then gets one line naming the path and the reason.
bool SaveSettings(const Settings& settings, std::ostream& errors);
bool SaveSettings(const Settings& settings);  // errors to standard error
// The 25 keys from file into the record, with the defaults and range rules of the load; the
// folder, the buffer size and the key name table are left as they are. LoadSettings calls it.
void ReadSettings(Settings& settings, const SettingsFile& file);
// The 25 keys of the record into file, in the order of the load. SaveSettings calls it.
void WriteSettings(const Settings& settings, SettingsFile& file);
// ScreenWidth and ScreenHeight from the field and cell sizes, each cut to what the desktop can
// show at Scale; not cut when the desktop's size cannot be read. LoadSettings calls it.
void ComputeScreenSize(Settings& settings, const Platform::SystemInfo& system);
// The settings file's path, or empty when the program's folder is unknown.
std::string SettingsPath(const Settings& settings);
// At exit: saves the record if there is one, frees it and clears the pointer. Calling it
// again does nothing.
void ReleaseSettings(std::unique_ptr<Settings>& settings);
