// The page's keys: the browser's key names as virtual-key codes, and the key state that the
// page's events leave for the frame loop to sample.
#include <gtest/gtest.h>

#include "config/Settings.h"
#include "shell/InputState.h"
#include "shell/web/WebKeyCodes.h"
#include "shell/web/WebKeySource.h"

namespace {

TEST(WebKeyCodes, BrowserKeyNamesAreTheVirtualKeysOfTheSettings) {
    struct Case {
        const char* Code;
        const char* Key;
        int VirtualKey;
    };
    const Case cases[] = {
        {"KeyA", "a", 0x41},          {"KeyZ", "Z", 0x5A},           {"Digit0", "0", 0x30},
        {"KeyQ", "a", 0x41},          // a French keyboard: the key that types a is VK_A
        {"Digit1", "&", 0x31},        // a digit that needs Shift there
        {"Digit1", "!", 0x31},        {"Numpad1", "1", 0x61},        {"Numpad1", "End", 0x61},
        {"ArrowLeft", "ArrowLeft", 0x25}, {"ArrowUp", "ArrowUp", 0x26}, {"ArrowRight", "ArrowRight", 0x27},
        {"ArrowDown", "ArrowDown", 0x28}, {"Space", " ", 0x20},       {"Enter", "Enter", 0x0D},
        {"F1", "F1", 0x70},           {"F2", "F2", 0x71},            {"F12", "F12", 0x7B},
        {"F24", "F24", 0x87},         {"F0", "F0", 0},               {"F25", "F25", 0},
        {"F01", "F01", 0},            {"ShiftLeft", "Shift", 0xA0},  {"ControlRight", "Control", 0xA3},
        {"Semicolon", ";", 0xBA},     {"Semicolon", "m", 0x4D},      // the key that types m is VK_M
        {"", "Unidentified", 0},      {"Fn", "Fn", 0},               {"KeyAB", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeyEvent(c.Code, c.Key), c.VirtualKey) << c.Code << " " << c.Key;
}

struct Frames {
    Frames() { Config.KeyNames.Build(); }
    // One frame's sample, as the page's loop takes it.
    void Sample() {
        Input.Sample(true, Config, Keys);
        Keys.Sampled();
    }
    Settings Config;
    WebKeySource Keys;
    InputState Input{2};
};

TEST(WebKeySource, AKeyTappedBetweenTwoFramesIsSeenDownForOneFrame) {
    Frames frames;
    frames.Keys.KeyDown("KeyA", "a");
    frames.Keys.KeyUp("KeyA");
    frames.Sample();
    EXPECT_TRUE(frames.Input.Pressed[InputButton::Auto]);
    EXPECT_EQ(frames.Input.HeldFrames[InputButton::Auto], 1);
    frames.Sample();
    EXPECT_FALSE(frames.Input.Held[InputButton::Auto]);
}

TEST(WebKeySource, AHeldKeyStaysDownAndItsRepeatsChangeNothing) {
    Frames frames;
    frames.Keys.KeyDown("ArrowLeft", "ArrowLeft");
    for (int frame = 1; frame <= 3; ++frame) {
        frames.Keys.KeyDown("ArrowLeft", "ArrowLeft");  // the browser's repeat
        frames.Sample();
        EXPECT_EQ(frames.Input.HeldFrames[InputButton::Left], frame);
    }
    frames.Keys.KeyUp("ArrowLeft");
    frames.Sample();
    EXPECT_EQ(frames.Input.HeldFrames[InputButton::Left], 0);
}

TEST(WebKeySource, AKeyGoesUpAsItWentDownWhateverItsTextBecame) {
    WebKeySource keys;
    EXPECT_EQ(keys.KeyDown("Digit1", "1"), 0x31);
    EXPECT_EQ(keys.KeyUp("Digit1"), 0x31);  // Shift came between: the key says "!" now
    keys.Sampled();
    EXPECT_FALSE(keys.IsDown(0x31));
    EXPECT_EQ(keys.KeyUp("Digit1"), 0);  // up without a down
}

TEST(WebKeySource, EitherSideReadsAsTheGenericKeyAndStrayCodesReadUp) {
    WebKeySource keys;
    keys.KeyDown("ShiftRight", "Shift");
    keys.KeyDown("AltLeft", "Alt");
    keys.Sampled();
    EXPECT_TRUE(keys.IsDown(0x10));
    EXPECT_TRUE(keys.IsDown(0x12));
    EXPECT_FALSE(keys.IsDown(0x11));
    for (const int code : {0, 255, -1, 256, 100000}) EXPECT_FALSE(keys.IsDown(code)) << code;
    keys.ReleaseAll();  // the page lost the focus
    EXPECT_FALSE(keys.IsDown(0x10));
    EXPECT_EQ(keys.KeyUp("ShiftRight"), 0);
}

TEST(WebKeySource, ATapIsDownForOneSampleEvenWhileTheKeyIsUp) {
    WebKeySource keys;
    keys.Tap(0x71);
    EXPECT_TRUE(keys.IsDown(0x71));
    keys.Sampled();
    EXPECT_FALSE(keys.IsDown(0x71));
}

TEST(WebKeySource, TheButtonsAndTheCursor) {
    WebKeySource keys;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(keys.CursorPosition(x, y));
    EXPECT_EQ(x, -1);  // outside until the pointer first moves over the page
    EXPECT_EQ(y, -1);
    keys.MoveCursor(20, 40);
    keys.Press(0x01);
    ASSERT_TRUE(keys.CursorPosition(x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 40);
    EXPECT_TRUE(keys.IsDown(0x01));
    keys.Release(0x01);
    keys.Sampled();
    EXPECT_FALSE(keys.IsDown(0x01));
}

}  // namespace
