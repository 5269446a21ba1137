// morv-cli as a user runs it: command lines in, text and exit status out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "support/ShellCommand.h"

namespace {

// Runs morv-cli through the shell and compares its output, its messages and its exit status with
// expected text. Many tests go through RunCli, which pipes a text into the program by way of Sh;
// Sh fills an Outcome from the shell's output and from an error file in this process's folder.
// Live conversations, memory peaks and memory limits have helpers of their own further down. Each
// Sh call overwrites the same error file, so calls must follow one another, and the folder goes
// when the last test has finished.
struct Outcome {
    std::string Out;
    std::string Err;
    int Status = -1;
};

// A file that cannot be opened reads as an empty string, the same as an empty file; PeakKilobytes
// counts on that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is flushed and closed on return, so a command started next sees the whole text.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A folder of this test process's own: ctest runs the tests of this file side by side.
const std::string& Folder() {
    // A local static: the folder is made at the first call and the path then stays the same for
    // the whole process.
    static const std::string folder = [] {
        const std::string path = testing::TempDir() + "/morv-cli-test-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

// Runs a shell command in which "$CLI" is morv-cli and "$T" a folder for files; standard
// error of the whole command is kept apart.
Outcome Sh(const std::string& command) {
    const std::string& folder = Folder();
    const std::string errFile = folder + "/morv-cli-stderr.txt";
    // The braces put the redirection around the whole command, so the messages of each pipeline
    // stage land in one file; a 2>&1 or 2>/dev/null inside the command still wins for its own
    // part. The single quotes mean that neither path may contain a single quote.
    const std::string line =
        "CLI='" + std::string(MORV_CLI) + "'; T='" + folder + "'; { " + command + "; } 2>'" + errFile + "'";
    const CommandOutput run = RunShellCommand(line);
    Outcome outcome;
    outcome.Out = run.Out;
    outcome.Status = run.Status;
    outcome.Err = ReadFile(errFile);
    return outcome;
}

// Removes the folder after the last test.
class FolderCleanup : public testing::Environment {
  public:
    void TearDown() override { std::filesystem::remove_all(Folder()); }
};
// Registered while statics are initialised, before the tests run. Googletest takes ownership of
// the object, so nothing here deletes it.
const testing::Environment* const Cleanup = testing::AddGlobalTestEnvironment(new FolderCleanup);

// Runs "morv-cli ARGS" with input on its standard input.
Outcome RunCli(const std::string& arguments, const std::string& input = "") {
    // printf '%s' passes percent signs and backslashes through unchanged, but the input must not
    // contain a single quote. The arguments are read by the shell, so callers quote brackets, #
    // and &. The status is that of the last command in the pipeline, which is morv-cli; without
    // input it reads an empty pipe.
    return Sh("printf '%s' '" + input + "' | \"$CLI\" " + arguments);
}

// The chain of the README: a fall, an erasure of four, a fall, a second-chain erasure.
const char* const TwoChainPicture =
    "......\n......\n--\n......\n......\n......\n......\n......\n......\n......\n"
    "22....\n12....\n12....\n1.....\n1.....\n";

// Gives back the code without its line end, ready to be put into another command line. A failed
// encode is recorded by the expectation, and the caller goes on with whatever was printed.
std::string EncodePicture(const std::string& picture, const std::string& options = "") {
    Outcome encoded = RunCli("encode " + options, picture);
    EXPECT_EQ(encoded.Status, 0);
    if (!encoded.Out.empty() && encoded.Out.back() == '\n') encoded.Out.pop_back();
    return encoded.Out;
}

}  // namespace

TEST(CliResolve, ReportsEveryStepOfAChainAndItsTotal) {
    // Column 1 of the picture hangs two cells above the floor. Once it has fallen, the four 1s of
    // column 0 are erased, the 2 that stood on them drops beside the three 2s, and that group of
    // four is the second chain. 40 + 320 make the total of 360.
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
    // Divided by the pieces erased, the points come to 10, 20 and 30 a piece: the fifth piece of a
    // group doubles the plain rate, and a second colour erased in the same step triples it.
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
        // Only the first line is compared, as more lines follow it. Without a line end find gives
        // npos, npos + 1 wraps to 0, and the empty string fails the comparison.
        EXPECT_EQ(resolved.Out.substr(0, resolved.Out.find('\n') + 1), c.Expected) << c.BottomRows;
    }
}

TEST(CliResolve, StreamsStandardInputAndGoesOnPastCodesThatDoNotDecode) {
    // In the text format the empty line and the line of blanks get no answer, unlike in tsv and
    // jsonl. A code that does not decode sets the exit status to 1, yet the line after it is still
    // answered.
    const Outcome resolved = RunCli("resolve --summary", "[Ag]\n\n  \n[Cg]\nsee [AIAAJSYg] here\n");
    EXPECT_EQ(resolved.Status, 1);
    EXPECT_EQ(resolved.Out,
              "total chains=0 score=0 final=[Ag]\n"
              "error cannot decode: [Cg]\n"
              "total chains=0 score=0 final=[AIAAJSYg]\n");
    // The error quotes no more than the first 80 characters, here 80 of 200 plus signs.
    const std::string longText(200, '+');
    const Outcome cut = RunCli("resolve '" + longText + "'");
    EXPECT_EQ(cut.Out, "error cannot decode: " + longText.substr(0, 80) + "\n");
}

TEST(CliResolve, RejectsTheTextsThatAPasteRejects) {
    for (const char* text : {"[A]", "[]", "[AAAA]", "[Cg]", "[A+g]"}) {
        EXPECT_EQ(RunCli(std::string("resolve '") + text + "'").Status, 1) << text;
    }
    // Length alone can make a text invalid: Ag decodes, but a g behind 5000 As does not.
    EXPECT_EQ(RunCli("resolve '" + std::string(5000, 'A') + "g'").Status, 1);
    // The final code is written anew from the position, so it need not repeat the input letter for
    // letter: [AB] comes back as [Ag].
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
    // Fourteen rows of six cells and a line end each, and three bytes for the separator line.
    EXPECT_EQ(RunCli("show Ag").Out.size(), 14u * 7u + 3u);

    const Outcome wide = RunCli("show --width 8 --height 13 BIPf9Y");
    // The last nine characters are the bottom row: eight cells and the line end.
    EXPECT_EQ(wide.Out.substr(wide.Out.size() - 9), "....x#o5\n");
    EXPECT_EQ(EncodePicture(wide.Out, "--width 8 --height 13"), "[BIPf9Y]");
}

TEST(CliShowEncode, RoundTripKeepsEveryKind) {
    // The picture uses all nine characters: the dot, x, #, o and 1 to 5. It also has pieces in the
    // hidden rows and pieces with nothing under them, which must come back where they were,
    // without falling.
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
        // The 2>&1 inside the command joins the message to the output, which is why it is looked
        // for in Out and not in Err.
        const Outcome outcome = RunCli("encode 2>&1", c.Picture);
        EXPECT_EQ(outcome.Status, 1) << c.Picture;
        EXPECT_NE(outcome.Out.find(c.Message), std::string::npos) << outcome.Out;
    }
}

