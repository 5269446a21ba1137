// The settings file as INI text, held as the file's own bytes and edited in place: "[Section]"
// lines open sections, "Key=Value" lines belong to them, and section and key names match
// without regard to the case of A..Z. Lines end in CR LF, LF or CR. A save changes only the
// values of the keys written and adds the keys that were missing; every other byte stays as
// it was, whatever the reader makes of it (a line holding a NUL byte, binary junk, a leading
// byte-order mark). A file is 8-bit text, or UTF-16 when it begins with that form's
// byte-order mark, and is saved in the form it was read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SettingsFile {
  public:
    enum class LoadResult {
        Read,        // the file was read (whatever it held)
        Missing,     // there is no such file: every key reads as its default
        Unreadable,  // something is there but cannot be read as a file (a folder, a pipe,
                     // no permission): every key reads as its default, and it must not be
                     // overwritten
    };

    // Replaces what is held by the content of the file at path; anything but Read leaves it
    // empty. On Unreadable, reason (when given) says why.
    LoadResult Load(const std::string& path, std::string* reason = nullptr);
    // Replaces what is held by text, as if a file held it.
    void SetText(std::string text);
    // What a save writes: the file's bytes, in the file's own form.
    std::string Text() const;

    // How the file's bytes stand for its text. 8-bit text (UTF-8 with or without its
    // byte-order mark, or anything else) is read and kept as its bytes; a file that begins
    // with FF FE (UTF-16 little-endian, as Windows' Notepad saves "Unicode") or FE FF is read
    // as UTF-16 and saved in it again. Without a byte-order mark a file is 8-bit text.
    enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };
    Encoding FileEncoding() const { return Form; }
    // The text the reader works on: an 8-bit file's bytes, or a UTF-16 file's text as UTF-8,
    // its byte-order mark too (EF BB BF). Any UTF-16 file maps to it and back byte for byte:
    // a lone surrogate is held as the three bytes UTF-8 would give its code point (one wide
    // character when a value is cut), a NUL code unit as a NUL byte (its line reads as
    // nothing, as in an 8-bit file), and the last byte of an odd length is no character: it
    // stays the file's last byte, after any lines a save adds.
    const std::string& DecodedText() const { return Content; }

    // How the file reads:
    // - a line whose first character after blanks (spaces, tabs) is ';' or '#' is a comment;
    // - "[Name]" opens the section Name (blanks around the name do not count, and anything
    //   after the ']' is ignored); lines before the first section belong to none;
    // - "Key=Value" is a key of the section above it, both trimmed of blanks; a value is the
    //   whole rest of the line;
    // - a line holding a NUL byte, and any other line, is read as nothing;
    // - a key given twice reads as its first value; a section given twice is one section.

    // A key of a section, as the file names it.
    struct KeyName {
        std::string_view Section;
        std::string_view Key;
    };
    struct KeyValue {
        KeyName Name;
        std::string Text;
    };

    // The first value of each key, found in one pass over the text however many keys are
    // asked for: views into DecodedText(), valid until the next change, and nothing where the key is
    // missing.
    std::vector<std::optional<std::string_view>> FindValues(const std::vector<KeyName>& keys) const;
    // The key's value as an integer (ReadProfileInteger), or fallback when the section or the
    // key is missing or the value is empty.
    int32_t ReadInteger(const char* section, const char* key, int32_t fallback) const;
    // The key's text, or fallback when the section or the key is missing, cut to
    // bufferSize - 1 characters as a buffer of that many wide characters would hold it.
    std::string ReadText(const char* section, const char* key, const std::string& fallback,
                         size_t bufferSize) const;

    // Sets each key of a named section to its text, in one pass over the text; of a key named
    // twice the later text counts. Where the key stands, its value is replaced and everything
    // else on its line, its spelling and later duplicates stay; a missing key is added after
    // the last key of its section's first appearance; a missing section is added after the
    // last section or key of the file, before the comments that end it, with its missing keys
    // in the order given. Added lines end as the file's first line does (in a file without
    // one, as the system's own text files do: CR LF on Windows, LF elsewhere). A value is one line: text from its first CR, LF or NUL on is not written.
    void WriteValues(const std::vector<KeyValue>& values);
    // One key, as WriteValues sets it.
    void Write(const char* section, const char* key, std::string_view text);

    // Writes Text() over the file at path, atomically (ReplaceFileContent). False, with
    // reason when given, when it could not be saved; the file is then as it was.
    bool Save(const std::string& path, std::string* reason = nullptr) const;

  private:
    Encoding Form = Encoding::Bytes;
    std::string Content;  // DecodedText()
    std::string Tail;     // the odd last byte of a UTF-16 file
};

// How a value reads as an integer: blanks, an optional sign and decimal digits; anything
// after the digits is ignored and a text with no digits reads as 0 ("12px" is 12, "abc" and
// "0x10" are 0). Values beyond the 32-bit range stay at its nearest end.
int32_t ReadProfileInteger(std::string_view text);
// A value found by SettingsFile::FindValues as an integer, as SettingsFile::ReadInteger reads it.
int32_t ProfileInteger(std::optional<std::string_view> value, int32_t fallback);
// A value found by SettingsFile::FindValues as text, as SettingsFile::ReadText reads it.
std::string ProfileText(std::optional<std::string_view> value, std::string_view fallback, size_t bufferSize);

// The longest start of text that fits in characters wide characters: a UTF-8 sequence
// outside the basic plane counts two, any other sequence one (a surrogate's three bytes too),
// and a byte that starts no valid sequence one. A sequence is never split.
std::string CutToWideCharacters(std::string_view text, size_t characters);
// The number of wide characters that text would take, counted as above.
size_t WideCharacterCount(std::string_view text);
