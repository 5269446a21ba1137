// The picture writers as the window's exports use them: the one place where the study
// reaches the encoders and morv-cli's headless game.
#pragma once

#include <string>

#include "config/Settings.h"
#include "shell/Surface.h"

// The window's picture, unzoomed, as a PNG at path. False with a reason in a few words.
bool WriteWindowPicture(const Surface& picture, const std::string& path, std::string& error);

// The chain of the position in clipboardText ("[CODE]") as animate draws it with these
// settings and this sheet (as read from its file), as a GIF at path.
bool WriteChainAnimation(const Settings& settings, const Surface& sheet, const std::string& clipboardText,
                         const std::string& path, std::string& error);