TEST(CliShowEncode, EncodeTakesPicturesSeparatedByBlankLines) {
    // A run of blank lines counts as one gap, also at the start and at the end, and a line holding
    // only \r\n is blank too. A row of dots is a picture, though, so the third code is that of the
    // empty field.
    const Outcome codes = RunCli("encode", "\n\n1.....\n1.....\n\n\n\n22....\r\n\r\n......\n\n\n");
    EXPECT_EQ(codes.Status, 0);
    EXPECT_EQ(codes.Out, EncodePicture("1.....\n1.....\n") + "\n" + EncodePicture("22....\n") + "\n[Ag]\n");

    // The fault of a later picture is named by its line in the whole input; the codes before
    // it are written.
    const Outcome faulty = RunCli("encode", "1.....\n\n......\n11?1..\n");
    EXPECT_EQ(faulty.Status, 1);
    EXPECT_EQ(faulty.Out, EncodePicture("1.....\n") + "\n");
    EXPECT_EQ(faulty.Err, "morv-cli: line 4, column 3: unknown character '?'\n");
    // The escape byte is named by its number in the message and so does not reach a terminal as a
    // control character.
    EXPECT_NE(RunCli("encode", "1.....\n\n\x1b.....\n").Err.find("unknown character '\\x1b'"),
              std::string::npos);
    // A picture with the separator must have every row, whether a blank line or the end
    // follows it.
    for (const char* input : {"......\n......\n--\n1.....\n", "......\n......\n--\n1.....\n\n1.....\n"}) {
        EXPECT_EQ(RunCli("encode", input).Err,
                  "morv-cli: line 5, column 1: too few rows (the field has 14 with the hidden rows)\n");
    }
}

TEST(CliShareText, ShowPrintsThePairsAndEncodeGivesTheShareTextBack) {
    const std::string picture =
        "......\n......\n--\n......\n......\n......\n......\n......\n......\n......\n"
        "......\n......\n......\n1.....\n11223.\n";
    // The two forms of a share text: a bracketed code with the pairs behind it, and a link with
    // both after the #. show prints the same for either, and encode turns that back into the
    // bracketed form.
    for (const char* text : {"[AIAAJSYg] next=12 21 33", "https://example.org/morv#AIAAJSYg&next=12,21,33"}) {
        const Outcome shown = RunCli(std::string("show '") + text + "'");
        EXPECT_EQ(shown.Status, 0) << text;
        EXPECT_EQ(shown.Out, picture + "next=12 21 33\n") << text;
        EXPECT_EQ(EncodePicture(shown.Out), "[AIAAJSYg] next=12 21 33");
    }
    // resolve answers from the code alone, so pairs in either form leave its output as it is.
    EXPECT_EQ(RunCli("resolve 'page#AIAAJSYg&next=12' '[AIAAJSYg] next=12'").Out,
              RunCli("resolve '[AIAAJSYg]' '[AIAAJSYg]'").Out);
    // A link without pairs is the code alone; render takes it as it takes the code.
    EXPECT_EQ(RunCli("show 'page#AIAAJSYg'").Out, picture);
    // The && chain stops at the first render that fails and cmp gives 0 only for identical files,
    // so status 0 means that both pictures were written and agree byte for byte.
    EXPECT_EQ(Sh("\"$CLI\" render 'page#AIAAJSYg&next=11' -o \"$T/link.png\" && "
                 "\"$CLI\" render '[AIAAJSYg]' -o \"$T/code.png\" && cmp \"$T/link.png\" \"$T/code.png\"")
                  .Status,
              0);

    // The digit 6 is outside 1 to 5. That spoils the whole text: nothing is printed, not even the
    // picture of the code, which is good by itself.
    const Outcome malformed = RunCli("show '[AIAAJSYg] next=16'");
    EXPECT_EQ(malformed.Status, 1);
    EXPECT_TRUE(malformed.Out.empty());
    EXPECT_NE(malformed.Err.find("not pairs of the digits 1 to 5"), std::string::npos) << malformed.Err;
    EXPECT_EQ(RunCli("show 'page#'").Status, 1);
    // The pairs line ends its picture.
    const Outcome after = RunCli("encode", picture + "next=12\n1.....\n");
    EXPECT_EQ(after.Status, 1);
    EXPECT_NE(after.Err.find("line 17: a picture ends after its \"next=\" line"), std::string::npos) << after.Err;
    EXPECT_NE(RunCli("encode", "1.....\nnext=1\n").Err.find("line 2: the pairs after"), std::string::npos);
}

TEST(CliShowEncode, EncodeWithoutAPictureIsAnError) {
    for (const char* input : {"", "\n\n", "\r\n"}) {
        const Outcome outcome = RunCli("encode", input);
        EXPECT_EQ(outcome.Status, 1) << input;
        EXPECT_EQ(outcome.Out, "") << input;
        EXPECT_EQ(outcome.Err, "morv-cli: no picture on standard input\n") << input;
    }
    // What show prints for a text that does not decode is no picture either.
    EXPECT_EQ(Sh("\"$CLI\" show garbage 2>/dev/null | \"$CLI\" encode").Status, 1);
}

TEST(CliPairs, DealsTheSequenceOfASeed) {
    // Without --colors these pairs hold the kinds 4 to 7. With five colours kind 8 joins in, and
    // the sequence differs from its first pair on.
    EXPECT_EQ(RunCli("pairs --seed 0 --count 8").Out, "5 7\n7 6\n7 5\n6 5\n6 5\n7 6\n4 7\n5 4\n");
    EXPECT_EQ(RunCli("pairs --seed 0 --colors 5 --count 8").Out, "7 4\n7 6\n4 7\n5 5\n6 8\n7 5\n7 7\n4 6\n");
    // Here the order renames the colours and keeps the pattern: compared with the first run, 5
    // becomes 4, 7 becomes 5, 6 becomes 7 and 4 becomes 6 in all eight pairs.
    EXPECT_EQ(RunCli("pairs --seed 0 --order 01234 --count 8").Out,
              "4 5\n5 7\n5 4\n7 4\n7 4\n5 7\n6 5\n4 6\n");
    const Outcome single = RunCli("pairs --seed 0 --colors 1");
    // Without --count there are 16 pairs, each a line of four bytes such as "5 5". With a single
    // colour no other digit may occur, so the search for one finds nothing.
    EXPECT_EQ(single.Out.size(), 16u * 4u);
    EXPECT_EQ(single.Out.find_first_not_of("5 \n"), std::string::npos);
    // The sequence repeats after 128 pairs.
    const Outcome long_run = RunCli("pairs --seed 77 --count 136");
    // At four bytes a line, pair n starts at byte 4n. Bytes 512 to 543, which are pairs 128 to
    // 135, must therefore repeat bytes 0 to 31.
    EXPECT_EQ(long_run.Out.substr(0, 8 * 4), long_run.Out.substr(128 * 4, 8 * 4));
}

