// morv-cli search as its subcommand runs it: the pairs' text, the lines and the JSON
// object written, the exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/SearchCommand.h"

namespace {

// The two-chain puzzle: a 4 beside the 4s at the left erases them, the 5s above fall onto
// the 5s (picture "2.....", "1.....", "12....", "12...." on the floor).
const char* const ChainCode = "[AQAAIAAKAAKAAg]";

struct Answer {
    int Status = -1;
    std::string Out;
    std::string Err;
};

Answer Search(const std::string& code, const std::vector<PairKinds>& pairs, const char* goal = "chains",
              bool json = false) {
    SearchOptions options;
    options.Code = code;
    options.Pairs = pairs;
    options.Goal = *SearchGoal::Parse(goal);
    options.Jobs = 2;
    options.Json = json;
    std::ostringstream out;
    std::ostringstream err;
    Answer run;
    run.Status = RunSearch(FieldOptions{}, options, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

TEST(SearchCommand, PrintsEachPairWithItsResolutionThenTheTotal) {
    const Answer text = Search(ChainCode, {{4, 5}});
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(text.Out,
              "4 5 column=1 rotation=1\n"
              "erase chain=1 erased=4 points=40\n"
              "fall\n"
              "erase chain=2 erased=4 points=320\n"
              "total chains=2 score=360 final=[Ag]\n");
    const Answer json = Search(ChainCode, {{4, 5}}, "chains", true);
    EXPECT_EQ(json.Status, 0);
    EXPECT_EQ(
        json.Out,
        "{\"goal\":\"chains\",\"start\":[],\"met\":true,\"pairs\":[{\"pivot\":4,\"other\":5,\"column\":1,"
        "\"rotation\":1,\"steps\":[{\"step\":\"erase\",\"chain\":1,\"erased\":4,\"points\":40},"
        "{\"step\":\"fall\"},{\"step\":\"erase\",\"chain\":2,\"erased\":4,\"points\":320}]}],"
        "\"chains\":2,\"score\":360,\"final\":\"[Ag]\"}\n");
}

TEST(SearchCommand, AGoalThatNoSequenceMeetsExitsWithOne) {
    const Answer text = Search(ChainCode, {{4, 5}, {6, 6}}, "chains=3");
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(text.Out, "no sequence meets the goal chains=3\n");
    const Answer json = Search(ChainCode, {{6, 6}}, "clear", true);
    EXPECT_EQ(json.Status, 1);
    EXPECT_EQ(json.Out, "{\"goal\":\"clear\",\"start\":[],\"met\":false}\n");
    EXPECT_EQ(Search("[", {{4, 5}}).Status, 1);
    EXPECT_NE(Search("[", {{4, 5}}).Err.find("cannot decode"), std::string::npos);
}

// Play resolves a position before it deals; that resolution is printed first and counts
// for no pair.
TEST(SearchCommand, AStartThatIsNotSettledResolvesFirst) {
    const Answer run = Search("[ASAAKAAKAAIAAIAAg]", {{6, 6}});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.substr(0, run.Out.find("6 6 column=")),
              "fall\nerase chain=1 erased=4 points=40\nfall\nerase chain=2 erased=4 points=320\n");
    EXPECT_NE(run.Out.find("total chains=0 score=0 "), std::string::npos);
}

TEST(SearchCommand, ReadsThePairsAsKindsOrDealsThemFromASeed) {
    std::vector<PairKinds> pairs;
    std::string error;
    ASSERT_TRUE(ParsePairList("4 5, 6 6,7 8 ,88", pairs, error)) << error;
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[2].Pivot, 7);
    EXPECT_EQ(pairs[2].Other, 8);
    EXPECT_EQ(pairs[3].Pivot, 8);
    for (const char* bad : {"", "4", "4 5,", "4 5 6", "4 9", "3 4", "4 5; 6 6",
                            "4 5, 6 6, 4 4, 5 5, 6 6, 7 7, 8 8, "
                            "4 4, 5 5, 6 6, 7 7, 8 8, 4 4, "
                            "5 5, 6 6, 7 7, 8 8"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParsePairList(bad, pairs, error));
        EXPECT_FALSE(error.empty());
    }

    // The worked example of seed 0 with four colours.
    PairOptions seeded;
    seeded.Seed = 0;
    seeded.Count = 4;
    const std::vector<PairKinds> dealt = DealtPairs(seeded);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 7}, {7, 6}, {7, 5}, {6, 5}};
    ASSERT_EQ(dealt.size(), expected.size());
    for (size_t i = 0; i < dealt.size(); ++i) {
        EXPECT_EQ(dealt[i].Pivot, expected[i].first);
        EXPECT_EQ(dealt[i].Other, expected[i].second);
    }
}

TEST(SearchGoal, ReadsTheFourGoals) {
    EXPECT_EQ(SearchGoal::Parse("chains")->Goal, SearchGoal::Chains);
    EXPECT_EQ(SearchGoal::Parse("score")->Goal, SearchGoal::Score);
    EXPECT_EQ(SearchGoal::Parse("clear")->Goal, SearchGoal::Clear);
    EXPECT_EQ(SearchGoal::Parse("chains=12")->MinChain, 12);
    for (const char* bad :
         {"", "chain", "chains=", "chains=0", "chains=-1", "chains=1x", "chains=1000000", "Score"}) {
        EXPECT_FALSE(SearchGoal::Parse(bad)) << bad;
    }
}

}  // namespace
