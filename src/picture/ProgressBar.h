// How far a long picture has come, as a bar on a terminal: nothing in the first second (a
// short run stays silent), then redrawn in place at most ten times a second, and wiped when
// the run ends. Never drawn where the stream is not a terminal, so logs and pipes stay clean.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class ProgressBar {
  public:
    // Milliseconds from any fixed moment.
    using Clock = std::function<int64_t()>;
    static int64_t SteadyMilliseconds();

    ProgressBar(std::ostream& out, bool terminal, Clock clock = SteadyMilliseconds);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // what: a few words such as "writing chain.gif". total 0: not known, the count is shown.
    void Show(const std::string& what, uint64_t done, uint64_t total);
    // Wipes the bar, if one was drawn.
    void End();

    static constexpr int64_t QuietMilliseconds = 1000;
    static constexpr int64_t RedrawMilliseconds = 100;
    static constexpr int BarWidth = 30;

  private:
    std::ostream& Out;
    bool Terminal;
    Clock Now;
    int64_t Started;
    int64_t LastDrawn = 0;
    size_t DrawnLength = 0;  // characters on the line now
};

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();
