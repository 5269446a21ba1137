// morv-cli as a user runs it: command lines in, text and exit status out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    std::string Out;
    int Status = -1;
};

// Runs "morv-cli ARGS" through the shell with input on its standard input; standard error
// is kept apart unless the arguments redirect it.
Outcome RunCli(const std::string& arguments, const std::string& input = "") {
    const std::string command = "printf '%s' '" + input + "' | '" + MORV_CLI + "' " + arguments;
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.Out.append(buffer, n);
    const int status = pclose(pipe);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The chain of the README: a fall, an erasure of four, a fall, a second-chain erasure.
const char* const TwoChainPicture =
    "......\n......\n--\n......\n......\n......\n......\n......\n......\n......\n"
    "22....\n12....\n12....\n1.....\n1.....\n";

std::string EncodePicture(const std::string& picture, const std::string& options = "") {
    Outcome encoded = RunCli("encode " + options, picture);
    EXPECT_EQ(encoded.Status, 0);
    if (!encoded.Out.empty() && encoded.Out.back() == '\n') encoded.Out.pop_back();
    return encoded.Out;
}

}  // namespace

TEST(CliResolve, ReportsEveryStepOfAChainAndItsTotal) {
    const std::string code = EncodePicture(TwoChainPicture);
    const Outcome resolved = RunCli("resolve '" + code + "'");
    EXPECT_EQ(resolved.Status, 0);
    EXPECT_EQ(resolved.Out,
              "fall\n"
              "erase chain=1 erased=4 points=40\n"
              "fall\n"
              "erase chain=2 erased=4 points=320\n"
              "total chains=2 score=360 final=[Ag]\n");
    EXPECT_EQ(RunCli("resolve --summary '" + code + "'").Out, "total chains=2 score=360 final=[Ag]\n");
}

TEST(CliResolve, ScoresFirstErasuresByGroupAndColourBonus) {
    struct Case {
        const char* BottomRows;
        const char* Expected;
    } cases[] = {
        {"1111..\n", "erase chain=1 erased=4 points=40\n"},
        {"11111.\n", "erase chain=1 erased=5 points=100\n"},
        {"2222..\n1111..\n", "erase chain=1 erased=8 points=240\n"},
    };
    for (const Case& c : cases) {
        const std::string code = EncodePicture(c.BottomRows);
        const Outcome resolved = RunCli("resolve '" + code + "'");
        EXPECT_EQ(resolved.Out.substr(0, resolved.Out.find('\n') + 1), c.Expected) << c.BottomRows;
    }
}

TEST(CliResolve, StreamsStandardInputAndGoesOnPastCodesThatDoNotDecode) {
    const Outcome resolved = RunCli("resolve --summary", "[Ag]\n\n  \n[Cg]\nsee [AIAAJSYg] here\n");
    EXPECT_EQ(resolved.Status, 1);
    EXPECT_EQ(resolved.Out,
              "total chains=0 score=0 final=[Ag]\n"
              "error cannot decode: [Cg]\n"
              "total chains=0 score=0 final=[AIAAJSYg]\n");
    const std::string longText(200, '+');
    const Outcome cut = RunCli("resolve '" + longText + "'");
    EXPECT_EQ(cut.Out, "error cannot decode: " + longText.substr(0, 80) + "\n");
}

TEST(CliResolve, RejectsTheTextsThatAPasteRejects) {
    for (const char* text : {"[A]", "[]", "[AAAA]", "[Cg]", "[A+g]"}) {
        EXPECT_EQ(RunCli(std::string("resolve '") + text + "'").Status, 1) << text;
    }
    EXPECT_EQ(RunCli("resolve '" + std::string(5000, 'A') + "g'").Status, 1);
    EXPECT_EQ(RunCli("resolve '[AB]'").Out, "total chains=0 score=0 final=[Ag]\n");
    // Text with commas or several brackets is one clipboard text, not a list.
    EXPECT_EQ(RunCli("resolve 'a,b [Ag],[Cg]' '[AIAAJSYg'").Out,
              "total chains=0 score=0 final=[Ag]\ntotal chains=0 score=0 final=[AIAAJSYg]\n");
}

TEST(CliShowEncode, WorkedExamplesOfTheFieldCode) {
    const Outcome shown = RunCli("show 'see [AIAAJSYg] here'");
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Out,
              "......\n......\n--\n......\n......\n......\n......\n......\n......\n......\n"
              "......\n......\n......\n1.....\n11223.\n");
    EXPECT_EQ(EncodePicture(shown.Out), "[AIAAJSYg]");
    EXPECT_EQ(RunCli("show Ag").Out.size(), 14u * 7u + 3u);

    const Outcome wide = RunCli("show --width 8 --height 13 BIPf9Y");
    EXPECT_EQ(wide.Out.substr(wide.Out.size() - 9), "....x#o5\n");
    EXPECT_EQ(EncodePicture(wide.Out, "--width 8 --height 13"), "[BIPf9Y]");
}

