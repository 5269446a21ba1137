// Runs a command line through the shell, as a user types it, for the tests of the built
// programs: its standard output and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandOutput {
    std::string Out;
    int Status = -1;  // the exit status; -1 when the command did not end by itself
};

inline CommandOutput RunShellCommand(const std::string& line) {
    CommandOutput output;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.Out.append(buffer, n);
    const int status = pclose(pipe);
    output.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
