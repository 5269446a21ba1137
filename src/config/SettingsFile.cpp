#include "config/SettingsFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "config/FileAccess.h"
#include "config/Utf8.h"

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
    if (a.data() == b.data()) return true;  // the same text, as keys of one table often are
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
    }
    return true;
}

// Walks text by characters; stops before the first character that would pass the limit.
size_t WideCharactersIn(std::string_view text, size_t limit, size_t& bytes) {
    size_t units = 0;
    bytes = 0;
    while (bytes < text.size()) {
        uint32_t codePoint;
        const size_t length = Utf8SequenceLength(text, bytes, codePoint);
        const size_t width = length == 4 ? 2 : 1;
        if (units + width > limit) break;
        units += width;
        bytes += length == 0 ? 1 : length;
    }
    return units;
}

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A UTF-16 file's code units as UTF-8: a surrogate pair as its code point, anything else,
// lone surrogates and NUL included, unit by unit, so that EncodeUtf16 gives the bytes back.
// The last byte of an odd length is no unit: it goes to tail.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& tail) {
    const size_t units = bytes.size() / 2;
    const auto unitAt = [&](size_t i) -> uint32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
        }
        AppendUtf8(text, unit);
    }
    tail.assign(bytes.substr(2 * units));
    return text;
}

// The text back as UTF-16, sequence by sequence. Only what was written into the text can be
// other than DecodeUtf16 makes it: a byte that starts no sequence becomes U+FFFD.
std::string EncodeUtf16(std::string_view text, bool bigEndian, std::string_view tail) {
    std::string bytes;
    bytes.reserve(2 * text.size() + tail.size());
    const auto append = [&](uint32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint;
        size_t length = Utf8SequenceLength(text, at, codePoint);
        if (length == 0) {
            codePoint = 0xFFFD;
            length = 1;
        }
        if (codePoint >= 0x10000) {
            append(0xD800 + ((codePoint - 0x10000) >> 10));
            append(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            append(codePoint);
        }
        at += length;
    }
    bytes += tail;
    return bytes;
}

// One line of the text: [Start, End) is its content, Next where the line after it starts
// (End when it is the last line and has no line end).
struct Line {
    size_t Start;
    size_t End;
    size_t Next;
};

enum class LineKind { Other, Section, Key };

// What a line is to the reader: for a section its name, for a key its name and where its
// value lies in the text.
struct LineMeaning {
    LineKind Kind = LineKind::Other;
    std::string_view Name;
    size_t ValueStart = 0;
    size_t ValueEnd = 0;
};

// Where the byte c next occurs in text from at on, or text.size().
size_t NextOf(std::string_view text, char c, size_t at) {
    if (at >= text.size()) return text.size();
    const void* found = std::memchr(text.data() + at, c, text.size() - at);
    return found == nullptr ? text.size()
                            : static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

// Calls visit(line) for each line of text in order while it returns true. The next CR and the
// next LF are each looked for only once they are passed, so that a file with only one of them
// is still read in one pass.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    size_t at = 0;
    size_t nextReturn = NextOf(text, '\r', 0);
    size_t nextFeed = NextOf(text, '\n', 0);
    while (at < text.size()) {
        if (nextReturn < at) nextReturn = NextOf(text, '\r', at);
        if (nextFeed < at) nextFeed = NextOf(text, '\n', at);
        const size_t end = std::min(nextReturn, nextFeed);
        size_t next = end;
        if (next < text.size()) {
            next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        }
        if (!visit(Line{at, end, next})) return;
        at = next;
    }
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

LineMeaning Parse(std::string_view text, const Line& line) {
    size_t start = line.Start;
    if (start == 0 && text.substr(0, std::min(line.End, ByteOrderMark.size())) == ByteOrderMark)
        start = ByteOrderMark.size();
    const std::string_view body = text.substr(start, line.End - start);
    LineMeaning meaning;
    // A NUL byte marks text that is no settings line (a binary file, a damaged one): it is
    // kept but never read, so that nothing cut at the NUL can stand in for the line.
    if (body.find('\0') != std::string_view::npos) return meaning;
    size_t first = 0;
    while (first < body.size() && IsBlank(body[first])) ++first;
    if (first == body.size() || body[first] == ';' || body[first] == '#') return meaning;
    if (body[first] == '[') {
        const size_t close = body.find(']', first + 1);
        if (close == std::string_view::npos) return meaning;
        meaning.Kind = LineKind::Section;
        meaning.Name = TrimBlanks(body.substr(first + 1, close - first - 1));
        return meaning;
    }
    const size_t equals = body.find('=', first);
    if (equals == std::string_view::npos) return meaning;
    meaning.Name = TrimBlanks(body.substr(first, equals - first));
    if (meaning.Name.empty()) return meaning;
    meaning.Kind = LineKind::Key;
    size_t valueStart = equals + 1;
    while (valueStart < body.size() && IsBlank(body[valueStart])) ++valueStart;
    size_t valueEnd = body.size();
    while (valueEnd > valueStart && IsBlank(body[valueEnd - 1])) --valueEnd;
    meaning.ValueStart = start + valueStart;
    meaning.ValueEnd = start + valueEnd;
    return meaning;
}

// Calls visit(line, meaning) for each line while it returns true.
template <typename Visit>
void ForEachEntry(std::string_view text, Visit visit) {
    ForEachLine(text, [&](const Line& line) { return visit(line, Parse(text, line)); });
}

// The keys asked for in one section, and what a pass over the text found of the section.
struct SectionKeys {
    std::string_view Name;     // as the first key of the section spells it
    std::vector<size_t> Keys;  // indices into the keys asked for, in their order
    bool Seen = false;
    std::optional<Line> LastOfFirst;  // the header or last key of its first appearance
};

std::vector<SectionKeys> GroupBySection(const std::vector<SettingsFile::KeyName>& keys) {
    std::vector<SectionKeys> sections;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto known = std::find_if(sections.begin(), sections.end(), [&](const SectionKeys& section) {
            return SameNameIgnoringCase(section.Name, keys[i].Section);
        });
        if (known == sections.end()) {
            known = sections.insert(sections.end(), SectionKeys{});
            known->Name = keys[i].Section;
        }
        known->Keys.push_back(i);
    }
    return sections;
}

// Walks the text's lines with the section of asked keys that each lies in (null where none
// was asked for): visit(line, meaning, section, firstAppearance), where firstAppearance tells
// that the line lies in the first appearance of its section.
template <typename Visit>
void ForEachLineIn(std::string_view text, std::vector<SectionKeys>& sections, Visit visit) {
    const auto find = [&](std::string_view name) -> SectionKeys* {
        for (SectionKeys& section : sections) {
            if (SameNameIgnoringCase(section.Name, name)) return &section;
        }
        return nullptr;
    };
    SectionKeys* in = find("");
    bool first = false;
    ForEachEntry(text, [&](const Line& line, const LineMeaning& meaning) {
        if (meaning.Kind == LineKind::Section) {
            in = find(meaning.Name);
            first = in != nullptr && !in->Seen;
            if (in != nullptr) in->Seen = true;
        }
        return visit(line, meaning, in, first);
    });
}

// The line end of a new file, and of one that has none yet: the system's own, as its editors
// write them.
#ifdef _WIN32
constexpr std::string_view SystemLineEnd = "\r\n";
#else
constexpr std::string_view SystemLineEnd = "\n";
#endif

// The line end the text uses first; the system's where it has none.
std::string_view FirstLineEnd(std::string_view text) {
    const size_t at = std::min(NextOf(text, '\r', 0), NextOf(text, '\n', 0));
    if (at == text.size()) return SystemLineEnd;
    if (text[at] == '\n') return "\n";
    return text.substr(at + 1, 1) == "\n" ? "\r\n" : "\r";
}

}  // namespace