TEST(CliUsage, BadOptionsAreUsageErrors) {
    // The empty string runs morv-cli with no command at all. The others are values out of range or
    // not numbers, unknown commands and options, and words that are too many or too few. These end
    // with status 2, which tells them from the status 1 of a code that does not decode.
    for (const char* arguments : {"",
                                  "resolve --width 0 Ag",
                                  "resolve --width abc Ag",
                                  "show --height 65 Ag",
                                  "show --connections 0 Ag",
                                  "pairs",
                                  "pairs --seed -1",
                                  "pairs --seed 4294967296",
                                  "pairs --seed 1x",
                                  "pairs --seed 1 --order 00",
                                  "pairs --seed 1 --order 5",
                                  "pairs --seed 1 --order 012",
                                  "pairs --seed 1 --colors 6",
                                  "frobnicate",
                                  "render Ag",
                                  "resolve --bogus Ag",
                                  "resolve -x Ag",
                                  "resolve Ag -q",
                                  "show -x Ag",
                                  "show Ag Ag",
                                  "show",
                                  "show -- Ag Ag",
                                  "encode -- x",
                                  "resolve --jobs 0",
                                  "resolve --format csv",
                                  "pairs --seed 1 --count -1"}) {
        EXPECT_EQ(RunCli(std::string(arguments) + " 2>/dev/null").Status, 2) << arguments;
    }
    // The largest 32-bit value is accepted, while 4294967296, one more, is refused in the list
    // above: both sides of the limit are covered.
    EXPECT_EQ(RunCli("pairs --seed 4294967295 --count 1").Status, 0);
}

TEST(CliUsage, OptionsReadAsTheirMessagesSay) {
    // For seconds there are two messages. A plain decimal outside the range names the range, as
    // 60.5 does; a text that is no plain decimal is quoted back, even 1e1, which as an exponent
    // would mean 10 and lie within the range. A whole number too long for an integer gets the
    // range message as well.
    struct Case {
        const char* Arguments;
        const char* Message;
    } cases[] = {
        {"resolve --connections 0 Ag", "--connections must be between 1 and 2147483647\n"},
        {"show --connections 99999999999999999999999 Ag", "--connections must be between 1 and 2147483647\n"},
        {"show --width 65 Ag", "--width must be between 1 and 64\n"},
        {"show --height abc Ag", "--height must be between 1 and 64\n"},
        {"pairs --seed 4294967296", "--seed must be between 0 and 4294967295\n"},
        {"render --scale 17 Ag -o x.png", "--scale must be between 1 and 16\n"},
        {"search Ag --seed 1 --count 17", "--count must be between 1 and 16\n"},
        {"search Ag --seed 1 --count 0", "--count must be between 1 and 16\n"},
        {"search Ag --seed 1 --count 2 --colors 6", "--colors must be between 1 and 5\n"},
        {"search Ag --pairs '4 4' --jobs 1025", "--jobs must be between 1 and 1024\n"},
        {"search Ag --pairs '4 4' --jobs x", "--jobs must be between 1 and 1024\n"},
        {"animate Ag -o x.gif --hold 60.5", "--hold must be between 0 and 60\n"},
        {"animate Ag -o x.gif --hold -1", "--hold must be between 0 and 60\n"},
        {"animate Ag -o x.gif --hold 1e1", "--hold takes a number of seconds such as 1.5, not '1e1'\n"},
        {"animate Ag -o x.gif --hold 0..5", "--hold takes a number of seconds such as 1.5, not '0..5'\n"},
        {"animate Ag -o x.gif --hold .", "--hold takes a number of seconds such as 1.5, not '.'\n"},
        {"animate Ag -o x.gif --hold abc", "--hold takes a number of seconds such as 1.5, not 'abc'\n"},
        {"animate Ag -o x.gif --speed 0.2", "--speed must be between 0.25 and 8\n"},
        {"animate Ag -o x.gif --lead x", "--lead takes a number of seconds such as 0.5, not 'x'\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunCli(c.Arguments);
        EXPECT_EQ(outcome.Status, 2) << c.Arguments;
        // Only the first line of the message is compared, since a hint about --help may follow it.
        EXPECT_EQ(outcome.Err.substr(0, outcome.Err.find('\n') + 1), c.Message) << c.Arguments;
    }
    // Leading zeros do not turn a number into octal. The 013 below is 13, the height of the code's
    // own field, where octal would make it 11.
    EXPECT_EQ(RunCli("pairs --seed 00000000001 --count 4").Out, RunCli("pairs --seed 1 --count 4").Out);
    EXPECT_EQ(RunCli("show --width 0008 --height 013 BIPf9Y").Out, RunCli("show BIPf9Y").Out);

    // After "--" every word is a code, even one that starts with a dash.
    const Outcome dashed = RunCli("resolve --summary Ag -- -Ag --width");
    EXPECT_EQ(dashed.Status, 1);
    EXPECT_EQ(dashed.Out,
              "total chains=0 score=0 final=[Ag]\nerror cannot decode: -Ag\nerror cannot decode: --width\n");
    // show takes one code and has nothing to print when it fails, so the complaint goes to
    // standard error, whereas resolve writes its error lines among the answers.
    EXPECT_EQ(RunCli("show -- -Ag").Err, "morv-cli: cannot decode: -Ag\n");
    EXPECT_EQ(RunCli("show -- '[Ag]'").Status, 0);
    const std::string puzzle = "search --pairs '6 6, 4 5' --goal chains=2 --jobs 1 ";
    // Both searches get the same puzzle and one job; they differ only in the "--" before the code,
    // so their outputs must be equal.
    const Outcome searched = RunCli(puzzle + "'[AQAAIAAKAAKAAg]'");
    EXPECT_EQ(searched.Status, 0);
    EXPECT_EQ(RunCli(puzzle + "-- '[AQAAIAAKAAKAAg]'").Out, searched.Out);
    EXPECT_EQ(RunCli("search --pairs '4 4' -- -Ag").Err, "morv-cli: cannot decode: -Ag\n");
    EXPECT_EQ(RunCli("search --pairs '4 4' Ag -- Ag").Status, 2) << "one CODE only";
    // Without CODE the positions come from the input, one a line.
    const Outcome lines = RunCli("search --pairs '4 4' --format tsv", "[Ag]\n[Ag] next=22\n");
    EXPECT_EQ(lines.Status, 0);
    EXPECT_EQ(std::count(lines.Out.begin(), lines.Out.end(), '\n'), 3) << lines.Out;
    EXPECT_EQ(RunCli("search Ag").Status, 2) << "no pairs";
    EXPECT_NE(RunCli("resolve --help").Out.find("Usage: morv-cli resolve [OPTIONS] [CODE...]\n"),
              std::string::npos);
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
    const std::string resolveHelp = RunCli("resolve --help").Out;
    // The help is matched with its line breaks, so wrapping these sentences differently fails the
    // test even when the words stay the same.
    EXPECT_NE(resolveHelp.find("erased= counts the\ncolour pieces only"), std::string::npos);
    EXPECT_NE(
        resolveHelp.find("Each points= is exact;\nscore= stops at 2147483647, the largest 32-bit value"),
        std::string::npos);
}

namespace {

// Reads four bytes with the most significant first, as PNG stores its numbers: 0, 0, 2, 128 give 2
// x 256 + 128 = 640. Each char passes through uint8_t, because a signed char of 0x80 or more would
// widen to a negative value and fill the upper bits. The caller makes sure that at + 3 lies within
// bytes.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

}  // namespace

TEST(CliRender, WritesThePictureAsPngOrBmp) {
    const std::string png = Folder() + "/morv-render.png";
    const std::string bmp = Folder() + "/morv-render.bmp";
    ASSERT_EQ(RunCli("render '[AIAAJSYg]' --scale 2 -o '" + png + "'").Status, 0);
    const std::string pngBytes = ReadFile(png);
    // In a PNG the width stands at bytes 16 to 19 and the height at bytes 20 to 23, so 24 bytes
    // must be there before they are read.
    ASSERT_GE(pngBytes.size(), 24u);
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian32(pngBytes, 16), 640u);  // (6 + 14) x 16 pixels, twice
    EXPECT_EQ(BigEndian32(pngBytes, 20), 480u);

    ASSERT_EQ(RunCli("render '[AIAAJSYg]' -o '" + bmp + "'").Status, 0);
    const std::string bmpBytes = ReadFile(bmp);
    ASSERT_GE(bmpBytes.size(), 26u);
    EXPECT_EQ(bmpBytes.substr(0, 2), "BM");

    // The output path is good in both commands; the first fails on the code and the second on a
    // sheet that does not exist.
    EXPECT_EQ(RunCli("render '[Cg]' -o '" + png + "' 2>/dev/null").Status, 1);
    EXPECT_EQ(RunCli("render Ag --sheet /nonexistent/sheet.bmp -o '" + png + "' 2>/dev/null").Status, 1);
}

