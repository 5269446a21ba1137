// Reading a small file whole and replacing it whole, for the settings file: nothing but a
// regular file is ever opened for reading, and a replacement is atomic, so an interrupted or
// failed save leaves the old file as it was. And the one place where a file name held by the
// program becomes the system's: every name inside the program is UTF-8, and Windows is given
// UTF-16, never the ANSI code page, so that a folder such as "ゲーム 名前" or "Spiele €" is
// found on any Windows whatever its language.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

enum class FileReadResult {
    Read,        // content holds the whole file
    Missing,     // nothing of that name (or a folder on the way is missing or no folder)
    Unreadable,  // something is there but is no regular file, or it cannot be read
};

// Reads the regular file at path, following symbolic links. A pipe, a device or a folder is
// never opened in a way that could wait. On Unreadable, reason says why in a few words (on
// Windows in the system's own language).
FileReadResult ReadRegularFile(const std::string& path, std::string& content, std::string& reason);

// Replaces the file at path by content. A symbolic link at path is followed to the file it
// finally names, which is replaced in its own folder, so the link stays a link. The content
// goes to a new file made with an exclusive create under a unique name in that folder
// (never through anything already there; "NAME.tmp-" and ten letters or digits), is flushed
// to the disk and renamed over the target; an existing target's permissions carry over (on
// Windows its attributes and access rights, through ReplaceFileW), its owner and its other
// hard links do not (they keep the old content). False, with reason naming the cause, when
// any step fails: the target is then untouched and the new file removed. Temporary files of
// that naming that saves killed midway left in the folder are removed first; one that
// another save is writing is not. On Windows a target marked read-only is not replaced.
// Where no new file can be made in the folder but the target is there, the target is written
// in place instead (then flushed): not atomic, but it keeps its owner and links.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& reason);

// Whether path names (through any links) a regular file that nobody may write by its
// permissions (a read-only file on Windows): whoever saves, root included, should leave it.
bool IsReadOnlyFile(const std::string& path);

// The path that a file name held as UTF-8 names. On Windows it is made of the name's UTF-16;
// a byte that starts no valid sequence becomes U+FFFD, so that a broken name names no file
// rather than another one, and nothing throws. Elsewhere the bytes are the name as they are.
std::filesystem::path FilePath(std::string_view name);
// A path's name as UTF-8, the inverse of FilePath (on Windows an unpaired surrogate of the
// system's name becomes U+FFFD).
std::string FileName(const std::filesystem::path& path);
// std::fopen of the file that path names, by its wide name on Windows (_wfopen). mode is
// fopen's.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// UTF-8 and UTF-16 into each other. A byte that starts no valid UTF-8 sequence (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut
// short) becomes one U+FFFD; so does an unpaired surrogate of UTF-16.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