SettingsFile::LoadResult SettingsFile::Load(const std::string& path, std::string* reason) {
    std::string why;
    std::string bytes;
    const FileReadResult result = ReadRegularFile(path, bytes, why);
    SetText(std::move(bytes));
    if (result == FileReadResult::Read) return LoadResult::Read;
    if (result == FileReadResult::Missing) return LoadResult::Missing;
    if (reason != nullptr) *reason = why;
    return LoadResult::Unreadable;
}

void SettingsFile::SetText(std::string text) {
    Tail.clear();
    const std::string_view mark = std::string_view(text).substr(0, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
        Form = mark == "\xFF\xFE" ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
        Content = DecodeUtf16(text, Form == Encoding::Utf16BigEndian, Tail);
    } else {
        Form = Encoding::Bytes;
        Content = std::move(text);
    }
}

std::string SettingsFile::Text() const {
    if (Form == Encoding::Bytes) return Content;
    return EncodeUtf16(Content, Form == Encoding::Utf16BigEndian, Tail);
}

std::vector<std::optional<std::string_view>> SettingsFile::FindValues(
    const std::vector<KeyName>& keys) const {
    std::vector<std::optional<std::string_view>> values(keys.size());
    std::vector<SectionKeys> sections = GroupBySection(keys);
    size_t left = keys.size();
    ForEachLineIn(Content, sections,
                  [&](const Line&, const LineMeaning& meaning, const SectionKeys* in, bool) {
                      if (meaning.Kind != LineKind::Key || in == nullptr) return true;
                      for (size_t i : in->Keys) {
                          if (values[i] || !SameNameIgnoringCase(meaning.Name, keys[i].Key)) continue;
                          values[i] = std::string_view(Content).substr(meaning.ValueStart,
                                                                       meaning.ValueEnd - meaning.ValueStart);
                          --left;
                      }
                      return left > 0;
                  });
    return values;
}

int32_t SettingsFile::ReadInteger(const char* section, const char* key, int32_t fallback) const {
    return ProfileInteger(FindValues({{section, key}})[0], fallback);
}

std::string SettingsFile::ReadText(const char* section, const char* key, const std::string& fallback,
                                   size_t bufferSize) const {
    return ProfileText(FindValues({{section, key}})[0], fallback, bufferSize);
}

