/*
 * Redraws one status line in place with carriage returns, while DrawnLength remembers the widest
 * text so that shorter lines and the final wipe can blank its leftovers.
 */
#include "picture/ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

int64_t ProgressBar::SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ProgressBar::ProgressBar(std::ostream& out, bool terminal, Clock clock)
    : Out(out), Terminal(terminal), Now(std::move(clock)), Started(Now()) {}

ProgressBar::~ProgressBar() {
    End();
}

void ProgressBar::Show(const std::string& what, uint64_t done, uint64_t total) {
    if (!Terminal) return;
    const int64_t now = Now();
    if (now - Started < QuietMilliseconds) return;
    // The first draw and one with done equal to total skip the redraw interval, so the finished
    // state still shows.
    if (DrawnLength > 0 && now - LastDrawn < RedrawMilliseconds && done != total) return;
    LastDrawn = now;
    std::string line = "morv-cli: " + what;
    if (total == 0) {
        line += ' ' + std::to_string(done);
    } else {
        // The cap keeps filled within BarWidth, since the unsigned subtraction below would wrap; 1
        // of 3 gives 33 and 9 filled cells.
        const uint64_t part = done >= total ? 100 : done * 100 / total;
        const auto filled = static_cast<size_t>(part * BarWidth / 100);
        line += " [" + std::string(filled, '#') + std::string(static_cast<size_t>(BarWidth) - filled, '.') + "] " +
                std::to_string(part) + '%';
    }
    const size_t length = line.size();
    if (length < DrawnLength) line += std::string(DrawnLength - length, ' ');
    Out << '\r' << line << std::flush;
    DrawnLength = std::max(length, DrawnLength);
}

void ProgressBar::End() {
    // Zero means nothing is drawn, so the destructor writes nothing after an explicit End.
    if (DrawnLength == 0) return;
    Out << '\r' << std::string(DrawnLength, ' ') << '\r' << std::flush;
    DrawnLength = 0;
}

bool StandardErrorIsTerminal() {
#ifdef _WIN32
    return ::_isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}