namespace {

// Random 6 x 12 pictures, one after another with blank lines between them: about half of
// them chain.
std::string RandomPictures(int count, uint32_t seed) {
    // The sequence of mt19937 is fixed by the C++ standard, so a count and a seed give the same
    // text on every run.
    std::mt19937 random(seed);
    std::string text;
    for (int n = 0; n < count; ++n) {
        if (n > 0) text += '\n';
        const int rows = 1 + static_cast<int>(random() % 12);
        for (int r = 0; r < rows; ++r) {
            // The first two rows of a picture choose among all six characters, so only they can
            // hold an o; the rows below choose among the first five, the dot and 1 to 4.
            for (int c = 0; c < 6; ++c) text += ".1234o"[random() % (r < 2 ? 6 : 5)];
            text += '\n';
        }
    }
    return text;
}

}  // namespace

TEST(CliOutput, OutputThatCannotBeWrittenIsAnError) {
    WriteFile(Folder() + "/pictures.txt", RandomPictures(3000, 1));
    // Long outputs and short ones are both here: a short one may sit in a buffer until the program
    // ends, so that its failure shows only at the last flush.
    for (const char* command : {
             "\"$CLI\" pairs --seed 0 --count 100000",
             "\"$CLI\" show Ag",
             "\"$CLI\" --help",
             "\"$CLI\" encode < \"$T/pictures.txt\"",
             "\"$CLI\" encode < \"$T/pictures.txt\" | \"$CLI\" resolve --format jsonl --jobs 3",
             "\"$CLI\" resolve --summary Ag",
         }) {
        // Writes to /dev/full fail as on a full disk, and >&- starts the program without an open
        // standard output. The text is appended to the command, so in a pipeline it applies to the
        // last program.
        for (const char* output : {" >/dev/full", " >&-"}) {
            const Outcome outcome = Sh(std::string(command) + output);
            EXPECT_EQ(outcome.Status, 1) << command << output;
            EXPECT_NE(outcome.Err.find("morv-cli: cannot write the output"), std::string::npos)
                << command << output << ": " << outcome.Err;
        }
    }
}

TEST(CliOutput, AReaderThatGoesAwayEndsTheRunQuietly) {
    // With SIGPIPE as it comes and with SIGPIPE ignored (the write then fails with EPIPE).
    std::string codes;
    // The answers come to 300000 x 40 bytes, 12 MB, far more than a pipe holds. The program is
    // thus still writing when head has its one line and closes the pipe.
    for (int i = 0; i < 300000; ++i) codes += "[AIAAJSYg]\n";
    WriteFile(Folder() + "/codes.txt", codes);
    // A signal that the shell ignores stays ignored in the programs it starts, which is how the
    // trap reaches morv-cli.
    for (const char* prefix : {"", "trap '' PIPE; "}) {
        const Outcome pairs =
            Sh(std::string(prefix) + "\"$CLI\" pairs --seed 0 --count 10000000 | head -n 1");
        EXPECT_EQ(pairs.Out, "5 7\n") << prefix;
        // The status of the pipeline is that of head, so the empty standard error is what shows
        // that the run ended quietly.
        EXPECT_EQ(pairs.Err, "") << prefix;
        const Outcome resolved =
            Sh(std::string(prefix) + "\"$CLI\" resolve --jobs 4 < \"$T/codes.txt\" | head -n 1");
        EXPECT_EQ(resolved.Out, "total chains=0 score=0 final=[AIAAJSYg]\n") << prefix;
        EXPECT_EQ(resolved.Err, "") << prefix;
    }
}

