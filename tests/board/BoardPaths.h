// Both layouts of a Board for one test: a test of a suite derived from BoardPaths runs once
// with the portable layout for every size and once with the compact layout for the fields
// that fit it (skipped where the processor has no compact layout).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/Board.h"

enum class BoardPath { Portable, Compact };

class BoardPaths : public ::testing::TestWithParam<BoardPath> {
  protected:
    void SetUp() override {
        const bool compact = Board::UseFastPath(GetParam() == BoardPath::Compact);
        if (GetParam() == BoardPath::Compact && !compact) GTEST_SKIP() << "no compact layout on this processor";
    }
    void TearDown() override { Board::UseFastPath(true); }
};

inline std::string BoardPathName(const ::testing::TestParamInfo<BoardPath>& info) {
    return info.param == BoardPath::Compact ? "Compact" : "Portable";
}

#define MORV_ON_BOTH_BOARD_PATHS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(BoardPath::Portable, BoardPath::Compact), \
                             BoardPathName)
