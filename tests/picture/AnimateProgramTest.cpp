// morv-cli render and animate as a user runs them: the files they write, read back by
// giflib, stb and ImageMagick, and what they do with bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>

#include "FolderListing.h"
#include "GifDecode.h"
#include "StillDecode.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TestSheet.h"

namespace fs = std::filesystem;

namespace {

// Standard output and standard error together.
using Outcome = CommandOutput;

Outcome Shell(const std::string& command) {
    return RunShellCommand(command + " 2>&1 </dev/null");
}

Outcome Cli(const std::string& arguments) {
    return Shell(std::string("'") + MORV_CLI + "' " + arguments);
}

FileBytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Surface ReadPng(const fs::path& path) {
    return DecodeStill(ReadBytes(path));
}

// The 4-chain of the README: four stairs, each erasure dropping the next group into place.
const std::string FourChain = "'[ATgBTgBTgBKcE]'";

// The same stairs across a field of width x 12: a chain of width - 1.
std::string Stairs(int32_t width, int32_t height = 12) {
    std::string picture;
    for (int32_t y = 0; y < height + 2; ++y) {
        std::string row(static_cast<size_t>(width), '.');
        const int32_t bottom = height + 1;
        const auto colour = [](int32_t i) { return static_cast<char>('1' + i % 4); };
        if (y >= bottom - 2) row[0] = colour(0);
        for (int32_t i = 1; i + 1 < width; ++i) {
            if (y >= bottom - 3 && y < bottom) row[static_cast<size_t>(i)] = colour(i);
            if (y == bottom) row[static_cast<size_t>(i)] = colour(i - 1);
        }
        if (y == bottom) row[static_cast<size_t>(width - 1)] = colour(width - 2);
        picture += row + '\n';
        if (y == 1) picture += "--\n";
    }
    const Outcome code = RunShellCommand("printf '%s' '" + picture + "' | '" + MORV_CLI + "' encode --width " +
                                         std::to_string(width) + " --height " + std::to_string(height));
    return "'" + code.Out.substr(0, code.Out.find('\n')) + "'";
}

// The largest resident size of the command, in kilobytes, as /usr/bin/time measures it.
long PeakKilobytes(const std::string& arguments) {
    const Outcome outcome = RunShellCommand("/usr/bin/time -f 'peak %M' '" + std::string(MORV_CLI) + "' " +
                                            arguments + " 2>&1 >/dev/null </dev/null");
    const size_t at = outcome.Out.rfind("peak ");
    EXPECT_EQ(outcome.Status, 0) << arguments << outcome.Out;
    return at == std::string::npos ? -1 : std::stol(outcome.Out.substr(at + 5));
}

}  // namespace

TEST(AnimateProgramTest, WritesALoopingGifFromThePastedPositionToTheSettledOne) {
    TempFolder folder;
    const fs::path gif = folder.Path / "chain.gif";
    ASSERT_EQ(Cli("animate " + FourChain + " --field-only -o '" + gif.string() + "'").Status, 0);
    const DecodedGif decoded = DecodeGif(ReadBytes(gif));
    ASSERT_TRUE(decoded.Read);
    EXPECT_EQ(decoded.Width, 128);
    EXPECT_EQ(decoded.Height, 240);
    EXPECT_TRUE(decoded.LoopsForever);
    // Half a second of the start, 304 frames of 1/60 s (four erasures of 53 frames, the falls
    // and bounces between them), then a second of the settled field; 159 of them differ from
    // the frame before.
    EXPECT_EQ(decoded.Pictures.size(), 159u);
    EXPECT_EQ(decoded.TotalDelay(), 50 + (304 * 100 + 30) / 60 + 100);

    // The first picture is the pasted position, the last the settled field, as render draws them.
    ASSERT_EQ(
        Cli("render " + FourChain + " --field-only -o '" + (folder.Path / "first.png").string() + "'").Status,
        0);
    ASSERT_EQ(Cli("render '[Ag]' --field-only -o '" + (folder.Path / "last.png").string() + "'").Status, 0);
    EXPECT_EQ(decoded.Pictures.front().Pixels, ReadPng(folder.Path / "first.png").Pixels);
    EXPECT_EQ(decoded.Pictures.back().Pixels, ReadPng(folder.Path / "last.png").Pixels);

    // ImageMagick reads the same frames, delays and loop.
    const Outcome frames = Shell("identify -format '%w %h %T\\n' '" + gif.string() + "'");
    ASSERT_EQ(frames.Status, 0) << frames.Out;
    int count = 0, total = 0, width = 0, height = 0, delay = 0;
    for (const char* at = frames.Out.c_str(); std::sscanf(at, "%d %d %d", &width, &height, &delay) == 3;) {
        ++count;
        total += delay;
        at = std::strchr(at, '\n');
        if (at == nullptr) break;
        ++at;
    }
    EXPECT_EQ(count, static_cast<int>(decoded.Pictures.size()));
    EXPECT_EQ(total, decoded.TotalDelay());
    EXPECT_NE(Shell("identify -verbose '" + gif.string() + "[0]'").Out.find("Iterations: 0"),
              std::string::npos);
    const Outcome last = Shell("convert '" + gif.string() + "' -coalesce -delete 0--2 '" +
                               (folder.Path / "magick.png").string() + "'");
    ASSERT_EQ(last.Status, 0) << last.Out;
    EXPECT_EQ(ReadPng(folder.Path / "magick.png").Pixels, decoded.Pictures.back().Pixels);
}