TEST(CliInput, UnreadableInputIsAnError) {
    for (const char* command : {"resolve", "encode"}) {
        // A folder can be opened for reading but not read, so the error arises at the first read
        // and not when the shell opens the input.
        const Outcome outcome = Sh(std::string("\"$CLI\" ") + command + " < /");
        EXPECT_EQ(outcome.Status, 1) << command;
        EXPECT_NE(outcome.Err.find("cannot read the input"), std::string::npos) << outcome.Err;
    }
}

TEST(CliInput, AHugeLineIsReadInBoundedMemory) {
    // 256 MB without a line end, then a code behind a long run of blanks.
    const Outcome outcome = Sh(
        "{ head -c 268435456 /dev/zero | tr '\\0' A; printf '\\n'; head -c 10000000 /dev/zero | tr '\\0' ' ';"
        "  printf '[AIAAJSYg]\\r\\n'; } | \"$CLI\" resolve --summary --jobs 1");
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Out,
              "error cannot decode: " + std::string(80, 'A') + "\ntotal chains=0 score=0 final=[AIAAJSYg]\n");
    // For children ru_maxrss is the largest of them, in kilobytes on Linux. The limit of 160 MB
    // lies below the 256 MB of the line, so a program that kept the whole line would exceed it.
    // Commands of earlier tests in the same process count too.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 160 * 1024) << "kilobytes at most of any command run so far";
}

TEST(CliInput, EchoedTextIsEscaped) {
    // The shell's printf makes the bytes, because a NUL cannot be part of a command line. The NUL
    // must not cut the text short: the z behind it is still echoed.
    const Outcome resolved = Sh("printf 'x\\033[31my\\377\\000z\\n' | \"$CLI\" resolve");
    EXPECT_EQ(resolved.Out, "error cannot decode: x\\x1b[31my\\xff\\x00z\n");
    // The two bytes of the accented letter are valid UTF-8 and come through unchanged, whereas the
    // lone byte 0xFF above was escaped. The control characters around "title" are escaped as well.
    const Outcome shown = Sh("\"$CLI\" show \"$(printf 'caf\\303\\251 \\033]0;title\\007')\"");
    EXPECT_EQ(shown.Status, 1);
    EXPECT_EQ(shown.Err, "morv-cli: cannot decode: caf\xc3\xa9 \\x1b]0;title\\x07\n");
    const Outcome usage = Sh("\"$CLI\" resolve \"$(printf -- '--bogus\\033[2J')\"");
    EXPECT_EQ(usage.Status, 2);
    EXPECT_EQ(
        usage.Err,
        "The following argument was not expected: --bogus\\x1b[2J\nRun with --help for more information.\n");
}

TEST(CliFieldSize, WithoutASizeTheFieldTakesTheCodes) {
    // An 8 x 13 code: 15 rows of 8 and the separator.
    const Outcome shown = RunCli("show '[BIPf9Y]'");
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Err, "");
    EXPECT_EQ(shown.Out.size(), 15u * 9u + 3u);
    EXPECT_EQ(shown.Out.substr(shown.Out.size() - 9), "....x#o5\n");

    // A chain built on a 7 x 13 field resolves there without options.
    const std::string code = EncodePicture("2222...\n1111...\n", "--width 7 --height 13");
    // The code of this field starts with B, like the 8 x 13 code above, while the codes of 6 x 12
    // fields in these tests start with A.
    EXPECT_EQ(code.substr(0, 2), "[B");
    const Outcome resolved = RunCli("resolve --summary '" + code + "'");
    EXPECT_EQ(resolved.Out,
              "total chains=1 score=240 final=" + EncodePicture(".......\n", "--width 7 --height 13") + "\n");
    EXPECT_EQ(resolved.Err, "");

    // The picture of render is that of the code's field.
    const std::string sized = Folder() + "/sized.png";
    const std::string given = Folder() + "/given.png";
    ASSERT_EQ(RunCli("render '[BIPf9Y]' -o '" + sized + "'").Status, 0);
    ASSERT_EQ(RunCli("render --width 8 --height 13 Ag -o '" + given + "'").Status, 0);
    // Bytes 16 to 23 hold the width and height of a PNG. Only these are compared, since the two
    // codes hold different pieces.
    EXPECT_EQ(ReadFile(sized).substr(16, 8), ReadFile(given).substr(16, 8));
}

