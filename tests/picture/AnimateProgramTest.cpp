// morv-cli render and animate as a user runs them: the files they write, read back by
// giflib, stb and ImageMagick, and what they do with bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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
