// animate reads search's jsonl answers: the fields it needs, whatever else a line carries.
#include <gtest/gtest.h>

#include "cli/PictureCommands.h"

// The same input, pairs and error serve each call. That lets the second read prove replacement:
// its answer holds one pair, so a reader that appended to the two pairs of the first would give
// three.
TEST(SearchAnswerTest, TakesThePairsAndTheInputAndSkipsEveryOtherField) {
    const std::string today =
        R"({"goal":"chains=2","start":[],"met":true,"pairs":[{"pivot":6,"other":6,"column":0,"rotation":0,"steps":[]},)"
        R"({"pivot":4,"other":5,"column":1,"rotation":3,"steps":[{"step":"erase","chain":1,"erased":4,"points":40}]}],)"
        R"("chains":2,"score":360,"final":"[AYAAYAAg]"})";
    const std::string later =
        R"({"input":"[AQAAIAAKAAKAAg] next=33 12","goal":"chains","proven":false,"stopped":"time",)"
        R"("pairs":[{"pivot":6,"other":6,"column":0,"rotation":0,"pivot_cell":[0,11],"other_cell":[0,10],)"
        R"("keys":["Left","Down"],"steps":[]}],"game_over":{"pair":2,"at":[2,-1]},"counts":{"placements":12},)"
        R"("share":"[AYAAYAAg] next=\"12\" \u00e9","chains":0,"score":0,"final":"[AYAAYAAg]"})";
    std::string input, error;
    std::vector<PlayedPair> pairs;
    ASSERT_TRUE(ReadSearchAnswer(today, input, pairs, error)) << error;
    // The first line carries no "input", which counts as success with an empty string.
    EXPECT_EQ(input, "");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>{pairs[1].Pivot, pairs[1].Other, pairs[1].Column, pairs[1].Rotation}),
              (std::vector<int32_t>{4, 5, 1, 3}));
    ASSERT_TRUE(ReadSearchAnswer(later, input, pairs, error)) << error;
    EXPECT_EQ(input, "[AQAAIAAKAAKAAg] next=33 12");
    EXPECT_EQ(pairs.size(), 1u);

    // In order: an error answer, no pairs, a pivot of 9, an object left open, no JSON, text after
    // the object, 100000 nested brackets, and an empty line.
    for (const std::string& line :
         {std::string(R"({"input":"[Cg]","error":"cannot decode"})"), std::string(R"({"goal":"clear","met":false})"),
          std::string(R"({"pairs":[{"pivot":9,"other":4,"column":0,"rotation":0}]})"),
          std::string(R"({"pairs":[{"pivot":4,"other":4,"column":0,"rotation":0}])"), std::string("[AIAAJSYg]"),
          std::string(R"({"pairs":[]} trailing)"), R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}", std::string()}) {
        EXPECT_FALSE(ReadSearchAnswer(line, input, pairs, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}