TEST(CliFieldSize, AGivenSizeThatDiffersIsWarnedOfAndReadAsAPasteReadsIt) {
    struct Case {
        // A side that is not given comes from the code: --width 6 alone reads the 8 x 13 code into
        // 6 x 13. A warning leaves the status at 0, and a given size that equals the code's brings
        // none.
        const char* Command;
        const char* Warning;  // empty: none
    } cases[] = {
        {"show --width 6 '[BIPf9Y]'", "[BIPf9Y] is for a field of 8 x 13; its cells are read into 6 x 13"},
        {"show --width 6 --height 12 '[BIPf9Y]'", "8 x 13; its cells are read into 6 x 12"},
        {"resolve --width 8 '[AIAAJSYg]'",
         "[AIAAJSYg] is for a field of 6 x 12; its cells are read into 8 x 12"},
        {"render --height 11 '[Ag]' -o \"$T/warned.png\"", "6 x 12; its cells are read into 6 x 11"},
        {"show --width 8 --height 13 '[BIPf9Y]'", ""},
        {"show --width 6 --height 12 '[AIAAJSYg]'", ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Sh(std::string("\"$CLI\" ") + c.Command);
        EXPECT_EQ(outcome.Status, 0) << c.Command;
        if (*c.Warning == 0) {
            EXPECT_EQ(outcome.Err, "") << c.Command;
        } else {
            EXPECT_NE(outcome.Err.find(std::string("warning: the code ") + "["), std::string::npos)
                << outcome.Err;
            EXPECT_NE(outcome.Err.find(c.Warning), std::string::npos) << outcome.Err;
        }
    }
    // Read into 6 x 13 from the last cell backwards: the rows no longer line up.
    const Outcome narrow = RunCli("show --width 6 '[BIPf9Y]' 2>/dev/null");
    // The last 14 characters are two rows of six cells with their line ends. Counted from the end,
    // six cells of the code's bottom row ....x#o5 fill the last row as ..x#o5, and its two
    // leftover dots end the row above.
    EXPECT_EQ(narrow.Out.substr(narrow.Out.size() - 14), "......\n..x#o5\n");
}

TEST(CliFormats, EveryInputLineGetsOneAnswerLine) {
    const std::string code = EncodePicture(TwoChainPicture);
    // Six lines go in and six answers come out, blank lines included, so an answer can be matched
    // to its input by its position. The tab before the x is dropped from the echoed text and so
    // does not shift the tsv columns.
    const std::string input = code + "\n\n  \n[Cg]\nsee [AIAAJSYg] here\n\tx\x1b\n";
    const Outcome tsv = RunCli("resolve --format tsv", input);
    EXPECT_EQ(tsv.Status, 1);
    EXPECT_EQ(tsv.Out, "code\tchains\tscore\tfinal\terror\n" + code + "\t2\t360\t[Ag]\t\n" +
                           "\t\t\t\tblank line\n"
                           "\t\t\t\tblank line\n"
                           "[Cg]\t\t\t\tcannot decode\n"
                           "[AIAAJSYg]\t0\t0\t[AIAAJSYg]\t\n"
                           "x\\x1b\t\t\t\tcannot decode\n");
    EXPECT_EQ(RunCli("resolve --format tsv --no-header '[Ag]'").Out, "[Ag]\t0\t0\t[Ag]\t\n");

    const Outcome jsonl = RunCli("resolve --format jsonl", input);
    // The escape byte is first written as the text \x1b, and JSON then doubles the backslash;
    // whoever parses the line gets the same text as in the tsv column.
    EXPECT_EQ(jsonl.Out,
              "{\"code\":\"" + code +
                  "\",\"chains\":2,\"score\":360,\"final\":\"[Ag]\",\"steps\":[{\"step\":\"fall\"},"
                  "{\"step\":\"erase\",\"chain\":1,\"erased\":4,\"points\":40},{\"step\":\"fall\"},"
                  "{\"step\":\"erase\",\"chain\":2,\"erased\":4,\"points\":320}]}\n"
                  "{\"code\":\"\",\"error\":\"blank line\"}\n"
                  "{\"code\":\"\",\"error\":\"blank line\"}\n"
                  "{\"code\":\"[Cg]\",\"error\":\"cannot decode\"}\n"
                  "{\"code\":\"[AIAAJSYg]\",\"chains\":0,\"score\":0,\"final\":\"[AIAAJSYg]\",\"steps\":[]}\n"
                  "{\"code\":\"x\\\\x1b\",\"error\":\"cannot decode\"}\n");
    // --summary leaves out the list of steps and keeps the totals and the final code.
    EXPECT_EQ(RunCli("resolve --format jsonl --summary '[Ag]'").Out,
              "{\"code\":\"[Ag]\",\"chains\":0,\"score\":0,\"final\":\"[Ag]\"}\n");
}

TEST(CliJobs, ManyJobsAnswerInTheInputsOrder) {
    // Enough positions for many batches, with blank and broken lines among them.
    WriteFile(Folder() + "/pictures.txt", RandomPictures(9000, 2));
    const Outcome codes = Sh("\"$CLI\" encode < \"$T/pictures.txt\"");
    ASSERT_EQ(codes.Status, 0);
    std::string input;
    size_t line = 0;
    // Goes from line to line and relies on the output ending with a line end: without one, find
    // would give npos and at would wrap to 0.
    for (size_t at = 0; at < codes.Out.size(); at = codes.Out.find('\n', at) + 1) {
        input += codes.Out.substr(at, codes.Out.find('\n', at) + 1 - at);
        // After every thousandth code a blank line and a broken code are put in, nine times for
        // 9000 pictures. The broken ones are why both runs end with status 1.
        if (++line % 1000 == 0) input += "\n[Cg]\n";
    }
    WriteFile(Folder() + "/jobs.txt", input);
    for (const char* format : {"text", "jsonl"}) {
        const Outcome one =
            Sh(std::string("\"$CLI\" resolve --jobs 1 --format ") + format + " < \"$T/jobs.txt\"");
        const Outcome many =
            Sh(std::string("\"$CLI\" resolve --jobs 5 --format ") + format + " < \"$T/jobs.txt\"");
        EXPECT_EQ(one.Status, 1);
        EXPECT_EQ(many.Status, 1);
        // Two empty or cut-off outputs would also be equal, so at least 30 bytes for each picture
        // are required first.
        EXPECT_GT(one.Out.size(), 9000u * 30u);
        EXPECT_TRUE(one.Out == many.Out) << format;
    }
    // The number of jobs is no usage error; the default is the number of cores.
    EXPECT_EQ(Sh("\"$CLI\" resolve --summary < \"$T/jobs.txt\"").Out,
              Sh("\"$CLI\" resolve --summary --jobs 1 < \"$T/jobs.txt\"").Out);
}

TEST(CliJobs, ShardedWithGnuParallelTheAnswersAreThoseOfOneRun) {
    // The README's recipe, on this machine: the input cut into blocks of whole lines, four
    // runs at a time.
    if (Sh("command -v parallel").Status != 0) {
        // With CI set in the environment an absent tool fails the test; elsewhere the test is
        // skipped.
        if (std::getenv("CI")) FAIL() << "GNU parallel is not installed";
        GTEST_SKIP() << "GNU parallel is not installed";
    }
    WriteFile(Folder() + "/pictures.txt", RandomPictures(6000, 3));
    ASSERT_EQ(Sh("\"$CLI\" encode < \"$T/pictures.txt\" > \"$T/positions.txt\"").Status, 0);
    // Blocks may finish in any order, so both outputs are sorted before they are compared. There
    // are no headers, as each block's run would print its own.
    const Outcome single = Sh("\"$CLI\" resolve --format tsv --no-header < \"$T/positions.txt\" | sort");
    // HOME points at the test's folder, so that parallel keeps its own files there, and
    // --will-cite stops the notice that it would otherwise write to standard error, which must be
    // empty.
    const Outcome sharded =
        Sh("HOME=\"$T\" parallel --will-cite --pipe --block 20k -j4 \"$CLI\" resolve --format tsv "
           "--no-header --jobs 1"
           " < \"$T/positions.txt\" | sort");
    EXPECT_EQ(sharded.Err, "");
    EXPECT_EQ(std::count(single.Out.begin(), single.Out.end(), '\n'), 6000);
    EXPECT_TRUE(sharded.Out == single.Out);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizer = true;  // its shadow memory defeats memory limits and figures
#else
constexpr bool UnderSanitizer = false;
#endif

// The largest resident size, in kilobytes, of any process of a shell command, and its status.
std::pair<long, int> PeakKilobytes(const std::string& command) {
    // Asks for the folder before the fork: a child that made the first call itself would name a
    // folder after its own process id, and the parent would look for the figure elsewhere.
    const std::string figure = Folder() + "/peak.txt";
    const pid_t child = fork();
    if (child == 0) {
        // A process of its own, so that only this command's processes count.
        const Outcome outcome = Sh(command);
        rusage usage{};
        // Asked after Sh has returned, because only processes that have ended and been waited for
        // are counted. The figure is that of the largest one, not the sum.
        getrusage(RUSAGE_CHILDREN, &usage);
        WriteFile(figure, std::to_string(usage.ru_maxrss));
        // Leaves without the exit handlers and static destructors copied from the test process,
        // which still has to run its own. The mask fits the status into eight bits: -1 becomes
        // 255.
        _exit(outcome.Status & 0xff);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The 0 in front lets stol read an empty or absent file as 0, where an empty string would
    // throw; it does not change a real figure, as stol reads base 10. A child that did not exit
    // normally gives -1.
    return {std::stol("0" + ReadFile(figure)), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// morv-cli with its standard input at a pipe or a terminal that the test writes line by line,
// and its standard output at a pipe read as the answers come: a program that waits for each
// answer before it writes the next line.
class Coprocess {
  public:
    Coprocess(const std::string& arguments, bool terminal) : Terminal(terminal) {
        int output[2];
        EXPECT_EQ(pipe(output), 0);
        int input[2] = {-1, -1};
        std::string slave;
        if (terminal) {
            // The test keeps the controlling side of a pseudo-terminal and the child opens the
            // other side by its name, after grantpt and unlockpt have released it. O_NOCTTY keeps
            // it from becoming the test's own controlling terminal.
            input[1] = posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(input[1], 0);
            EXPECT_EQ(grantpt(input[1]), 0);
            EXPECT_EQ(unlockpt(input[1]), 0);
            slave = ptsname(input[1]);
        } else {
            EXPECT_EQ(pipe(input), 0);
        }
        // exec replaces the shell with morv-cli, so Child is the process id of the program itself,
        // and kill and waitpid reach it directly.
        const std::string line = "exec '" + std::string(MORV_CLI) + "' " + arguments + " 2>'" + Folder() + "/co-err.txt'";
        Child = fork();
        if (Child == 0) {
            const int in = terminal ? open(slave.c_str(), O_RDWR) : input[0];
            dup2(in, 0);
            dup2(output[1], 1);
            // Only the child's own ends stay open, so that closing the input ends it.
            for (const int end : {in, input[0], input[1], output[0], output[1]}) {
                // The test for end > 2 spares the standard streams and also skips the -1 that
                // input[0] keeps on a terminal. With pipes in and input[0] are the same number,
                // and the second close merely fails.
                if (end > 2) close(end);
            }
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            // Reached only when the shell could not be started; 127 is the status that shells use
            // for a command not found.
            _exit(127);
        }
        if (!terminal) close(input[0]);
        // As long as the parent held its copy of the writing end, reading Out would not reach the
        // end of the output after the program has gone.
        close(output[1]);
        In = input[1];
        Out = output[0];
    }
    // Cleans up when a test leaves before Finish. Finish sets Child to -1, and In as well for a
    // pipe, so a process that has been waited for is not killed and a closed number is not closed
    // again.
    ~Coprocess() {
        if (Child > 0) {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
        if (In >= 0) close(In);
        close(Out);
    }
    // A copy would close the same descriptors and kill the same process a second time.
    Coprocess(const Coprocess&) = delete;
    Coprocess& operator=(const Coprocess&) = delete;

    // The text goes out in one write, and a shorter count fails the test; the lines written here
    // are a few bytes long.
    void Write(const std::string& text) { EXPECT_EQ(write(In, text.data(), text.size()), ssize_t(text.size())); }

    // What has come by the time count more lines have, or the guard time has passed.
    std::string ReadLines(int count) {
        std::string got;
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (count > 0 && std::chrono::steady_clock::now() < guard) {
            pollfd ready{Out, POLLIN, 0};
            // Waits 200 ms at most, then looks at the guard time again. A program that holds its
            // answer back thus ends in a failed comparison after 60 seconds and not in a hang.
            if (poll(&ready, 1, 200) <= 0) continue;
            char c = 0;
            // Reads byte by byte, so that nothing behind the last line asked for is taken from the
            // pipe; it stays there for the next call. Anything but one byte is the end of the
            // output or an error.
            if (read(Out, &c, 1) != 1) break;
            got += c;
            if (c == '\n') --count;
        }
        return got;
    }

    // Ends the input (on a terminal by its end-of-file character) and waits for the status.
    int Finish() {
        if (Terminal) {
            // A terminal takes this character as the end of the input only at the start of a line,
            // so the text written before must end with a line end.
            Write("\x04");
        } else {
            close(In);
            // Keeps the destructor from closing the number again, which may belong to another file
            // by then.
            In = -1;
        }
        int status = 0;
        waitpid(Child, &status, 0);
        Child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    bool Terminal;
    pid_t Child = -1;
    int In = -1;
    int Out = -1;
};

}  // namespace

TEST(CliStreaming, EachLineIsAnsweredBeforeTheNextIsWritten) {
    struct Format {
        const char* Name;
        const char* Header;
        const char* First;
        const char* Second;
    } formats[] = {
        {"text", "", "total chains=0 score=0 final=[AIAAJSYg]\n", "total chains=0 score=0 final=[Ag]\n"},
        {"tsv", "code\tchains\tscore\tfinal\terror\n", "[AIAAJSYg]\t0\t0\t[AIAAJSYg]\t\n", "[Ag]\t0\t0\t[Ag]\t\n"},
        {"jsonl", "", "{\"code\":\"[AIAAJSYg]\",\"chains\":0,\"score\":0,\"final\":\"[AIAAJSYg]\",\"steps\":[]}\n",
         "{\"code\":\"[Ag]\",\"chains\":0,\"score\":0,\"final\":\"[Ag]\",\"steps\":[]}\n"},
    };
    // A system without terminals to open (some containers) is tested through pipes alone.
    const int probe = posix_openpt(O_RDWR | O_NOCTTY);
    // Only whether a terminal could be opened matters from here on; the number stays in probe as
    // that answer after the close.
    if (probe >= 0) close(probe);
    for (const bool terminal : {false, true}) {
        if (terminal && probe < 0) continue;
        for (const Format& format : formats) {
            for (const char* jobs : {"1", "4"}) {
                const std::string name = std::string(format.Name) + ", --jobs " + jobs + (terminal ? ", terminal" : ", pipe");
                Coprocess cli(std::string("resolve --format ") + format.Name + " --jobs " + jobs, terminal);
                // The tsv header comes before the first answer, so there are two lines to wait for
                // instead of one.
                const int headerLines = *format.Header ? 1 : 0;
                cli.Write("[AIAAJSYg]\n");
                // The second line is not written until this answer has been read. A program that
                // waited for a full batch or left its answer in a buffer would run into the guard
                // time here.
                EXPECT_EQ(cli.ReadLines(1 + headerLines), std::string(format.Header) + format.First) << name;
                cli.Write("[A");  // half a line waits for its end
                cli.Write("g]\n");
                EXPECT_EQ(cli.ReadLines(1), format.Second) << name;
                EXPECT_EQ(cli.Finish(), 0) << name;
                // Read after Finish, when the program has ended and its messages are complete.
                EXPECT_EQ(ReadFile(Folder() + "/co-err.txt"), "") << name;
            }
        }
    }
}

TEST(CliJobs, LongAnswersKeepMemoryBounded) {
    if (UnderSanitizer) GTEST_SKIP() << "memory figures mean nothing under the sanitizers";
    // A 32-chain at --connections 2: a column of pairs around a middle pair, 2,296 bytes of
    // jsonl for a code of 38.
    const std::string code = "[BBCTTTTTTTTTTTTTTTRKaaaaaaaaaaaaaaag]";
    const Outcome one = RunCli("resolve --format jsonl --connections 2 '" + code + "'");
    // Fixes the length of one answer, on which the amount of output below rests.
    ASSERT_EQ(one.Out.size(), 2296u);
    // The expected output is the single answer 300000 times over; its line end is cut off because
    // yes adds one. That is 300000 x 2296 bytes, about 689 MB, so only checksums are kept.
    const std::string sum = Sh("yes '" + one.Out.substr(0, one.Out.size() - 1) + "' | head -n 300000 | cksum").Out;
    for (const int jobs : {16, 256}) {
        const auto [peak, status] = PeakKilobytes("yes '" + code + "' | head -n 300000 | \"$CLI\" resolve --format jsonl "
                                                  "--connections 2 --jobs " + std::to_string(jobs) +
                                                  " | cksum > \"$T/sum.txt\"");
        EXPECT_EQ(status, 0);
        // The checksum covers content and order, so an answer that was lost, doubled or torn would
        // change it.
        EXPECT_EQ(ReadFile(Folder() + "/sum.txt"), sum);
        // Allows 80 MB for 16 jobs and 320 MB for 256, both well below the 689 MB of answers: a
        // run that piled up its output would go over.
        EXPECT_LT(peak, (64 + jobs) * 1024) << jobs << " jobs: kilobytes at most";
    }
}

TEST(CliLimits, NoCommandAbortsWhenMemoryOrThreadsRunOut) {
    if (UnderSanitizer) GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
    // With the usual stack of 8 MB a thread, whatever the limit of the test's own shell.
    const auto run = [](long kilobytes, const std::string& command) {
        // The parentheses start a subshell, so the limits end with the command. ulimit -v counts
        // address space in kilobytes, and the reserved stacks of threads count towards it.
        return Sh("(ulimit -s 8192 && ulimit -v " + std::to_string(kilobytes) + " && exec " + command + ")");
    };
    // An ending by a message and status 1, or a run to its end; never an abort.
    const auto ended = [](const Outcome& outcome, const std::string& what) {
        EXPECT_TRUE(outcome.Status == 0 || outcome.Status == 1) << what << ": status " << outcome.Status;
        // An exception that nobody catches ends in an abort, which the C++ runtime announces with
        // the word "terminate".
        EXPECT_EQ(outcome.Err.find("terminate"), std::string::npos) << what << ": " << outcome.Err;
        if (outcome.Status == 1) {
            EXPECT_NE(outcome.Err.find("morv-cli: "), std::string::npos) << what << ": " << outcome.Err;
        }
    };

    // More jobs than the memory holds threads for: fewer threads, said so, the same answers.
    WriteFile(Folder() + "/one.txt", "[AIAAJSYg]\n");
    // 1024 stacks of 8 MB would take 8 GB of address space, about twice the limit, so some of the
    // threads cannot be started.
    const Outcome jobs = run(4000000, "\"$CLI\" resolve --jobs 1024 < \"$T/one.txt\"");
    EXPECT_EQ(jobs.Status, 0);
    EXPECT_EQ(jobs.Out, "total chains=0 score=0 final=[AIAAJSYg]\n");
    EXPECT_NE(jobs.Err.find("morv-cli: warning: --jobs 1024: the system gave "), std::string::npos) << jobs.Err;
    ended(run(100000, "\"$CLI\" resolve < \"$T/one.txt\""), "resolve under 100 MB");
    ended(run(2000000, "\"$CLI\" render '[BACg]' --scale 16 -o \"$T/limit.png\""), "render under 2 GB");

    // The least memory that morv-cli starts in, then every command from there up: each
    // allocation that fails on the way is met by a message.
    long low = 1000;
    long high = 256000;
    // Halves the range: high is taken as a limit under which the program starts, low as one under
    // which it does not. About 14 rounds bring them within 16 KB of each other.
    while (high - low > 16) {
        const long middle = (low + high) / 2;
        // Status 1 counts as started too, since the program was then able to report its failure;
        // any other status means that it did not get that far.
        const int status = run(middle, "\"$CLI\" --version").Status;
        (status == 0 || status == 1 ? high : low) = middle;
    }
    const char* const commands[] = {
        "\"$CLI\" show '[AIAAJSYg]'",
        "\"$CLI\" encode < \"$T/picture.txt\"",
        "\"$CLI\" pairs --seed 0 --count 1000",
        "\"$CLI\" resolve < \"$T/one.txt\"",
        "\"$CLI\" resolve --jobs 3 --format jsonl '[AIAAJSYg]'",
        "\"$CLI\" render '[AIAAJSYg]' -o \"$T/limit.png\"",
        "\"$CLI\" animate '[ASAAKAAKAAIAAIAAg]' -o \"$T/limit.gif\"",
        "\"$CLI\" search '[AQAAIAAKAAKAAg]' --pairs '6 6, 4 5' --jobs 1",
    };
    WriteFile(Folder() + "/picture.txt", TwoChainPicture);
    int failures = 0;
    for (const char* command : commands) {
        // The same command without a limit gives the output that a run under a limit must match.
        const Outcome free = Sh(command);
        EXPECT_EQ(free.Status, 0) << command;
        // Tries 48 limits for each command, 64 KB apart, so that memory runs out at different
        // points of the run.
        for (long limit = high; limit < high + 3072; limit += 64) {
            const Outcome outcome = run(limit, command);
            const std::string what = std::string(command) + " under " + std::to_string(limit) + " KB";
            ended(outcome, what);
            if (outcome.Status == 1) ++failures;
            if (outcome.Status == 0) {
                // A run that claims success must have the whole output: an allocation that failed
                // unnoticed could otherwise pass with part of it.
                EXPECT_EQ(outcome.Out, free.Out) << what;
            }
        }
    }
    EXPECT_GT(failures, 0) << "no command ran out of memory: the limits are too high to test anything";
}
