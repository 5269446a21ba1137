// morv-cli search as its subcommand runs it: the pairs' text, the lines and the JSON
// object written, the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "cli/SearchCommand.h"

namespace {

// The two-chain puzzle: a 4 beside the 4s at the left erases them, the 5s above fall onto
// the 5s (picture "2.....", "1.....", "12....", "12...." on the floor).
const char* const ChainCode = "[AQAAIAAKAAKAAg]";

// What one run gave back. Both helpers overwrite Status with the value RunSearch returns, so -1
// can't be mistaken for the exit statuses the tests expect (0, 1 and 4).
struct Answer {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Steps one character past each hit, so overlapping matches would count too. The tests pass "
// column=" with its leading space, which occurs once in each pair's text line, so the result is
// the number of pairs played.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Runs the overload that takes no input stream, for one position whose pairs are given as kinds.
// The two jobs mean that the exact texts expected below must hold with more than one thread at
// work.
Answer Search(const std::string& code, const std::vector<PairKinds>& pairs, const char* goal = "chains",
              bool json = false) {
    SearchOptions options;
    options.Code = code;
    options.Pairs = pairs;
    // The parse result is dereferenced unchecked, so a test may pass only a goal that Parse
    // accepts.
    options.Goal = *SearchGoal::Parse(goal);
    options.Jobs = 2;
    options.Format = json ? AnswerFormat::Jsonl : AnswerFormat::Text;
    std::ostringstream out;
    std::ostringstream err;
    Answer run;
    run.Status = RunSearch(FieldOptions{}, options, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

TEST(SearchCommand, PrintsEachPairWithItsCellsAndKeysThenItsResolutionThenTheTotal) {
    const Answer text = Search(ChainCode, {{4, 5}});
    EXPECT_EQ(text.Status, 0);
    // Rows count downwards and row 11 is the floor. The 4 lands at 1,9 on the two 5s of column 1
    // and touches the 4s of column 0 in rows 9 to 11: four erased, 40 points. The 5s at 0,7 and
    // 0,8 then fall to rows 10 and 11 beside the other two: four more, 320 points. The total is 40
    // + 320 = 360, and the field is empty.
    EXPECT_EQ(text.Out,
              "4 5 column=1 rotation=1 pivot=1,9 other=0,7 keys=RotateL,Left,Down\n"
              "erase chain=1 erased=4 points=40\n"
              "fall\n"
              "erase chain=2 erased=4 points=320\n"
              "share [Ag]\n"
              "total chains=2 score=360 final=[Ag]\n");
    const Answer json = Search(ChainCode, {{4, 5}}, "chains", true);
    EXPECT_EQ(json.Status, 0);
    // The exact comparison ends where the counts begin; of those only the placements are checked,
    // on their own below.
    EXPECT_EQ(json.Out.substr(0, json.Out.find(",\"counts\":")),
              "{\"input\":\"[AQAAIAAKAAKAAg]\",\"goal\":\"chains\",\"start\":[],\"met\":true,\"proven\":true,"
              "\"pairs\":[{\"pivot\":4,\"other\":5,\"column\":1,\"rotation\":1,\"pivot_cell\":[1,9],"
              "\"other_cell\":[0,7],\"keys\":[\"RotateL\",\"Left\",\"Down\"],"
              "\"steps\":[{\"step\":\"erase\",\"chain\":1,\"erased\":4,\"points\":40},"
              "{\"step\":\"fall\"},{\"step\":\"erase\",\"chain\":2,\"erased\":4,\"points\":320}],"
              "\"share\":\"[Ag]\"}],\"chains\":2,\"score\":360,\"final\":\"[Ag]\"");
    // A pair of two different kinds has 6 columns x 2 upright placements and 5 x 2 lying ones, 12
    // + 10 = 22. The comma after the number keeps a longer number such as 220 from matching.
    EXPECT_NE(json.Out.find(",\"counts\":{\"placements\":22,"), std::string::npos) << json.Out;
}

TEST(SearchCommand, AGoalThatNoSequenceMeetsExitsWithOne) {
    // The 4 5 can set off two chains here and the two 6s are too few to erase, so three chains are
    // out of reach. An unmet goal is an answer on the standard output, with status 1 and no pair
    // lines.
    const Answer text = Search(ChainCode, {{4, 5}, {6, 6}}, "chains=3");
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(text.Out, "no sequence meets the goal chains=3\n");
    const Answer json = Search(ChainCode, {{6, 6}}, "clear", true);
    EXPECT_EQ(json.Status, 1);
    // "proven" is true beside "met" false: the search ran to its end, so the goal is known to be
    // out of reach for these pairs.
    EXPECT_EQ(json.Out.substr(0, json.Out.find(",\"counts\":")),
              "{\"input\":\"[AQAAIAAKAAKAAg]\",\"goal\":\"clear\",\"start\":[],\"met\":false,\"proven\":true");
    // A code that does not decode: a message in text, an error object in jsonl, as resolve.
    const Answer bad = Search("[", {{4, 5}});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Out, "");
    EXPECT_NE(bad.Err.find("cannot decode"), std::string::npos);
    // The hex escape ends after 01 because z is not a hex digit, so the code holds one control
    // byte followed by "zz".
    const Answer badJson = Search("[\x01zz", {{4, 5}}, "chains", true);
    EXPECT_EQ(badJson.Status, 1);
    // The control byte is first written out as the four characters \x01, and then its backslash is
    // escaped for JSON, which leaves two backslashes in the output. The error object goes to the
    // output stream, while the text format leaves that stream empty and uses the error stream.
    EXPECT_EQ(badJson.Out, "{\"input\":\"[\\\\x01zz\",\"error\":\"cannot decode\"}\n");
}

// Play resolves a position before it deals; that resolution is printed first, its lines
// labelled, and counts for no pair.
TEST(SearchCommand, AStartThatIsNotSettledResolvesFirst) {
    const Answer run = Search("[ASAAKAAKAAIAAIAAg]", {{6, 6}});
    EXPECT_EQ(run.Status, 0);
    // If the pair line were missing, find would give npos and substr the whole output, so the
    // comparison would still fail on the total line.
    EXPECT_EQ(run.Out.substr(0, run.Out.find("6 6 column=")),
              "start fall\nstart erase chain=1 erased=4 points=40\nstart fall\nstart erase chain=2 erased=4 "
              "points=320\n");
    // The start's own 40 + 320 points and two chains stay out of the total, which covers the pairs
    // alone.
    EXPECT_NE(run.Out.find("total chains=0 score=0 "), std::string::npos);
}

// The code of a 6 x 12 board painted by a function of the cell.
template <class Paint>
std::string CodeOfBoard(Paint paint) {
    Board board(6, 12);
    // Rows start at -2 because the board keeps two rows above the visible ones; a paint function
    // must answer for those as well, with 0 for an empty cell.
    for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = -2; y < 12; ++y) board.SetKind(x, y, paint(x, y));
    std::string code;
    board.ToCode(code);
    return "[" + code + "]";
}

TEST(SearchCommand, AGameOverRanksBelowEverySequenceThatSurvivesAndSaysSo) {
    // Every sequence scores 0 here; the pair on the spawn column would end the game.
    const Answer tie = Search("[AIAAQAAYAAIAAQAAYAAIAAQAAYAAIAg]", {{4, 5}, {6, 7}, {4, 5}});
    EXPECT_EQ(tie.Status, 0);
    // With all scores equal, the score alone could not keep a sequence that ends the game from
    // being chosen. Three " column=" lines show that all three pairs were played.
    EXPECT_EQ(tie.Out.find("game over"), std::string::npos) << tie.Out;
    EXPECT_EQ(Count(tie.Out, " column="), 3u) << tie.Out;

    // A shaft two rows deep under the spawn cell and walls everywhere else: the first pair
    // ends the game whatever it does.
    const std::string shaft =
        CodeOfBoard([](int32_t x, int32_t y) { return x != 2 ? CellKind::Wall : y >= 2 ? CellKind::Garbage : 0; });
    const Answer over = Search(shaft, {{4, 5}, {6, 7}});
    // Losing the game does not make the run fail: the goal "chains" sets no minimum, so the status
    // stays 0.
    EXPECT_EQ(over.Status, 0);
    EXPECT_NE(over.Out.find("\ngame over after pair 1\ntotal "), std::string::npos) << over.Out;
    const Answer json = Search(shaft, {{4, 5}, {6, 7}}, "chains", true);
    // The field follows the closed list of pairs and counts them from 1, so 1 means the first pair
    // ended the game.
    EXPECT_NE(json.Out.find("\"}],\"game_over\":1,\"chains\":0,"), std::string::npos) << json.Out;
    // Looks for a second occurrence after the first. If there were no first one, npos + 1 would
    // wrap to 0 and this check would pass, so it relies on the check above to catch that case.
    EXPECT_EQ(json.Out.find("game_over", json.Out.find("game_over") + 1), std::string::npos);
    // When the game goes on, the field is left out altogether rather than written with a zero.
    EXPECT_EQ(Search(ChainCode, {{4, 5}}, "chains", true).Out.find("game_over"), std::string::npos);
}

TEST(SearchCommand, AStartThatIsAlreadyClearMeetsClearWithNoPair) {
    const std::string empty = CodeOfBoard([](int32_t, int32_t) { return 0; });
    const Answer run = Search(empty, {{4, 5}}, "clear");
    EXPECT_EQ(run.Status, 0);
    // The given pair stays unused: no pair line is printed and the final code equals the start
    // code.
    EXPECT_EQ(run.Out, "total chains=0 score=0 final=" + empty + "\n");
    // Cleared by its own resolution before the first pair.
    const Answer resolved =
        Search(CodeOfBoard([](int32_t x, int32_t y) { return x == 0 && y >= 8 ? CellKind::FirstColour : 0; }),
               {{4, 5}}, "clear");
    // The four cells fill rows 8 to 11 of column 0, so they already rest on the floor and no
    // "start fall" precedes the erase. Their 40 points are again missing from the total.
    EXPECT_EQ(resolved.Out, "start erase chain=1 erased=4 points=40\ntotal chains=0 score=0 final=" + empty + "\n");
}

// Under the ceiling of walls in row 7 the pair slides along row 8 to column 0: the same
// column and rotation as a drop from above, which cannot get there.
TEST(SearchCommand, TheCeilingSlideGivesTheCellsAndTheKeysThatGetThere) {
    const Answer run = Search("[A__8AAAAf_gH_8A__gQ]", {{4, 4}});
    EXPECT_EQ(run.Status, 0);
    const std::string line = run.Out.substr(0, run.Out.find('\n'));
    // Rotation 0 has the other cell right above the pivot, so the pair fills rows 8 and 9, just
    // below the ceiling. The keys are cut off here and checked loosely below: a "Left" somewhere
    // for the slide, and "Down" last.
    EXPECT_EQ(line.substr(0, line.find(" keys=")), "4 4 column=0 rotation=0 pivot=0,9 other=0,8") << line;
    EXPECT_EQ(line.substr(line.size() - 5), ",Down");
    EXPECT_NE(line.find("Left"), std::string::npos);
}

// Runs the overload that reads positions from a stream, with the options just as the caller set
// them. When options.Code is set the tests pass an empty input and that code is answered; without
// a code each input line is a position.
Answer SearchLines(const std::string& input, const SearchOptions& options) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Answer run;
    run.Status = RunSearch(FieldOptions{}, options, in, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

TEST(SearchCommand, ThePairsComeFromTheShareTextAndEachPairSaysWhatToPasteNext) {
    SearchOptions options;
    // The digits after next= are colours 1 to 5, which stand for kinds 4 to 8: "12" is the pair 4
    // 5 and "33" is 6 6.
    options.Code = "[AQAAIAAKAAKAAg] next=12 33";
    const Answer run = SearchLines("", options);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("4 5 column=1 rotation=1 "), std::string::npos) << run.Out;
    // The share line after a pair carries the pairs still to come, so next=33 remains after the
    // first one; after the last pair the next= part disappears.
    EXPECT_NE(run.Out.find("\nshare [Ag] next=33\n6 6 column="), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\nshare [AYAAYAg]\ntotal "), std::string::npos) << run.Out;
    // Pairs given as options win over the text's.
    options.Pairs = {{6, 6}};
    EXPECT_EQ(SearchLines("", options).Out.substr(0, 4), "6 6 ");
}

TEST(SearchCommand, TopRanksTheFirstPlacementsBeforeTheAnswer) {
    SearchOptions options;
    options.Code = ChainCode;
    options.Pairs = {{4, 5}, {6, 6}};
    options.Top = 2;
    const Answer run = SearchLines("", options);
    EXPECT_EQ(run.Status, 0);
    // Each top line fixes only the first placement, but its figures are for the whole sequence.
    // Both clear the eight cells of the chain for 360 points, and the two 6s of the second pair
    // are the pieces=2 left over.
    EXPECT_EQ(run.Out.substr(0, run.Out.find("4 5 column=")),
              "top 1 column=1 rotation=1 pivot=1,9 other=0,7 keys=RotateL,Left,Down chains=2 score=360 pieces=2 "
              "pairs=2\n"
              "top 2 column=1 rotation=0 pivot=1,9 other=1,8 keys=Left,Down chains=2 score=360 pieces=2 pairs=2\n");
    options.Format = AnswerFormat::Jsonl;
    const std::string json = SearchLines("", options).Out;
    // The trailing "},{" shows that a second entry follows the first.
    EXPECT_NE(json.find(",\"top\":[{\"column\":1,\"rotation\":1,\"pivot_cell\":[1,9],\"other_cell\":[0,7],"
                        "\"keys\":[\"RotateL\",\"Left\",\"Down\"],\"met\":true,\"game_over\":false,\"chains\":2,"
                        "\"score\":360,\"pieces\":2,\"pairs\":2},{"),
              std::string::npos)
        << json;
}

TEST(SearchCommand, ReadsAPositionFromEachLineAndAnswersEachOnALineOfItsOwn) {
    SearchOptions options;
    options.Jobs = 3;
    options.Format = AnswerFormat::Tsv;
    // Mixes good and bad lines: an empty one, which gets no row, one ending in \r, which is not
    // echoed, one far too long, and a last one without a newline.
    const std::string input = "[AQAAIAAKAAKAAg] next=12\n\n[zz\r\n[AQAAIAAKAAKAAg]\n[AQAAIAAKAAKAAg] next=1x\n" +
                              std::string(10000, '[') + "\n[AQAAIAAKAAKAAg] next=33";
    const Answer tsv = SearchLines(input, options);
    EXPECT_EQ(tsv.Status, 1);
    // Rows keep the order of the input although three jobs share the work, and one failed line is
    // enough for status 1 while the others are still answered. Moves are column,rotation. The
    // 10000 brackets are echoed as their first 80. The pair 33 has two equal kinds, so turning it
    // round gives nothing new: 6 + 5 = 11 placements instead of 22.
    EXPECT_EQ(tsv.Out,
              "input\tmet\tchains\tscore\tmoves\tgame_over\tproven\tplacements\tfinal\terror\n"
              "[AQAAIAAKAAKAAg] next=12\t1\t2\t360\t1,1\t\t1\t22\t[Ag]\t\n"
              "[zz\t\t\t\t\t\t\t\t\tcannot decode\n"
              "[AQAAIAAKAAKAAg]\t\t\t\t\t\t\t\t\tno pairs: give --pairs, --seed or a share text with next=\n"
              "[AQAAIAAKAAKAAg] next=1x\t\t\t\t\t\t\t\t\tthe pairs after next= are not pairs of the digits 1 to 5\n"
              "" + std::string(80, '[') + "\t\t\t\t\t\t\t\t\tcannot decode\n"
              "[AQAAIAAKAAKAAg] next=33\t1\t0\t0\t0,0\t\t1\t11\t[AYAAYAAQAAIAAKAAKAAg]\t\n");

    // jsonl: the input echoed (escaped), the same answers one object a line; all jobs for a
    // line alone.
    options.Format = AnswerFormat::Jsonl;
    // The control byte before the bracket is echoed but does not keep the code from being decoded.
    const Answer json = SearchLines("\x01[AQAAIAAKAAKAAg] next=12\n", options);
    EXPECT_EQ(json.Status, 0);
    EXPECT_EQ(json.Out.substr(0, json.Out.find(",\"goal\"")), "{\"input\":\"\\\\x01[AQAAIAAKAAKAAg] next=12\"");
    EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '\n'), 1);
    EXPECT_EQ(SearchLines("", options).Out, "");
}

// The first pairs of seed 1 on an empty 6 x 12 field.
SearchOptions OnEmptyField(int32_t pairs) {
    // The fixed seed deals the same pairs on each run, so tests that differ only in limit or beam
    // search the same game.
    SearchOptions options;
    options.Code = "[Ag]";
    PairOptions seeded;
    seeded.Seed = 1;
    seeded.Count = pairs;
    options.Pairs = DealtPairs(seeded);
    return options;
}

TEST(SearchCommand, ALimitStopsTheSearchWithTheBestSequenceFoundSoFar) {
    // Eight pairs on an empty field take minutes to search through.
    SearchOptions options = OnEmptyField(8);
    options.Limits.Placements = 5000;
    const Answer text = SearchLines("", options);
    // Status 4 tells a search cut short by the placement limit from a finished one (0), even
    // though the goal is met.
    EXPECT_EQ(text.Status, 4);
    EXPECT_EQ(Count(text.Out, " column="), 8u) << text.Out;
    EXPECT_NE(text.Out.find("\nnot proven best: stopped by --max-positions; the best sequence found so far\n"
                            "total chains="),
              std::string::npos)
        << text.Out;
    options.Format = AnswerFormat::Jsonl;
    const Answer json = SearchLines("", options);
    EXPECT_EQ(json.Status, 4);
    EXPECT_NE(json.Out.find("\"met\":true,\"proven\":false,\"stopped\":\"max-positions\",\"pairs\":[{"),
              std::string::npos)
        << json.Out;
    const size_t placements = json.Out.find("\"placements\":");
    ASSERT_NE(placements, std::string::npos);
    // 13 is the length of "placements": with its quotes and colon, and stoull stops at the first
    // character that is no digit. The count may pass the limit, but by fewer than 256.
    EXPECT_LT(std::stoull(json.Out.substr(placements + 13)), 5000u + 256u);

    // The pairs of a seed from the second on.
    PairOptions seeded;
    seeded.Seed = 1;
    seeded.Count = 2;
    // The second argument is the first pair to deal, counted from 1. Dealing one pair from 2 must
    // therefore give the same as all[1].
    const std::vector<PairKinds> all = DealtPairs(seeded, 1);
    seeded.Count = 1;
    const std::vector<PairKinds> second = DealtPairs(seeded, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Pivot, all[1].Pivot);
    EXPECT_EQ(second[0].Other, all[1].Other);
}

TEST(SearchCommand, TheBeamPlaysLongSequencesAndSaysItsAnswerIsNotProven) {
    SearchOptions options = OnEmptyField(20);
    options.Beam = 20;
    options.Jobs = 2;
    const Answer text = SearchLines("", options);
    // Unlike a limit, a beam that runs to its end exits with 0; only the "not proven best" line
    // and "proven":false tell that better sequences may exist.
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(Count(text.Out, " column="), 20u);
    EXPECT_NE(text.Out.find("\nnot proven best: a beam of 20\ntotal chains="), std::string::npos) << text.Out;
    options.Format = AnswerFormat::Jsonl;
    options.Goal = *SearchGoal::Parse("fire");
    const Answer json = SearchLines("", options);
    EXPECT_EQ(json.Status, 0);
    EXPECT_NE(json.Out.find("\"goal\":\"fire\",\"start\":[],\"met\":true,\"proven\":false,\"beam\":20,"),
              std::string::npos)
        << json.Out;
}

TEST(SearchCommand, ReadsThePairsAsKindsOrDealsThemFromASeed) {
    std::vector<PairKinds> pairs;
    std::string error;
    // Commas part the pairs, spaces around them are free, and the two digits of a pair may stand
    // together, as in "88".
    ASSERT_TRUE(ParsePairList("4 5, 6 6,7 8 ,88", pairs, error)) << error;
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[2].Pivot, 7);
    EXPECT_EQ(pairs[2].Other, 8);
    EXPECT_EQ(pairs[3].Pivot, 8);
    // Refused are an empty list, half a pair, a trailing comma, three kinds in one pair, kinds
    // outside 4 to 8 and a wrong separator. The last entry holds 17 pairs that are each valid, so
    // its length alone is the reason; DealtPairs has no such bound at 20.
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
    // These values pin the order in which a seed deals its pairs, pivot first. A change to the
    // dealing that alters them would give users other pairs for the same seed.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 7}, {7, 6}, {7, 5}, {6, 5}};
    // Must stop the test on a mismatch, because the loop indexes expected by the size of dealt.
    ASSERT_EQ(dealt.size(), expected.size());
    for (size_t i = 0; i < dealt.size(); ++i) {
        EXPECT_EQ(dealt[i].Pivot, expected[i].first);
        EXPECT_EQ(dealt[i].Other, expected[i].second);
    }
}

TEST(SearchGoal, ReadsTheGoals) {
    EXPECT_EQ(SearchGoal::Parse("chains")->Goal, SearchGoal::Chains);
    EXPECT_EQ(SearchGoal::Parse("score")->Goal, SearchGoal::Score);
    EXPECT_EQ(SearchGoal::Parse("clear")->Goal, SearchGoal::Clear);
    EXPECT_EQ(SearchGoal::Parse("chains=12")->MinChain, 12);
    EXPECT_EQ(SearchGoal::Parse("fire")->Goal, SearchGoal::Fire);
    EXPECT_EQ(SearchGoal::Parse("fire")->Name(), "fire");
    // Names are case-sensitive and must match in full. The number after chains= must be at least
    // 1, free of trailing characters and below some bound that 1000000 exceeds; fire takes no
    // number.
    for (const char* bad :
         {"", "chain", "chains=", "chains=0", "chains=-1", "chains=1x", "chains=1000000", "Score", "fire=2"}) {
        EXPECT_FALSE(SearchGoal::Parse(bad)) << bad;
    }
}

}  // namespace
