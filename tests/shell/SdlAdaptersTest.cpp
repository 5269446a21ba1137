// The small SDL adapters: key table, clipboard, clock, program folder. Runs on SDL's
// headless video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <filesystem>
#include <vector>

#include "shell/ClipboardRoundTrip.h"
#include "shell/sdl/SdlClipboard.h"
#include "shell/sdl/SdlClock.h"
#include "shell/sdl/SdlKeySource.h"
#include "shell/sdl/SdlSystemInfo.h"
#include "shell/sdl/SdlVideoDriver.h"

namespace {

// The keyboard layout and the clipboard need SDL's video subsystem. A failed assertion in SetUp
// skips the test body, but TearDown still runs.
struct SdlAdaptersVideoTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

}  // namespace

TEST_F(SdlAdaptersVideoTest, VirtualKeysReadTheirKeysAndButtons) {
    struct Case {
        int VirtualKey;
        std::vector<SDL_Scancode> Down;
        Uint32 Buttons;
        bool Expected;
    };
    // A virtual key may stand for one key, either of two, or a mouse button. 0x10 accepts both
    // Shift keys while 0xA0 takes just the left, and 0x0D also reads Enter on the keypad. The last
    // rows set all button bits, so that a code without a target cannot pass by luck.
    const Case cases[] = {
        {0x26, {SDL_SCANCODE_UP}, 0, true},
        {0x25, {SDL_SCANCODE_RIGHT}, 0, false},
        {'Z', {SDL_SCANCODE_Z}, 0, true},  // the default layout puts z on Z
        {'X', {SDL_SCANCODE_Z}, 0, false},
        {'7', {SDL_SCANCODE_7}, 0, true},
        {0x70, {SDL_SCANCODE_F1}, 0, true},
        {0x7C, {SDL_SCANCODE_F13}, 0, true},
        {0x10, {SDL_SCANCODE_RSHIFT}, 0, true},  // VK_SHIFT reads either side
        {0x11, {SDL_SCANCODE_LCTRL}, 0, true},
        {0x12, {SDL_SCANCODE_RALT}, 0, true},
        {0xA0, {SDL_SCANCODE_RSHIFT}, 0, false},  // VK_LSHIFT only the left
        {0x0D, {SDL_SCANCODE_KP_ENTER}, 0, true},
        {0x60, {SDL_SCANCODE_KP_0}, 0, true},
        {0x69, {SDL_SCANCODE_KP_9}, 0, true},
        {0x01, {}, SDL_BUTTON_LMASK, true},
        {0x02, {}, SDL_BUTTON_LMASK, false},
        {0x02, {}, SDL_BUTTON_RMASK, true},
        {0x04, {}, SDL_BUTTON_MMASK, true},
        {0x05, {}, SDL_BUTTON_X1MASK, true},
        {0x06, {}, SDL_BUTTON_X2MASK, true},
        {0x00, {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_A}, ~0u, false},  // code 0 is no key
        {0xFF, {SDL_SCANCODE_A}, ~0u, false},                        // no counterpart
        {0x07, {SDL_SCANCODE_A}, ~0u, false},
    };
    for (const Case& c : cases) {
        // Built by hand in the layout of SDL_GetKeyboardState, one byte per scancode, so no real
        // key has to be pressed.
        std::array<Uint8, SDL_NUM_SCANCODES> keyboard{};
        // SDL_SCANCODE_UNKNOWN is index 0, so the row for code 0 marks that entry as down too; an
        // unmapped key must not read it.
        for (const SDL_Scancode key : c.Down) keyboard[key] = 1;
        EXPECT_EQ(IsDownIn(c.VirtualKey, keyboard.data(), SDL_NUM_SCANCODES, c.Buttons), c.Expected)
            << "virtual key 0x" << std::hex << c.VirtualKey;
    }
    // With a length of 0 the array must not be touched, since the pointer is null.
    EXPECT_FALSE(IsDownIn('A', nullptr, 0, 0));
}

