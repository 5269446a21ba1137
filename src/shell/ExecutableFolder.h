// The folder of the running program, without any windowing library, for programs such as
// morv-cli that find the default sprite sheet beside themselves.
#pragma once

#include <string>

// The folder with its trailing separator. False when the system does not tell.
bool ExecutableFolder(std::string& folder);
