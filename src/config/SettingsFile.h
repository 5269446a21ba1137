// The settings file as INI text: "[Section]" lines open sections, "Key=Value" lines belong to
// them, and section and key names match without regard to the case of A..Z. The text is read
// as UTF-8 (a leading byte-order mark is kept on save) and ends at the first NUL byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SettingsFile {
  public:
    enum class LoadResult {
        Read,        // the file was read (whatever it held)
        Missing,     // there is no such file: every key reads as its default
        Unreadable,  // something is there but cannot be read as a file (a folder, a pipe,
                     // no permission): every key reads as its default, and it must not be
                     // overwritten
    };

    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Replaces what is held by the content of the file at path.
    LoadResult Load(const std::string& path);

    // The key's value as an integer (ReadProfileInteger), or fallback when the section or the
    // key is missing or the value is empty.
    int32_t ReadInteger(const char* section, const char* key, int32_t fallback) const;
    // The key's text, or fallback when the section or the key is missing, cut to
    // bufferSize - 1 characters as a buffer of that many wide characters would hold it.
    std::string ReadText(const char* section, const char* key, const std::string& fallback,
                         size_t bufferSize) const;

    // Sets one key, creating the section or the key as needed. An existing section or key
    // keeps its place, its spelling and the comment above it.
    void Write(const char* section, const char* key, const std::string& text);

    // Writes everything held (the keys set, and every comment and key of the loaded file) to
    // a temporary file beside path and renames it over path, so that an interrupted save
    // leaves the old file whole. False when nothing could be written.
    bool Save(const std::string& path) const;

  private:
    struct Store;
    std::unique_ptr<Store> Data;
};

// How a value reads as an integer: blanks, an optional sign and decimal digits; anything
// after the digits is ignored and a text with no digits reads as 0 ("12px" is 12, "abc" and
// "0x10" are 0). Values beyond the 32-bit range stay at its nearest end.
int32_t ReadProfileInteger(std::string_view text);

// The longest start of text that fits in characters wide characters: a UTF-8 sequence
// outside the basic plane counts two, any other sequence one, and a byte that starts no valid
// sequence one. A sequence is never split.
std::string CutToWideCharacters(std::string_view text, size_t characters);
// The number of wide characters that text would take, counted as above.
size_t WideCharacterCount(std::string_view text);
