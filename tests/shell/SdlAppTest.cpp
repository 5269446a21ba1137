// The whole program in this process on SDL's headless video driver: its own folder with a
// sprite sheet and a settings file, a clock that jumps on every sleep, and an SDL_QUIT pushed
// when the test has seen enough frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>

#include "field/Field.h"
#include "shell/ProgramFolder.h"
#include "shell/sdl/SdlApp.h"
#include "support/BmpBytes.h"
#include "support/TempFolder.h"
#include "support/TestSheet.h"

namespace {

// Must equal SheetCell of ProgramFolder, which WriteGoodSheet uses to make the sheet.
constexpr int32_t CellPixels = 16;

// Each test gets its own folder, message list and clock. The window is gone once the program ends,
// so what the tests want to know of it is copied into these members during the first frame.
struct SdlAppTest : ::testing::Test, ProgramFolder {
    // Runs the program until `frames` frames have run, then closes it as the user would.
    int RunFrames(uint64_t frames) {
        SdlApp app(ShellServices{system, messages, clock});
        // Called from inside Run, so the locals captured by reference are still alive whenever it
        // is used.
        app.AfterFrame = [&](SdlApp& running) {
            if (running.FramesRun() == 1) OnFirstFrame(running);
            if (running.FramesRun() >= frames) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                // SDL copies the event into its queue, so a local one will do. The loop sees it
                // before starting another frame, which is why 30 requested frames give a count of
                // exactly 30.
                SDL_PushEvent(&quit);
            }
        };
        const int code = app.Run();
        // Read before app goes out of scope; it stays 0 when the program ends before its first
        // frame.
        framesRun = app.FramesRun();
        return code;
    }
    void OnFirstFrame(SdlApp& app) {
        if (OnFirst) OnFirst(app);
        int w = 0, h = 0;
        SDL_GetWindowSize(app.WindowHandle(), &w, &h);
        windowSize = {w, h};
        SDL_GetWindowMinimumSize(app.WindowHandle(), &w, &h);
        minimumSize = {w, h};
        SDL_GetWindowMaximumSize(app.WindowHandle(), &w, &h);
        maximumSize = {w, h};
        // SDL owns the returned characters, so they are copied into a string that outlives the
        // window.
        title = SDL_GetWindowTitle(app.WindowHandle());
        picture = *app.Picture();
    }

    uint64_t framesRun = 0;
    std::pair<int, int> windowSize, minimumSize, maximumSize;
    std::string title;
    Surface picture;
    std::function<void(SdlApp&)> OnFirst;  // more to see in the first frame
};

}  // namespace

TEST_F(SdlAppTest, RunsHeadlessOpensTheWindowFromTheSettingsAndSavesThemOnClose) {
    WriteGoodSheet();
    EXPECT_EQ(RunFrames(30), 0);
    EXPECT_EQ(framesRun, 30u);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(title, "MORV ver.0.65");
    EXPECT_EQ(windowSize, std::make_pair(640, 480));
    EXPECT_EQ(maximumSize, std::make_pair(640, 480));
    // Ten cells of 16 pixels at scale 2 make a least width of 320; the height may not shrink at
    // all.
    EXPECT_EQ(minimumSize, std::make_pair((6 + 4) * CellPixels * 2, 480))
        << "the field and its walls stay in view";

    // The first frame shows the tiled background where nothing else is drawn: the
    // bottom-right corner of the buffer is background tile (5, 0), pixel (15, 15).
    ASSERT_EQ(picture.Width, 320);
    // 319 is 19 * 16 + 15 and 239 is 14 * 16 + 15, so the corner is the last pixel of its tile, at
    // x 5 * 16 + 15 = 95 in the sheet.
    EXPECT_EQ(picture.At(319, 239), TestSheet::KeyedColour(5 * CellPixels + 15, 15, CellPixels, CellPixels));

    const std::string saved = program.Read("Setting.ini");
    EXPECT_EQ(CountMatches(saved, R"(\n?\[(System|Image|Game|KeyConfig)\]\n)"), 4) << saved;
    // Each match starts at a newline and stops before the next one, so neighbouring lines all
    // count. The file began with a single key, so the others were added on saving.
    EXPECT_EQ(CountMatches(saved, R"(\n[A-Za-z]+=[^\n]*)"), 25) << saved;
    EXPECT_NE(saved.find("RunsBackground=1"), std::string::npos);
}