TEST(AnimateProgramTest, APositionThatDoesNotResolveIsOneFrameHeldAndScaleAndHoldApply) {
    TempFolder folder;
    const fs::path gif = folder.Path / "still.gif";
    ASSERT_EQ(Cli("animate '[AIAAJSYg]' --scale 2 --hold 0.5 -o '" + gif.string() + "'").Status, 0);
    const DecodedGif decoded = DecodeGif(ReadBytes(gif));
    ASSERT_EQ(decoded.Pictures.size(), 1u);
    EXPECT_EQ(decoded.Width, 640);
    EXPECT_EQ(decoded.Height, 480);
    EXPECT_EQ(decoded.Delays, std::vector<int32_t>{2 + 50 + 50}) << "its own frame, the lead and the hold";
}

TEST(AnimateProgramTest, TheFieldAloneIsTheTopLeftOfTheWholePicture) {
    // A sheet whose every pixel names its origin, so a shifted or redrawn cell shows.
    TempFolder folder;
    const Surface sheet = TestSheet::MakeRawSheet(7, 22, 16, 16);
    FileBytes bmp;
    ASSERT_TRUE(EncodeBmp(sheet, bmp));
    std::ofstream(folder.Path / "sheet.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    const std::string sheetOption = " --sheet '" + (folder.Path / "sheet.bmp").string() + "'";
    ASSERT_EQ(Cli("render " + FourChain + sheetOption + " --scale 2 -o '" +
                  (folder.Path / "whole.png").string() + "'")
                  .Status,
              0);
    ASSERT_EQ(Cli("render " + FourChain + sheetOption + " --scale 2 --field-only -o '" +
                  (folder.Path / "field.png").string() + "'")
                  .Status,
              0);
    const Surface whole = ReadPng(folder.Path / "whole.png");
    const Surface field = ReadPng(folder.Path / "field.png");
    ASSERT_EQ(whole.Width, 640);
    ASSERT_EQ(field.Width, 256);
    ASSERT_EQ(field.Height, 480);
    for (int32_t y = 0; y < field.Height; ++y)
        for (int32_t x = 0; x < field.Width; ++x)
            ASSERT_EQ(field.At(x, y), whole.At(x, y))
                << TestSheet::Describe(field.At(x, y), 16) << " at " << x << ", " << y;
}

TEST(AnimateProgramTest, BadInputGivesAMessageAndAStatusAndLeavesNoFile) {
    TempFolder folder;
    fs::create_directory(folder.Path / "folder.gif");
    folder.Write("empty.bmp", "");
    ASSERT_EQ(mkfifo((folder.Path / "fifo.bmp").c_str(), 0600), 0);
    const std::string in = folder.Path.string() + "/";
    struct Case {
        std::string Arguments;
        int Status;
    };
    const std::vector<Case> cases = {
        {"-o '" + in + "missing/chain.gif'", 1},
        {"-o '" + in + "folder.gif'", 1},
        {"-o /dev/full", 1},
        {"--sheet '" + in + "nothing.bmp' -o '" + in + "out.gif'", 1},
        {"--sheet '" + in + "empty.bmp' -o '" + in + "out.gif'", 1},
        {"--sheet '" + in + "fifo.bmp' -o '" + in + "out.gif'", 1},
        {"--sheet '" + in + "folder.gif' -o '" + in + "out.gif'", 1},
        {"--scale 0 -o '" + in + "out.gif'", 2},
        {"--scale 17 -o '" + in + "out.gif'", 2},
    };
    const std::vector<std::string> before = FolderListing(folder.Path);
    for (const char* command : {"render ", "animate "}) {
        for (const Case& c : cases) {
            const Outcome outcome = Cli(command + FourChain + " " + c.Arguments);
            EXPECT_EQ(outcome.Status, c.Status) << command << c.Arguments;
            EXPECT_FALSE(outcome.Out.empty()) << command << c.Arguments;
        }
        EXPECT_EQ(Cli(std::string(command) + "'[Cg]' -o '" + in + "out.gif'").Status, 1)
            << "a code that does not decode";
        // A full disk: every write past a few blocks fails.
        const Outcome full = Shell("trap '' XFSZ; ulimit -f 4; '" + std::string(MORV_CLI) + "' " + command +
                                   FourChain + " --scale 4 -o '" + in + "out.gif'");
        EXPECT_EQ(full.Status, 1) << command << full.Out;
    }
    for (const Outcome& outcome : {Cli("animate " + FourChain + " --hold -1 -o x.gif"),
                                   Cli("animate " + FourChain + " --hold 61 -o x.gif")})
        EXPECT_EQ(outcome.Status, 2) << outcome.Out;
    EXPECT_EQ(FolderListing(folder.Path), before) << "no partial or temporary file";
    EXPECT_TRUE(fs::is_directory(folder.Path / "folder.gif"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(AnimateProgramTest, LinksNoWindowingLibrary) {
    const Outcome needed = Shell(std::string("readelf -d '") + MORV_CLI + "'");
    ASSERT_EQ(needed.Status, 0) << needed.Out;
    ASSERT_NE(needed.Out.find("NEEDED"), std::string::npos);
    for (const char* library : {"SDL", "libX11", "libxcb", "wayland", "libGL"})
        EXPECT_EQ(needed.Out.find(library), std::string::npos) << library;
}

// "-o -" is standard output, the same bytes as the file; a code may come on standard input;
// a name's extension chooses the format where MORV writes it and is refused where it does not.
TEST(AnimateProgramTest, StandardOutputTheInputAndTheFormatsByName) {
    TempFolder folder;
    const std::string in = folder.Path.string() + "/";
    ASSERT_EQ(Cli("render " + FourChain + " -o '" + in + "file.png'").Status, 0);
    ASSERT_EQ(Shell("'" + std::string(MORV_CLI) + "' render " + FourChain + " -o - > '" + in + "piped.png'").Status, 0);
    EXPECT_EQ(ReadBytes(folder.Path / "piped.png"), ReadBytes(folder.Path / "file.png"));
    ASSERT_EQ(Cli("animate " + FourChain + " -o '" + in + "file.gif'").Status, 0);
    ASSERT_EQ(RunShellCommand("echo " + FourChain + " | '" + MORV_CLI + "' animate -o - > '" + in + "piped.gif'").Status, 0);
    EXPECT_EQ(ReadBytes(folder.Path / "piped.gif"), ReadBytes(folder.Path / "file.gif"));

    // A still GIF is the PNG's picture; BMP and PNG the same pixels.
    ASSERT_EQ(Cli("render " + FourChain + " -o '" + in + "still.gif'").Status, 0);
    ASSERT_EQ(Cli("render " + FourChain + " -o '" + in + "still.BMP'").Status, 0);
    const DecodedGif still = DecodeGif(ReadBytes(folder.Path / "still.gif"));
    ASSERT_EQ(still.Pictures.size(), 1u);
    EXPECT_EQ(still.Pictures[0].Pixels, ReadPng(folder.Path / "file.png").Pixels);
    EXPECT_EQ(ReadPng(folder.Path / "still.BMP").Pixels, ReadPng(folder.Path / "file.png").Pixels);

    const std::vector<std::string> before = FolderListing(folder.Path);
    const Outcome jpeg = Cli("render " + FourChain + " -o '" + in + "x.jpg'");
    EXPECT_EQ(jpeg.Status, 1);
    EXPECT_NE(jpeg.Out.find("PNG (.png), BMP (.bmp)"), std::string::npos) << jpeg.Out;
    const Outcome png = Cli("animate " + FourChain + " -o '" + in + "x.png'");
    EXPECT_EQ(png.Status, 1);
    EXPECT_NE(png.Out.find("GIF (.gif)"), std::string::npos) << png.Out;
    EXPECT_EQ(Cli("animate -o '" + in + "x.gif'").Status, 1) << "no code on an empty input";
    EXPECT_EQ(FolderListing(folder.Path), before);

    // A terminal is no place for a picture.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string device = ptsname(terminal);
    for (const char* command : {"render ", "animate "}) {
        const Outcome refused =
            RunShellCommand("'" + std::string(MORV_CLI) + "' " + command + FourChain + " -o - 2>&1 >" + device);
        EXPECT_EQ(refused.Status, 1) << command;
        EXPECT_NE(refused.Out.find("terminal"), std::string::npos) << refused.Out;
    }
    close(terminal);
}

// A sprite sheet must be a BMP, and the message says so; --hold takes -0 as zero.
TEST(AnimateProgramTest, APngSheetIsNamedAndMinusZeroIsZero) {
    TempFolder folder;
    const std::string png = (folder.Path / "sheet.png").string();
    ASSERT_EQ(Cli("render " + FourChain + " -o '" + png + "'").Status, 0);
    const Outcome sheet = Cli("animate " + FourChain + " --sheet '" + png + "' -o '" + png + ".gif'");
    EXPECT_EQ(sheet.Status, 1);
    EXPECT_NE(sheet.Out.find("a PNG file"), std::string::npos) << sheet.Out;
    EXPECT_NE(sheet.Out.find("BMP"), std::string::npos) << sheet.Out;
    EXPECT_EQ(Cli("animate '[AIAAJSYg]' --hold -0 -o '" + png + ".gif'").Status, 0);
}

// Drawn at scale 1 and enlarged row by row as it is written: a picture's memory does not
// grow with its scale, and a picture above the bounds is refused unless forced.
TEST(AnimateProgramTest, MemoryStaysNearTheScaleOnePictureAndHugeOnesNeedForce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping outweighs what is measured";
#endif
    TempFolder folder;
    const std::string out = (folder.Path / "out").string();
    const std::string large = Stairs(64, 64);
    EXPECT_LE(PeakKilobytes("render " + large + " --scale 8 -o '" + out + ".png'"), 64 * 1024);
    const std::string chain = Stairs(16);
    const long once = PeakKilobytes("animate " + chain + " -o '" + out + "1.gif'");
    const long sixteen = PeakKilobytes("animate " + chain + " --scale 16 -o '" + out + "16.gif'");
    EXPECT_LE(sixteen * 2, once * 3);
    EXPECT_LE(sixteen - once, 1024) << "the scale adds a few rows, not the file";

    for (const char* command : {"render ", "animate "}) {
        const Outcome refused = Cli(command + large + " --scale 16 -o '" + out + ".gif'");
        EXPECT_EQ(refused.Status, 1) << refused.Out;
        EXPECT_NE(refused.Out.find("19968 x 17152 pixels, more than 16384 a side; --force"), std::string::npos)
            << refused.Out;
    }
    // A BMP's size is known at once: 11232 x 9648 pixels of 3 bytes.
    const Outcome bmp = Cli("render " + large + " --scale 9 -o '" + out + ".bmp'");
    EXPECT_EQ(bmp.Status, 1);
    EXPECT_NE(bmp.Out.find("the BMP would be 310 MB, more than 256 MB; --force"), std::string::npos) << bmp.Out;
    EXPECT_FALSE(fs::exists(out + ".gif"));
    EXPECT_FALSE(fs::exists(out + ".bmp"));
}

// A run ended by SIGTERM or SIGINT while it writes leaves no partial file behind.
TEST(AnimateProgramTest, ASignalWhileWritingLeavesNoPartialFile) {
    const std::string chain = Stairs(32, 24);  // a second or so of writing at scale 12
    for (const int signal : {SIGTERM, SIGINT}) {
        TempFolder folder;
        const std::string target = (folder.Path / "chain.gif").string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 2);
            execl(MORV_CLI, MORV_CLI, "animate", chain.substr(1, chain.size() - 2).c_str(), "--scale", "12",
                  "-o", target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Wait for the picture to be on its way.
        bool writing = false;
        for (int i = 0; i < 3000 && !writing; ++i) {
            for (const auto& entry : fs::directory_iterator(folder.Path))
                writing = writing || entry.path().filename().string().find(".part") != std::string::npos;
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(writing);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "it ends as the signal ends it";
        EXPECT_EQ(FolderListing(folder.Path), std::vector<std::string>{}) << strsignal(signal);
    }
}

// The counters under a field-only picture are the window's own, on the background.
TEST(AnimateProgramTest, ACaptionUnderTheFieldShowsTheWindowsCounters) {
    TempFolder folder;
    const std::string in = folder.Path.string() + "/";
    ASSERT_EQ(Cli("render " + FourChain + " -o '" + in + "whole.png'").Status, 0);
    ASSERT_EQ(Cli("render " + FourChain + " --field-only --caption -o '" + in + "field.png'").Status, 0);
    const Surface whole = ReadPng(folder.Path / "whole.png");
    const Surface field = ReadPng(folder.Path / "field.png");
    ASSERT_EQ(field.Width, 128);
    ASSERT_EQ(field.Height, 240 + 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 128; ++x)
            ASSERT_EQ(field.At(x, 240 + y), whole.At(11 * 16 + x, 3 * 16 + y)) << x << ", " << y;
    ASSERT_EQ(Cli("animate " + FourChain + " --field-only --caption --speed 2 --lead 0 -o '" + in + "c.gif'").Status, 0);
    const DecodedGif gif = DecodeGif(ReadBytes(folder.Path / "c.gif"));
    EXPECT_EQ(gif.Height, 256);
    EXPECT_EQ(gif.TotalDelay(), (304 * 100 + 60) / 120 + 100) << "twice as fast, the hold as it was";
}

// Pairs played in one after the other: the GIF ends on the position the search reports, and
// search's own answer drives the same GIF.
TEST(AnimateProgramTest, PlacementsArePlayedInAsTheSearchFoundThem) {
    TempFolder folder;
    const std::string in = folder.Path.string() + "/";
    const std::string start = "'[AQAAIAAKAAKAAg]'";
    ASSERT_EQ(Cli("animate " + start + " --pairs '6 6, 4 5' --moves '0 0, 1 0' -o '" + in + "given.gif'").Status, 0);
    const Outcome searched = RunShellCommand("'" + std::string(MORV_CLI) + "' search " + start +
                                             " --pairs '6 6, 4 5' --goal chains=2 --format jsonl | '" + MORV_CLI +
                                             "' animate --moves - " + start + " -o '" + in + "searched.gif' 2>&1");
    ASSERT_EQ(searched.Status, 0) << searched.Out;
    EXPECT_EQ(ReadBytes(folder.Path / "searched.gif"), ReadBytes(folder.Path / "given.gif"));
    const DecodedGif gif = DecodeGif(ReadBytes(folder.Path / "given.gif"));
    ASSERT_FALSE(gif.Pictures.empty());
    ASSERT_EQ(Cli("render '[AYAAYAAg]' -o '" + in + "final.png'").Status, 0);
    const Surface final = ReadPng(folder.Path / "final.png");
    // The visible field, under the hidden rows (which play shows as walls).
    for (int32_t y = 2 * 16; y < 15 * 16; ++y)
        for (int32_t x = 0; x < 8 * 16; ++x)
            ASSERT_EQ(gif.Pictures.back().At(x, y), final.At(x, y)) << x << ", " << y;

    const Outcome unreachable = Cli("animate " + start + " --pairs '6 6' --moves '9 0' -o '" + in + "x.gif'");
    EXPECT_EQ(unreachable.Status, 1);
    EXPECT_NE(unreachable.Out.find("pair 1"), std::string::npos) << unreachable.Out;
    for (const char* moves : {"'0 0, 1 0'", "'0'", "'0 4'"}) {
        const Outcome bad = Cli("animate " + start + " --pairs '6 6' --moves " + moves + " -o '" + in + "x.gif'");
        EXPECT_EQ(bad.Status, 1) << moves;
        EXPECT_NE(bad.Out.find("--moves"), std::string::npos) << bad.Out;
    }
    EXPECT_FALSE(fs::exists(folder.Path / "x.gif"));
}
