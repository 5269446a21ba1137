// morv-cli's program, apart from the system's entry point: main on POSIX systems, wmain on
// Windows (WindowsMain.cpp), which hands it the arguments as UTF-8.
#pragma once

// argv: argc UTF-8 words and a null pointer. Returns the exit status.
int CliMain(int argc, char** argv);