void SettingsFile::WriteValues(const std::vector<KeyValue>& values) {
    // What becomes of each key, found in one pass.
    struct Target {
        std::string_view Value;
        bool Counts = true;  // false when a later entry names the same key
        std::optional<size_t> ValueStart;
        size_t ValueEnd = 0;
    };
    std::vector<Target> targets(values.size());
    std::vector<KeyName> names;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string_view text = values[i].Text;
        targets[i].Value = text.substr(0, text.find_first_of(std::string_view("\r\n\0", 3)));
        names.push_back(values[i].Name);
    }
    std::vector<SectionKeys> sections = GroupBySection(names);
    for (const SectionKeys& section : sections) {
        for (size_t k = 0; k < section.Keys.size(); ++k) {
            Target& target = targets[section.Keys[k]];
            for (size_t later = k + 1; later < section.Keys.size() && target.Counts; ++later) {
                target.Counts =
                    !SameNameIgnoringCase(names[section.Keys[k]].Key, names[section.Keys[later]].Key);
            }
        }
    }
    std::optional<Line> lastEntry;  // a missing section goes after this line
    ForEachLineIn(
        Content, sections,
        [&](const Line& line, const LineMeaning& meaning, SectionKeys* in, bool firstAppearance) {
            if (meaning.Kind == LineKind::Other) return true;
            lastEntry = line;
            if (in == nullptr) return true;
            if (firstAppearance) in->LastOfFirst = line;
            if (meaning.Kind != LineKind::Key) return true;
            for (size_t i : in->Keys) {
                Target& target = targets[i];
                if (target.Counts && !target.ValueStart && SameNameIgnoringCase(meaning.Name, names[i].Key)) {
                    target.ValueStart = meaning.ValueStart;
                    target.ValueEnd = meaning.ValueEnd;
                }
            }
            return true;
        });

    // Every change as a piece of the text replaced; pieces at the same place go in the order
    // of their kind, then of the keys.
    enum Order { Value, LineEnd, KeyLines, SectionLines };
    struct Edit {
        size_t At;
        size_t Removed;
        Order Kind;
        std::string Text;
    };
    std::vector<Edit> edits;
    const std::string end(FirstLineEnd(Content));
    // Added lines go after a line; the file's last line may not have ended yet.
    const auto placeAfter = [&](const std::optional<Line>& line) {
        const bool unended = line ? line->Next == line->End
                                  : !Content.empty() && Content != ByteOrderMark && Content.back() != '\n' &&
                                        Content.back() != '\r';
        const size_t at = line ? line->Next : Content.size();
        if (unended) edits.push_back({at, 0, LineEnd, end});
        return at;
    };
    const auto keyLine = [&](size_t i) {
        return std::string(names[i].Key) + "=" + std::string(targets[i].Value) + end;
    };
    std::string newSections;
    for (const SectionKeys& section : sections) {
        std::string lines;
        for (size_t i : section.Keys) {
            const Target& target = targets[i];
            if (!target.Counts) continue;
            if (target.ValueStart) {
                edits.push_back({*target.ValueStart, target.ValueEnd - *target.ValueStart, Value,
                                 std::string(target.Value)});
            } else {
                lines += keyLine(i);
            }
        }
        if (lines.empty()) continue;
        if (section.LastOfFirst) {
            edits.push_back({placeAfter(section.LastOfFirst), 0, KeyLines, lines});
        } else {
            newSections += "[" + std::string(section.Name) + "]" + end + lines;
        }
    }
    if (!newSections.empty()) edits.push_back({placeAfter(lastEntry), 0, SectionLines, newSections});
    if (edits.empty()) return;

    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.At != b.At ? a.At < b.At : a.Kind < b.Kind;
    });
    std::string text;
    size_t copied = 0;
    bool ended = false;  // the file's last line has been given its end
    for (const Edit& edit : edits) {
        if (edit.Kind == LineEnd && ended) continue;
        ended = ended || edit.Kind == LineEnd;
        text.append(Content, copied, edit.At - copied);
        text += edit.Text;
        copied = edit.At + edit.Removed;
    }
    text.append(Content, copied, std::string::npos);
    Content = std::move(text);
}

void SettingsFile::Write(const char* section, const char* key, std::string_view text) {
    WriteValues({{{section, key}, std::string(text)}});
}

bool SettingsFile::Save(const std::string& path, std::string* reason) const {
    std::string why;
    if (ReplaceFileContent(path, Text(), why)) return true;
    if (reason != nullptr) *reason = why;
    return false;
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

int32_t ProfileInteger(std::optional<std::string_view> value, int32_t fallback) {
    // An empty value reads as absent, as the private-profile integer read has always done.
    if (!value || value->empty()) return fallback;
    return ReadProfileInteger(*value);
}

std::string ProfileText(std::optional<std::string_view> value, std::string_view fallback, size_t bufferSize) {
    return CutToWideCharacters(value ? *value : fallback, bufferSize == 0 ? 0 : bufferSize - 1);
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
