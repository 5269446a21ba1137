#include "config/SettingsFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <system_error>

// The parser is used for 8-bit text only, so none of its wide-character converters is needed;
// Debian's package compiles the implementation only where asked to.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char LowerLetter(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
    }
    return true;
}

// Length of the valid UTF-8 sequence that starts at text[at], or 0 when none does (a stray
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut end).
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    uint32_t codePoint = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Walks text by characters; stops before the first character that would pass the limit.
size_t WideCharactersIn(std::string_view text, size_t limit, size_t& bytes) {
    size_t units = 0;
    bytes = 0;
    while (bytes < text.size()) {
        const size_t length = Utf8SequenceLength(text, bytes);
        const size_t width = length == 4 ? 2 : 1;
        if (units + width > limit) break;
        units += width;
        bytes += length == 0 ? 1 : length;
    }
    return units;
}

}  // namespace

struct SettingsFile::Store {
    Store() {
        Ini.SetMultiKey(true);  // a key given twice reads as its first value, and both stay
        Ini.SetSpaces(false);   // "Key=Value", as the file has always been written
    }

    CSimpleIniA Ini;
    bool HadByteOrderMark = false;
    // The parser keeps a comment only as the note of the entry below it. What follows the
    // last entry is kept here and written after everything else; a file without a single
    // entry is kept whole and written before the keys.
    std::string Tail;
    bool TailComesFirst = false;
};

SettingsFile::SettingsFile() : Data(std::make_unique<Store>()) {}

SettingsFile::~SettingsFile() = default;

SettingsFile::LoadResult SettingsFile::Load(const std::string& path) {
    Data = std::make_unique<Store>();

    // Only a regular file is opened: opening a pipe of that name would wait forever.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return LoadResult::Missing;
    if (error || status.type() != std::filesystem::file_type::regular) return LoadResult::Unreadable;

    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::Unreadable;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return LoadResult::Unreadable;

    std::string_view body = text;
    if (body.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        Data->HadByteOrderMark = true;
        body.remove_prefix(ByteOrderMark.size());
    }
    body = body.substr(0, body.find('\0'));

    // Find where the run of blank and comment lines at the end of the file begins.
    size_t tailStart = 0;
    bool anyEntry = false;
    size_t at = 0;
    while (at < body.size()) {
        const size_t lineEnd = std::min(body.find_first_of("\r\n", at), body.size());
        size_t first = at;
        while (first < lineEnd && IsBlank(body[first])) ++first;
        const bool note = first == lineEnd || body[first] == ';' || body[first] == '#';
        at = lineEnd;
        if (at < body.size() && body[at] == '\r') {
            ++at;
            if (at < body.size() && body[at] == '\n') ++at;
        } else if (at < body.size()) {
            ++at;  // '\n'
        }
        if (!note) {
            anyEntry = true;
            tailStart = at;
        }
    }
    Data->Tail = body.substr(tailStart);
    Data->TailComesFirst = !anyEntry;
    if (Data->TailComesFirst && !Data->Tail.empty() && Data->Tail.back() != '\n' &&
        Data->Tail.back() != '\r') {
        Data->Tail += '\n';
    }

    if (Data->Ini.LoadData(body.data(), tailStart) < 0) {
        Data = std::make_unique<Store>();
        return LoadResult::Unreadable;
    }
    return LoadResult::Read;
}

int32_t SettingsFile::ReadInteger(const char* section, const char* key, int32_t fallback) const {
    const char* value = Data->Ini.GetValue(section, key, nullptr);
    // An empty value reads as absent, as the private-profile integer read has always done.
    if (value == nullptr || *value == '\0') return fallback;
    return ReadProfileInteger(value);
}

std::string SettingsFile::ReadText(const char* section, const char* key, const std::string& fallback,
                                   size_t bufferSize) const {
    const char* value = Data->Ini.GetValue(section, key, nullptr);
    const std::string_view text = value != nullptr ? std::string_view(value) : std::string_view(fallback);
    return CutToWideCharacters(text, bufferSize == 0 ? 0 : bufferSize - 1);
}

void SettingsFile::Write(const char* section, const char* key, const std::string& text) {
    // Keep the key as the file spells it; the section's spelling the parser keeps by itself.
    std::string name = key;
    CSimpleIniA::TNamesDepend keys;
    if (Data->Ini.GetAllKeys(section, keys)) {
        for (const CSimpleIniA::Entry& entry : keys) {
            if (SameNameIgnoringCase(entry.pItem, key)) {
                name = entry.pItem;
                break;
            }
        }
    }
    Data->Ini.SetValue(section, name.c_str(), text.c_str(), nullptr, true);
}

bool SettingsFile::Save(const std::string& path) const {
    std::string entries;
    if (Data->Ini.Save(entries, false) < 0) return false;
    std::string text;
    if (Data->HadByteOrderMark) text += ByteOrderMark;
    if (Data->TailComesFirst) {
        text += Data->Tail;
        text += entries;
    } else {
        text += entries;
        text += Data->Tail;
    }

    const std::string temporary = path + ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The new file takes over the old one's permissions, so a file the user has restricted
    // stays restricted.
    const std::filesystem::file_status old = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_regular_file(old)) {
        std::filesystem::permissions(temporary, old.permissions(), error);
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

int32_t ReadProfileInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Accumulated as a magnitude up to one past the largest int32, where it stops growing.
    constexpr int64_t Limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = std::min(Limit, magnitude * 10 + (text[at] - '0'));
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    return static_cast<int32_t>(std::min(magnitude, Limit - 1));
}

std::string CutToWideCharacters(std::string_view text, size_t characters) {
    size_t bytes = 0;
    WideCharactersIn(text, characters, bytes);
    return std::string(text.substr(0, bytes));
}

size_t WideCharacterCount(std::string_view text) {
    size_t bytes = 0;
    return WideCharactersIn(text, std::numeric_limits<size_t>::max(), bytes);
}
