// The progress bar against a clock of our own: silent for a short run and off a terminal,
// redrawn in place at a bounded rate, wiped at the end.
#include <gtest/gtest.h>

#include <sstream>

#include "picture/ProgressBar.h"

TEST(ProgressBarTest, ShowsOnlyOnATerminalAfterTheFirstSecondAndWipesItself) {
    int64_t now = 0;
    std::ostringstream out;
    {
        ProgressBar bar(out, true, [&now] { return now; });
        now = 999;
        bar.Show("writing x.gif", 10, 100);
        EXPECT_EQ(out.str(), "") << "a run of less than a second says nothing";
        now = 1000;
        bar.Show("writing x.gif", 50, 100);
        EXPECT_EQ(out.str(), "\rmorv-cli: writing x.gif [###############...............] 50%");
        now = 1050;
        bar.Show("writing x.gif", 60, 100);
        EXPECT_EQ(out.str().size(), 61u) << "not redrawn within a tenth of a second";
        now = 1100;
        bar.Show("frame", 7, 0);
        EXPECT_NE(out.str().find("\rmorv-cli: frame 7" + std::string(43, ' ')), std::string::npos)
            << "a count, over the longer line before";
    }
    const std::string text = out.str();
    EXPECT_EQ(text.substr(text.size() - 62), "\r" + std::string(60, ' ') + "\r") << "wiped at the end";

    std::ostringstream log;
    ProgressBar quiet(log, false, [&now] { return now; });
    now = 100000;
    quiet.Show("writing x.gif", 1, 2);
    quiet.End();
    EXPECT_EQ(log.str(), "") << "never off a terminal";
}