TEST(CliShowEncode, RoundTripKeepsEveryKind) {
    const std::string picture =
        "x.....\n#1....\n--\n......\n......\n......\n......\n......\n......\n......\n"
        "......\n..o...\n.5....\n1234o.\n##xx#5\n";
    const std::string code = EncodePicture(picture);
    EXPECT_EQ(RunCli("show '" + code + "'").Out, picture);
}

TEST(CliShowEncode, EncodeNamesTheLineAndColumnOfAFault) {
    struct Case {
        const char* Picture;
        const char* Message;
    } cases[] = {
        {"1111...\n", "line 1, column 7"},
        {"11?1..\n", "line 1, column 3: unknown character '?'"},
        {"......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n"
         "......\n......\n......\n",
         "line 15, column 1: too many rows"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunCli("encode 2>&1", c.Picture);
        EXPECT_EQ(outcome.Status, 1) << c.Picture;
        EXPECT_NE(outcome.Out.find(c.Message), std::string::npos) << outcome.Out;
    }
}

TEST(CliPairs, DealsTheSequenceOfASeed) {
    EXPECT_EQ(RunCli("pairs --seed 0 --count 8").Out, "5 7\n7 6\n7 5\n6 5\n6 5\n7 6\n4 7\n5 4\n");
    EXPECT_EQ(RunCli("pairs --seed 0 --colors 5 --count 8").Out, "7 4\n7 6\n4 7\n5 5\n6 8\n7 5\n7 7\n4 6\n");
    EXPECT_EQ(RunCli("pairs --seed 0 --order 01234 --count 8").Out,
              "4 5\n5 7\n5 4\n7 4\n7 4\n5 7\n6 5\n4 6\n");
    const Outcome single = RunCli("pairs --seed 0 --colors 1");
    EXPECT_EQ(single.Out.size(), 16u * 4u);
    EXPECT_EQ(single.Out.find_first_not_of("5 \n"), std::string::npos);
    // The sequence repeats after 128 pairs.
    const Outcome long_run = RunCli("pairs --seed 77 --count 136");
    EXPECT_EQ(long_run.Out.substr(0, 8 * 4), long_run.Out.substr(128 * 4, 8 * 4));
}

TEST(CliUsage, BadOptionsAreUsageErrors) {
    for (const char* arguments :
         {"", "resolve --width 0 Ag", "resolve --width abc Ag", "show --height 65 Ag",
          "show --connections 0 Ag", "pairs", "pairs --seed -1", "pairs --seed 4294967296", "pairs --seed 1x",
          "pairs --seed 1 --order 00", "pairs --seed 1 --order 5", "pairs --seed 1 --order 012",
          "pairs --seed 1 --colors 6", "frobnicate", "render Ag", "resolve --bogus Ag"}) {
        EXPECT_EQ(RunCli(std::string(arguments) + " 2>/dev/null").Status, 2) << arguments;
    }
    EXPECT_EQ(RunCli("pairs --seed 4294967295 --count 1").Status, 0);
}

TEST(CliUsage, HelpAndVersion) {
    const Outcome version = RunCli("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "MORV ver.0.65\n");
    for (const char* command : {"", "resolve ", "show ", "encode ", "pairs ", "render "}) {
        const Outcome help = RunCli(std::string(command) + "--help");
        EXPECT_EQ(help.Status, 0) << command;
        EXPECT_NE(help.Out.find("Example"), std::string::npos) << command;
    }
}

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

}  // namespace

TEST(CliRender, WritesThePictureAsPngOrBmp) {
    const std::string png = testing::TempDir() + "/morv-render.png";
    const std::string bmp = testing::TempDir() + "/morv-render.bmp";
    ASSERT_EQ(RunCli("render '[AIAAJSYg]' --scale 2 -o '" + png + "'").Status, 0);
    const std::string pngBytes = ReadFile(png);
    ASSERT_GE(pngBytes.size(), 24u);
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian32(pngBytes, 16), 640u);  // (6 + 14) x 16 pixels, twice
    EXPECT_EQ(BigEndian32(pngBytes, 20), 480u);

    ASSERT_EQ(RunCli("render '[AIAAJSYg]' -o '" + bmp + "'").Status, 0);
    const std::string bmpBytes = ReadFile(bmp);
    ASSERT_GE(bmpBytes.size(), 26u);
    EXPECT_EQ(bmpBytes.substr(0, 2), "BM");

    EXPECT_EQ(RunCli("render '[Cg]' -o '" + png + "' 2>/dev/null").Status, 1);
    EXPECT_EQ(RunCli("render Ag --sheet /nonexistent/sheet.bmp -o '" + png + "' 2>/dev/null").Status, 1);
}
