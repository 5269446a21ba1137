// Times start-ups: starts each given program in turn, ROUNDS times, and measures from just
// before it is started to the moment it writes its first line to standard output (the
// programs write it once their first frame is presented), then ends it with SIGTERM and
// waits for it. Prints each program's best and median time and the ratios of the first
// program's to the second's.
//
// usage: StartupTimer ROUNDS PROGRAM-A PROGRAM-B   (run inside an X session, e.g. Xvfb)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the first line, or a negative value when the program ended without one.
double TimeOneStart(const char* program) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    double milliseconds = -1;
    char byte = 0;
    while (read(pipeEnds[0], &byte, 1) == 1) {
        if (byte == '\n') {
            milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    close(pipeEnds[0]);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return milliseconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM-A PROGRAM-B\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    if (rounds < 1) return 2;
    const char* programs[2] = {argv[2], argv[3]};
    std::vector<double> times[2];
    int failures[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
        // Alternate which goes first, so that neither always follows the other's exit.
        for (int k = 0; k < 2; ++k) {
            const int which = (round % 2 == 0) ? k : 1 - k;
            const double ms = TimeOneStart(programs[which]);
            if (ms < 0) {
                ++failures[which];
            } else {
                times[which].push_back(ms);
            }
        }
    }
    for (int which = 0; which < 2; ++which) {
        if (times[which].empty()) {
            std::printf("%s: no start reached its first frame (%d failed)\n", programs[which],
                        failures[which]);
            return 1;
        }
        std::printf("%-40s best %7.2f ms  median %7.2f ms  (%zu starts, %d without a frame)\n",
                    programs[which], *std::min_element(times[which].begin(), times[which].end()),
                    Median(times[which]), times[which].size(), failures[which]);
    }
    const double bestRatio = *std::min_element(times[0].begin(), times[0].end()) /
                             *std::min_element(times[1].begin(), times[1].end());
    std::printf("ratio best %.3f  median %.3f\n", bestRatio, Median(times[0]) / Median(times[1]));
    return failures[0] + failures[1] == 0 ? 0 : 1;
}