TEST_F(SdlAppTest, FindsItsSheetBesideTheProgramWhenStartedFromAnotherFolder) {
    WriteGoodSheet();
    TempFolder elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path);
    const int code = RunFrames(3);
    // The working folder belongs to the whole process, so it is put back before anything is
    // checked.
    std::filesystem::current_path(before);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(framesRun, 3u);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SdlAppTest, ASheetThatCannotBeReadIsReportedWithItsPathAndTheSettingsAreSaved) {
    enum class Kind { Missing, File, Fifo, Folder };
    struct Case {
        const char* Name;
        Kind Is;
        std::string Content;
    };
    const std::string whole = BmpBytes::Rgb24(TestSheet::MakeRawSheet(7, 22, CellPixels, CellPixels));
    std::string os2Header = "BM";  // 26 bytes claiming 65535 x 65535 pixels of 24 bits
    // Four 4-byte and four 2-byte fields after "BM" make 26 bytes. They promise nearly 13 billion
    // bytes of pixels and none follow, so the reader must refuse before trusting the size.
    for (const uint32_t v : {26u, 0u, 26u, 12u}) BmpBytes::Put(os2Header, v, 4);
    for (const uint32_t v : {65535u, 65535u, 1u, 24u}) BmpBytes::Put(os2Header, v, 2);
    const Case cases[] = {
        {"missing", Kind::Missing, ""},
        {"truncated", Kind::File, whole.substr(0, whole.size() / 2)},
        {"not a bitmap", Kind::File, "GIF89a, or so it says"},
        {"20000 x 20000", Kind::File, BmpBytes::HugeRunLength(20000, 20000)},
        {"26-byte OS/2 header", Kind::File, os2Header},
        {"a FIFO nobody writes", Kind::Fifo, ""},
        {"a folder", Kind::Folder, ""},
    };
    const std::filesystem::path sheet = program.Path / "Image/NuboDefault.bmp";
    for (const Case& c : cases) {
        // Removes a file, a FIFO or an empty folder alike, and does nothing when there is none, so
        // every case starts without a sheet.
        std::filesystem::remove(sheet);
        // Removing the settings as well means that the 25 keys found below were written by this
        // very run, from the defaults.
        std::filesystem::remove(program.Path / "Setting.ini");
        if (c.Is == Kind::File) WriteSheet(c.Content);
        if (c.Is == Kind::Fifo) {
            // Opening a FIFO for reading normally blocks until someone writes, so a reader that
            // just opens the path would hang here.
            ASSERT_EQ(mkfifo(sheet.c_str(), 0600), 0);
        }
        if (c.Is == Kind::Folder) std::filesystem::create_directory(sheet);
        messages.Shown.clear();
        // An unreadable sheet is reported but still ends with exit code 0, before any frame has
        // run.
        EXPECT_EQ(RunFrames(1), 0) << c.Name;
        EXPECT_EQ(framesRun, 0u) << c.Name;
        EXPECT_EQ(messages.Shown, std::vector<std::string>{"Image\\NuboDefault.bmp の読み込みに失敗しました"})
            << c.Name;
        EXPECT_EQ(CountMatches(program.Read("Setting.ini"), R"(\n[A-Za-z]+=[^\n]*)"), 25) << c.Name;
    }
}

TEST_F(SdlAppTest, TheGameIsSeededWithTheClockAtTheWindowsCreation) {
    WriteGoodSheet();
    // The second time is 16 milliseconds short of the 32-bit wrap, so the seed has to keep all 32
    // bits of the clock.
    for (const uint32_t now : {5000u, 0xFFFFFFF0u}) {
        clock.Now = now;
        uint32_t seed = 0;
        OnFirst = [&](SdlApp& app) {
            // A cast to a reference throws when the sequence is of another type. The program
            // reports that as an error and returns 1, which fails the check on the exit code.
            seed = dynamic_cast<Sequence::Game1P&>(*app.GameSequence()).Context().GameField->Seed;
        };
        EXPECT_EQ(RunFrames(1), 0);
        EXPECT_EQ(seed, now);
    }
}

TEST_F(SdlAppTest, ASheetTooSmallForTheSpritesRunsWithThoseThatFit) {
    // One pixel holds no whole cell, so sprites are left out while the game goes on without a
    // message.
    WriteSheet(BmpBytes::Rgb24(Surface(1, 1, Rgb(9, 9, 9))));
    EXPECT_EQ(RunFrames(5), 0);
    EXPECT_EQ(framesRun, 5u);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SdlAppTest, AnErrorOutOfAFrameIsReportedAndClosesTheWindowWithTheSettingsSaved) {
    WriteGoodSheet();
    // Built here and not through RunFrames, since the callback must throw and the app is still
    // examined after Run returns.
    SdlApp app(ShellServices{system, messages, clock});
    app.AfterFrame = [](SdlApp&) { throw std::bad_alloc(); };
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.FramesRun(), 1u) << "the loop is not resumed";
    EXPECT_EQ(messages.Shown,
              std::vector<std::string>{"メモリの割り当てに失敗しました。メモリ不足の可能性があります。"});
    // The window is already destroyed when Run returns, not only when app is.
    EXPECT_EQ(app.WindowHandle(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(program.Path / "Setting.ini"));
}

TEST_F(SdlAppTest, NoVideoEndsWithExitCodeOneAndNoMessage) {
    WriteGoodSheet();
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied, because changing the variable can invalidate the characters that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    // SDL knows no driver of this name, so starting video fails.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const int code = RunFrames(1);
    // The environment is shared by all tests in the process. A variable that was unset is removed
    // again, as an empty value is not the same as none.
    if (before != nullptr)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SdlAppTest, ReportsItsFirstPresentedFrameOnceWhenAskedForTheStartUpBenchmark) {
    WriteGoodSheet();
    for (const bool asked : {false, true}) {
        if (asked) setenv(FirstFrameReportVariable, "1", 1);
        // Capturing starts before the app is built, so output from its whole run is compared.
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunFrames(3), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        // Unset before the check, so that the request does not leak into later tests.
        unsetenv(FirstFrameReportVariable);
        // Three frames run, yet the line may appear just once, and not at all when nobody asked.
        EXPECT_EQ(out, asked ? "first frame presented\n" : "");
    }
}
