// Reading a small file whole and replacing it whole, for the settings file: nothing but a
// regular file is ever opened for reading, and a replacement is atomic, so an interrupted or
// failed save leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

enum class FileReadResult {
    Read,        // content holds the whole file
    Missing,     // nothing of that name (or a folder on the way is missing or no folder)
    Unreadable,  // something is there but is no regular file, or it cannot be read
};

// Reads the regular file at path, following symbolic links. A pipe, a device or a folder is
// never opened in a way that could wait. On Unreadable, reason says why in a few words.
FileReadResult ReadRegularFile(const std::string& path, std::string& content, std::string& reason);

// Replaces the file at path by content. A symbolic link at path is followed to the file it
// finally names, which is replaced in its own folder, so the link stays a link. The content
// goes to a new file made with an exclusive create under a unique name in that folder
// (never through anything already there; "NAME.tmp-" and ten letters or digits), is flushed
// to the disk and renamed over the target; an existing target's permissions carry over, its
// owner and its other hard links do not (they keep the old content). False, with reason
// naming the cause, when any step fails: the target is then untouched and the new file
// removed. Temporary files of that naming that saves killed midway left in the folder are
// removed first; one that another save is writing is not.
// Where no new file can be made in the folder but the target is there, the target is written
// in place instead (then flushed): not atomic, but it keeps its owner and links.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& reason);

// Whether path names (through any links) a regular file that nobody may write by its
// permissions (a read-only file on Windows): whoever saves, root included, should leave it.
bool IsReadOnlyFile(const std::string& path);