TEST_F(SdlAdaptersVideoTest, LettersFollowTheKeyboardLayout) {
    // Whatever key types "q" is the one virtual key Q reads.
    EXPECT_EQ(TargetOfVirtualKey('Q').First, SDL_GetScancodeFromKey(SDLK_q));
    // Compared with SDL's own answer and not with a fixed scancode, so the test holds on any
    // layout.
    EXPECT_EQ(TargetOfVirtualKey('0').First, SDL_GetScancodeFromKey(SDLK_0));
}

TEST_F(SdlAdaptersVideoTest, ClipboardCarriesTextAndEmptyTextIsNoText) {
    SdlClipboard clipboard;
    // A fatal failure inside the helper only returns from the helper; this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectTextGoesRoundAndEmptyTextIsNoText(clipboard));
}

TEST(SdlAdaptersTest, ProgramFolderEndsWithItsSeparator) {
    SdlSystemInfo system;
    std::string folder;
    ASSERT_TRUE(system.ProgramFolder(folder));
    EXPECT_EQ(folder.back(), '/');
    // Looks for the test's own executable, so renaming the test program means changing this name.
    EXPECT_TRUE(std::filesystem::exists(folder + "SdlAdaptersTest"));
}

// Uses no fixture, because the first half needs a process in which video has not been started.
TEST(SdlAdaptersTest, TheDesktopSizeComesOnlyThroughTheProgramsOwnVideoStart) {
    SdlSystemInfo system;
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(system.DesktopSize(width, height)) << "no second start of the video subsystem";
    // The refused call must not have started the subsystem behind the caller's back.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(system.DesktopSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Later tests in this process rely on finding SDL shut down again.
    SDL_Quit();
}

TEST(SdlAdaptersTest, OnlyADriverThatShowsWindowsOrOneAskedForCounts) {
    struct Case {
        const char* Current;
        const char* Requested;
        bool Counts;
    };
    // The current driver must be a whole entry of the comma-separated request, in upper or lower
    // case, so "x1" does not match "x11". Asking for "dummy" by name makes it count, whereas
    // "offscreen" does not count even then.
    const Case cases[] = {
        {"x11", nullptr, true},
        {"wayland", "", true},
        {"x11", "wayland,x11", true},
        {"dummy", "dummy", true},
        {"dummy", "x11,DUMMY", true},
        {"offscreen", nullptr, false},  // SDL's fallback where no display answers
        {"offscreen", "offscreen", false},
        {"dummy", nullptr, false},
        {"evdev", nullptr, false},
        {"x11", "wayland", false},  // not the one asked for
        {"x11", "x1", false},
        {nullptr, nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoDriverShowsWindows(c.Current, c.Requested), c.Counts)
            << (c.Current ? c.Current : "(none)") << " asked " << (c.Requested ? c.Requested : "(nothing)");
    }
}

TEST(SdlAdaptersTest, TheClockCountsFromTheSystemsStartNotTheProgramsOrSdls) {
    // Starts SDL just before the reading, so that a clock built on SDL's own tick count would be
    // near zero and far from the system's.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlClock clock;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Cut to 32 bits like the clock's own result, which wraps about every 49.7 days.
    const auto system = static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
    const uint32_t ticks = clock.Milliseconds();
    // The system time is read first, so the unsigned difference is small even across a wrap. A
    // clock that lags behind gives a huge number and fails.
    EXPECT_LT(ticks - system, 1000u) << "ticks " << ticks << ", system " << system;
    SDL_Quit();
}

TEST(SdlAdaptersTest, ClockSleepsInMilliseconds) {
    SdlClock clock;
    const uint32_t before = clock.Milliseconds();
    clock.Sleep(5);
    // Only the lower bound is checked, since a busy machine may sleep longer than asked.
    EXPECT_GE(clock.Milliseconds() - before, 5u);
}
