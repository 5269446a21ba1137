/*
 * Checks how InputState turns raw key codes into slots that are held, pressed and counted, and how
 * it stores the mouse position. The fixture's Frame helper puts a set of codes into a fake key
 * source and samples it against the bindings in Record, and the tests then read the public arrays.
 * One InputState lives through a whole test, so each sample is judged against the one before it
 * and the order of the frames is part of what is tested.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <set>

#include "config/Settings.h"
#include "shell/InputState.h"
#include "support/Fakes.h"

namespace {

// A key source that reports every code down, even those no key has.
class EverythingDown : public Platform::KeySource {
  public:
    // Ignores the code on purpose: a slot bound to code 0 can then read as up only if InputState
    // itself rejects the code.
    bool IsDown(int) const override { return true; }
    bool CursorPosition(int32_t& x, int32_t& y) const override {
        x = y = 0;
        return true;
    }
};

class InputStateTest : public ::testing::Test {
  protected:
    // One frame in front with exactly these codes down.
    void Frame(std::initializer_list<int> down) {
        // Replaces the whole set, so a code missing from this call counts as released since the
        // last frame.
        Keys.Down = std::set<int>(down);
        Input.Sample(true, Record, Keys);
    }
    // Gathers every held slot, so that comparing the result also catches a slot that is down when
    // it should not be.
    std::set<int> HeldSlots() const {
        std::set<int> held;
        for (int slot = 0; slot < InputButton::Count; ++slot) {
            if (Input.Held[static_cast<size_t>(slot)]) held.insert(slot);
        }
        return held;
    }

    Settings Record;  // the default bindings: arrows, Z, X, S, R, D, A, B, F, F1, F2
    FakeKeySource Keys;
    InputState Input{2};
};

// Windows virtual key codes. KeyS is bound to Start by default, which makes it the plain,
// directionless key of these tests.
constexpr int KeyUp = 0x26, KeyDown = 0x28, KeyLeft = 0x25, KeyRight = 0x27, KeyS = 0x53;

TEST_F(InputStateTest, StartsWithEverySlotUpAndTheGivenScale) {
    const InputState fresh(3);
    EXPECT_EQ(fresh.Scale, 3);
    for (int slot = 0; slot < InputButton::Count; ++slot) {
        EXPECT_FALSE(fresh.Held[static_cast<size_t>(slot)]);
        EXPECT_FALSE(fresh.Pressed[static_cast<size_t>(slot)]);
        EXPECT_EQ(fresh.HeldFrames[static_cast<size_t>(slot)], 0);
    }
}

TEST_F(InputStateTest, AKeyHeldForThreeFramesIsPressedOnceAndCounted) {
    // The rows are successive frames of one key, not separate cases: the count goes 1, 2, 3, falls
    // to 0 on release, and the next press starts again at 1 with a new Pressed.
    const struct {
        bool Down;
        bool Pressed;
        bool Held;
        int32_t HeldFrames;
    } frames[] = {
        {true, true, true, 1},    {true, false, true, 2}, {true, false, true, 3},
        {false, false, false, 0}, {true, true, true, 1},
    };
    int number = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(++number);
        Frame(f.Down ? std::initializer_list<int>{KeyS} : std::initializer_list<int>{});
        EXPECT_EQ(Input.Pressed[InputButton::Start], f.Pressed);
        EXPECT_EQ(Input.Held[InputButton::Start], f.Held);
        EXPECT_EQ(Input.HeldFrames[InputButton::Start], f.HeldFrames);
    }
}

TEST_F(InputStateTest, OppositeDirectionsCancelAndOneHorizontalWinsOverVertical) {
    using namespace InputButton;
    // Opposites cancel before the horizontal direction wins. Left, Right and Up together leave Up;
    // were the order reversed, the horizontals would first push out Up and then cancel each other,
    // leaving nothing.
    const struct {
        std::initializer_list<int> Down;
        std::set<int> Held;
    } cases[] = {
        {{KeyUp}, {Up}},
        {{KeyUp, KeyDown}, {}},
        {{KeyLeft, KeyRight}, {}},
        {{KeyLeft, KeyRight, KeyUp}, {Up}},
        {{KeyLeft, KeyRight, KeyDown}, {Down}},
        {{KeyLeft, KeyDown}, {Left}},
        {{KeyRight, KeyUp}, {Right}},
        {{KeyUp, KeyDown, KeyLeft}, {Left}},
        {{KeyUp, KeyDown, KeyLeft, KeyRight}, {}},
        {{KeyLeft, KeyS}, {Left, Start}},
    };
    for (const auto& c : cases) {
        // Releases everything first, so that each slot held in the next frame has a count of 1
        // whatever the case before it held.
        Frame({});
        Frame(c.Down);
        // The failure message reads the first code, so each case needs at least one key.
        EXPECT_EQ(HeldSlots(), c.Held)
            << "with " << c.Down.size() << " keys down, first 0x" << std::hex << *c.Down.begin();
        for (int slot : c.Held) EXPECT_EQ(Input.HeldFrames[static_cast<size_t>(slot)], 1);
    }
}

TEST_F(InputStateTest, ReleasingLeftWhileDownStaysHeldMakesDownAPress) {
    // Left suppresses Down, and a suppressed direction counts as up. Its count therefore does not
    // run in secret, and Down starts with a press at 1 once Left is gone.
    Frame({KeyLeft, KeyDown});
    Frame({KeyLeft, KeyDown});
    EXPECT_FALSE(Input.Held[InputButton::Down]);
    EXPECT_EQ(Input.HeldFrames[InputButton::Left], 2);
    Frame({KeyDown});
    EXPECT_TRUE(Input.Pressed[InputButton::Down]);
    EXPECT_EQ(Input.HeldFrames[InputButton::Down], 1);
    EXPECT_EQ(Input.HeldFrames[InputButton::Left], 0);
}

TEST_F(InputStateTest, TwoActionsOnOneKeyAreBothDownUnlessTheyAreOppositeDirections) {
    Record.Reset = KeyS;
    Frame({KeyS});
    EXPECT_EQ(HeldSlots(), (std::set<int>{InputButton::Start, InputButton::Reset}));
    EXPECT_TRUE(Input.Pressed[InputButton::Reset]);

    // Rebinding Down to the key of Up makes a single key produce both opposites. KeyS is absent
    // from this frame, so Start and Reset are released as well.
    Record.Down = KeyUp;
    Frame({KeyUp});
    EXPECT_EQ(HeldSlots(), std::set<int>{}) << "Up and Down on one key cancel";
}

TEST_F(InputStateTest, CodeZeroIsNoKeyAndTheMouseButtonsAreCodesOneAndTwo) {
    Record.Copy = 0;  // bound to "N/A"
    const EverythingDown everything;
    Input.Sample(true, Record, everything);
    EXPECT_FALSE(Input.Held[InputButton::None]);
    EXPECT_FALSE(Input.Held[InputButton::Copy]);
    EXPECT_TRUE(Input.Held[InputButton::MouseLeft]);
    // Paste keeps its default key and reads as down, which shows that Copy is up because of its
    // code 0 and not because sampling failed.
    EXPECT_TRUE(Input.Held[InputButton::Paste]);

    Frame({0x02});
    EXPECT_EQ(HeldSlots(), std::set<int>{InputButton::MouseRight});
    Frame({0x01});
    EXPECT_EQ(HeldSlots(), std::set<int>{InputButton::MouseLeft});
}

TEST_F(InputStateTest, TheBindingsAreTakenAtEverySample) {
    // The same code is down in both frames and only the binding changes, so the press in the
    // second frame can come from nothing but the new binding.
    Frame({0x57});
    EXPECT_FALSE(Input.Held[InputButton::Up]);
    Record.Up = 0x57;
    Frame({0x57});
    EXPECT_TRUE(Input.Pressed[InputButton::Up]);
}

TEST_F(InputStateTest, InTheBackgroundEverySlotIsUpAndAKeyStillHeldIsPressedAgainOnReturn) {
    Frame({KeyS, 0x01});
    Frame({KeyS, 0x01});
    Keys.CursorX = 77;
    Keys.CursorY = -3;
    // The keys stay down in the fake source; only the first argument says that the window is in
    // the background.
    Input.Sample(false, Record, Keys);
    EXPECT_EQ(HeldSlots(), std::set<int>{});
    EXPECT_EQ(Input.HeldFrames[InputButton::Start], 0);
    EXPECT_EQ(Input.HeldFrames[InputButton::MouseLeft], 0);
    EXPECT_FALSE(Input.Pressed[InputButton::Start]);
    EXPECT_EQ(Input.MouseX, 77) << "the mouse is read in the background too";
    EXPECT_EQ(Input.MouseY, -3);

    // The background sample cleared the slot, so the key that was never let go looks newly pressed
    // and counts from 1, not from 3.
    Input.Sample(true, Record, Keys);
    EXPECT_TRUE(Input.Pressed[InputButton::Start]);
    EXPECT_EQ(Input.HeldFrames[InputButton::Start], 1);
}

TEST_F(InputStateTest, TheMousePositionIsStoredInWindowPixelsUnchanged) {
    const struct {
        int32_t X, Y;
    } positions[] = {{20, 40}, {-15, 3000}, {0, 0}};  // (20, 40): buffer pixel (10, 20) at scale 2
    for (const auto& p : positions) {
        Keys.CursorX = p.X;
        Keys.CursorY = p.Y;
        Frame({});
        EXPECT_EQ(Input.MouseX, p.X);
        EXPECT_EQ(Input.MouseY, p.Y);
    }
    Keys.CursorX = 20;
    Keys.CursorY = 40;
    Frame({});
    // CursorX and CursorY still hold 20 and 40 here, so a reading of zero must come from the
    // failed call.
    Keys.CursorReadable = false;
    Frame({});
    EXPECT_EQ(Input.MouseX, 0) << "an unreadable cursor reads as (0, 0), not as the last position";
    EXPECT_EQ(Input.MouseY, 0);
}

TEST_F(InputStateTest, AHeldCountAtItsLargestStaysThere) {
    Frame({KeyS});
    // Set by hand, since counting up to it would take over two billion frames. One more frame
    // reaches INT32_MAX, and the one after must not add again, as signed overflow is undefined.
    Input.HeldFrames[InputButton::Start] = INT32_MAX - 1;
    Frame({KeyS});
    EXPECT_EQ(Input.HeldFrames[InputButton::Start], INT32_MAX);
    Frame({KeyS});
    EXPECT_EQ(Input.HeldFrames[InputButton::Start], INT32_MAX);
    EXPECT_TRUE(Input.Held[InputButton::Start]);
    EXPECT_FALSE(Input.Pressed[InputButton::Start]);
}

}  // namespace
