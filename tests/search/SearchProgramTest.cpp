// morv-cli search as a process: stopped by a signal or by its time limit, it still answers
// with the best sequence it has found, in a bounded amount of memory.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    int Status = -1;    // the exit status; -1 when the process did not exit by itself
    std::string Out;
    long PeakKilobytes = 0;
};

// Eight pairs on an empty field: minutes of searching.
const std::vector<std::string> LongSearch = {MORV_CLI, "search", "[Ag]", "--seed", "1", "--count", "8",
                                             "--jobs", "2"};

// Runs the program; after the delay (if any) sends it the signal.
ProgramRun RunProgram(std::vector<std::string> words, int signal, std::chrono::milliseconds delay) {
    ProgramRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.Out.append(buffer, static_cast<size_t>(n));
    });
    if (signal != 0) {
        std::this_thread::sleep_for(delay);
        kill(child, signal);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    reader.join();
    close(pipeEnds[0]);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.PeakKilobytes = usage.ru_maxrss;
    return run;
}

void ExpectBestSoFar(const ProgramRun& run, const std::string& stoppedBy) {
    size_t pairs = 0;
    for (size_t at = run.Out.find(" column="); at != std::string::npos; at = run.Out.find(" column=", at + 1))
        ++pairs;
    EXPECT_EQ(pairs, 8u) << run.Out;
    EXPECT_NE(run.Out.find("\nnot proven best: stopped by " + stoppedBy +
                           "; the best sequence found so far\ntotal chains="),
              std::string::npos)
        << run.Out;
}

TEST(SearchProgram, ASignalStopsTheSearchWithTheBestSequenceFoundSoFar) {
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        const ProgramRun run = RunProgram(LongSearch, signal, std::chrono::milliseconds(700));
        EXPECT_EQ(run.Status, status);
        ExpectBestSoFar(run, "a signal");
    }
}

TEST(SearchProgram, TheTimeLimitStopsTheSearchWithTheBestSequenceFoundSoFarInBoundedMemory) {
    std::vector<std::string> words = LongSearch;
    words.insert(words.end(), {"--time-limit", "3"});
    const ProgramRun run = RunProgram(words, 0, {});
    EXPECT_EQ(run.Status, 3);
    ExpectBestSoFar(run, "--time-limit");
#if !defined(__SANITIZE_ADDRESS__)
    // The tables of positions and shapes stop growing at their bounds, well below this.
    EXPECT_LT(run.PeakKilobytes, 512 * 1024);
#endif
}

struct ShellRun {
    int Status = -1;  // -1 when the shell did not exit by itself
    std::string Out;
    std::string Err;
};

// The command under sh, its standard error through a file.
ShellRun RunShell(const std::string& command) {
    char errPath[] = "/tmp/morv-search-err-XXXXXX";
    const int errFile = mkstemp(errPath);
    ShellRun run;
    if (errFile < 0) return run;
    close(errFile);
    FILE* pipe = popen(("(" + command + ") 2>'" + errPath + "'").c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
        const int status = pclose(pipe);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (FILE* err = fopen(errPath, "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, err)) > 0) run.Err.append(buffer, n);
        fclose(err);
    }
    unlink(errPath);
    return run;
}

TEST(SearchProgram, ThreadsTheSystemRefusesAreNoAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
#endif
    // 100 MB holds a dozen threads of the usual 8 MB stack: the default jobs of a large
    // machine and 64 jobs ask for more. Fewer threads, said so, the same answers.
    const std::string cli = std::string("'") + MORV_CLI + "' search '[Ag]' --pairs '4 5, 6 7, 4 5'";
    for (const std::string beam : {"", " --beam 4"}) {
        const ShellRun free = RunShell(cli + beam + " --jobs 1");
        for (const std::string jobs : {"", " --jobs 64"}) {
            const std::string options = beam + jobs;
            SCOPED_TRACE(options);
            ASSERT_EQ(free.Status, 0) << free.Err;
            const ShellRun limited = RunShell("ulimit -s 8192 && ulimit -v 100000 && exec " + cli + options);
            EXPECT_EQ(limited.Err.find("terminate"), std::string::npos) << limited.Err;
            ASSERT_TRUE(limited.Status == 0 || limited.Status == 1) << limited.Status << ": " << limited.Err;
            if (limited.Status == 1) {
                EXPECT_NE(limited.Err.find("morv-cli: "), std::string::npos) << limited.Err;
                continue;
            }
            EXPECT_EQ(limited.Out, free.Out);
            if (!jobs.empty()) {
                EXPECT_NE(limited.Err.find("morv-cli: warning: --jobs 64: the system gave "),
                          std::string::npos)
                    << limited.Err;
            }
        }
    }
    // Lines in rounds of a thread each.
    const ShellRun lines =
        RunShell("printf '[Ag]\\n[Ag]\\n[Ag]\\n' | (ulimit -s 8192 && ulimit -v 100000 && exec '" +
                 std::string(MORV_CLI) + "' search --pairs '4 5, 6 7' --format tsv --jobs 64)");
    EXPECT_EQ(lines.Err.find("terminate"), std::string::npos) << lines.Err;
    EXPECT_TRUE(lines.Status == 0 || lines.Status == 1) << lines.Status << ": " << lines.Err;
}

}  // namespace

#endif
