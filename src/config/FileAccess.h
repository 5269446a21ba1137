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
// (never through anything already there), is flushed to the disk and renamed over the
// target; an existing target's permissions carry over. False, with reason naming the cause,
// when any step fails: the target is then untouched and the new file removed.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& reason);
