// The control panel: its items, the hit test, the press / repeat / select rules, and the
// play and edit modes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "shell/InputState.h"
#include "support/GameHarness.h"
#include "tools/ControlPanel.h"

namespace {

// The panel of a 6-wide field, with the hand that works it: keys and mouse buttons are
// held or released, and each Frame advances the input as sampling does, then updates the
// panel.
class PanelBench {
  public:
    // The panel gets 6 + 2 as its first argument, the field's six columns plus two;
    // StartsWithItsLabelsAndTheFirstColourSelected finds that sum again as OriginColumn 8.
    explicit PanelBench(int32_t scale = 1, int32_t cw = 16, int32_t ch = 16)
        : Panel(6 + 2, cw, ch), Input(scale), CellWidth(cw), CellHeight(ch) {}

    // Holding and releasing merely note the wish in Down; the panel sees it at the next Frame.
    // Several calls before one Frame therefore arrive together, and a release followed by a hold
    // without a Frame between them goes unnoticed.
    void Hold(InputButton::Value slot) { Down[slot] = true; }
    void Release(InputButton::Value slot) { Down[slot] = false; }
    void Frame() {
        for (int i = 0; i < InputButton::Count; ++i) {
            // Pressed compares the new state with the Held of the frame before, so it must be set
            // before Held is overwritten; the other way round it would never be true. On a
            // button's first frame down Pressed is true, on the second it is false while Held
            // stays true.
            Input.Pressed[i] = Down[i] && !Input.Held[i];
            Input.Held[i] = Down[i];
            // The count is 1 on the frame of the press, grows by one per frame and falls back to 0
            // on release.
            Input.HeldFrames[i] = Down[i] ? Input.HeldFrames[i] + 1 : 0;
        }
        // The panel is updated after the loop, so that all slots belong to the same frame when it
        // reads them.
        Panel.Update(Input, CellWidth, CellHeight);
    }
    // The mouse on the middle of an item's first cell, in window pixels.
    void PointAt(int item) {
        // Rects are in cells and relative to the panel's origin, hence the origin is added before
        // going to pixels and then to window pixels. PLAY at scale 3 with 16-pixel cells starts at
        // cell (15, 9), so the mouse goes to ((15 * 16 + 8) * 3, (9 * 16 + 8) * 3) = (744, 456).
        const CellRect& rect = Panel.Rects[static_cast<size_t>(item)];
        const int32_t s = Input.Scale;
        Input.MouseX = ((Panel.OriginColumn + rect.X) * CellWidth + CellWidth / 2) * s;
        Input.MouseY = ((Panel.OriginRow + rect.Y) * CellHeight + CellHeight / 2) * s;
    }
    void PointAway() {
        Input.MouseX = -100;
        Input.MouseY = -100;
    }
    // Frames of a hold lasting `frames` frames on which the item was clicked. OthersClicked
    // tells whether any other item was clicked meanwhile.
    std::vector<int> ClickFramesOfHold(int item, InputButton::Value slot, int frames) {
        std::vector<int> clicks;
        // Cleared for each hold, so the flag speaks of the latest call alone.
        OthersClicked = false;
        Hold(slot);
        // Frames are numbered from 1 to agree with HeldFrames when the slot was up before the
        // call; a click listed as 31 happened at a held count of 31.
        for (int f = 1; f <= frames; ++f) {
            Frame();
            if (Item(item).Clicked) clicks.push_back(f);
            for (int other = 0; other < PanelIndex::Count; ++other) {
                if (other != item && Item(other).Clicked) OthersClicked = true;
            }
        }
        Release(slot);
        // One more frame with the slot up brings Held and HeldFrames back to rest, so a second
        // hold on the same bench starts with a real press. Clicks in this frame are not collected.
        Frame();
        return clicks;
    }
    // Gives a reference, so tests can set flags such as Enabled on the panel's own item.
    PanelItem& Item(int item) { return Panel.Items[static_cast<size_t>(item)]; }

    ControlPanel Panel;
    InputState Input;
    int32_t CellWidth;
    int32_t CellHeight;
    // What the hand is doing now, as opposed to Input, which holds what the last Frame sampled.
    bool Down[InputButton::Count] = {};
    bool OthersClicked = false;
};

}  // namespace

TEST(RepeatRule, FiresOnTheFirstFrameThenFromFrame31EveryTenth) {
    for (int n = 0; n <= 80; ++n) {
        // After the first frame the rule waits 30 frames and then fires at 31 + 10k. The loop
        // starts at 0, a slot that is not held, and stops at 80, just short of the next firing at
        // 81.
        const bool expected = n == 1 || n == 31 || n == 41 || n == 51 || n == 61 || n == 71;
        EXPECT_EQ(RepeatRule(n), expected) << n;
    }
}

TEST(ControlPanel, StartsWithItsLabelsAndTheFirstColourSelected) {
    PanelBench bench;
    const ControlPanel& panel = bench.Panel;
    const std::vector<std::string> labels = {"NEXT ON/OFF", "STEP", "AUTO", "PLAY", "STOP",
                                             "RESET",       "UNDO", "REDO", "COPY", "PASTE"};
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(panel.Items[i].Kind, PanelText);
        EXPECT_EQ(panel.Items[i].Text, labels[i]);
    }
    EXPECT_EQ(panel.OriginColumn, 8);
    EXPECT_EQ(panel.OriginRow, 2);
    EXPECT_TRUE(panel.NextShown);
    EXPECT_EQ(panel.Selected, PanelIndex::PaletteFirst);
    EXPECT_FALSE(panel.InsertMode);
    for (const PanelItem& item : panel.Items) EXPECT_TRUE(item.Enabled);
}

TEST(ControlPanel, SpritesComeFromTheSheetCellsOfTheGivenCellSize) {
    // With unequal sides a swapped factor also shows: item 16 from sheet cell (5, 2) must start at
    // (100, 24), where swapped sides would give (60, 40).
    PanelBench bench(1, 20, 12);  // cells 20 x 12: every sheet position shows its factor
    struct Expected {
        int Item;
        int32_t Column, Row;  // sheet cell
    };
    for (const Expected& e : std::initializer_list<Expected>{{10, 0, 0},
                                                             {11, 1, 0},
                                                             {12, 2, 0},
                                                             {13, 3, 0},
                                                             {14, 4, 0},
                                                             {15, 5, 0},
                                                             {16, 5, 2},
                                                             {17, 5, 3},
                                                             {18, 5, 1},
                                                             {19, 5, 7}}) {
        const PanelItem& item = bench.Item(e.Item);
        ASSERT_EQ(item.Kind, PanelSprite) << e.Item;
        // An assertion that ends the test, because the lines below dereference the optional, which
        // is undefined when it is empty.
        ASSERT_TRUE(item.Sprite.has_value()) << e.Item;
        EXPECT_EQ(item.Sprite->X, e.Column * 20) << e.Item;
        EXPECT_EQ(item.Sprite->Y, e.Row * 12) << e.Item;
        EXPECT_EQ(item.Sprite->Width, 20) << e.Item;
        EXPECT_EQ(item.Sprite->Height, 12) << e.Item;
    }
}

TEST(ControlPanel, TheInsertToggleSwapsItsPicture) {
    PanelBench bench(1, 20, 12);
    bench.Panel.ToggleInsertMode();
    EXPECT_TRUE(bench.Panel.InsertMode);
    // With 20 x 12 cells, (100, 72) is sheet cell (5, 6), the picture while insert mode is on; the
    // 84 expected after the second toggle is row 7, the picture while it is off.
    EXPECT_EQ(bench.Item(PanelIndex::InsertToggle).Sprite->X, 100);
    EXPECT_EQ(bench.Item(PanelIndex::InsertToggle).Sprite->Y, 72);
    bench.Panel.ToggleInsertMode();
    EXPECT_FALSE(bench.Panel.InsertMode);
    EXPECT_EQ(bench.Item(PanelIndex::InsertToggle).Sprite->Y, 84);
}

TEST(ControlPanel, HitRectanglesAreInWindowPixelsAtTheScale) {
    // Scale 3, 16-pixel cells, field width 6: PLAY covers x 720..911 and y 432..479.
    struct Case {
        int Item;
        int32_t X, Y;
        bool Hovered;
    };
    // One bench serves all the cases, so Hovered must be worked out anew in each frame: a flag
    // left over from a hit would fail the misses that follow. No button is held, so hovering
    // depends on the mouse position alone.
    PanelBench bench(3);
    for (const Case& c : std::initializer_list<Case>{
             {PanelIndex::Play, 720, 432, true},
             {PanelIndex::Play, 911, 479, true},
             {PanelIndex::Play, 719, 450, false},
             {PanelIndex::Play, 912, 450, false},
             {PanelIndex::Play, 800, 431, false},
             {PanelIndex::Play, 800, 480, false},
             // NEXT ON/OFF is five cells wide, although its marker and label take six.
             {PanelIndex::NextOnOff, 3 * (12 * 16), 3 * (5 * 16), true},
             {PanelIndex::NextOnOff, 3 * (17 * 16) - 1, 3 * (5 * 16), true},
             {PanelIndex::NextOnOff, 3 * (17 * 16), 3 * (5 * 16), false},
         }) {
        bench.Input.MouseX = c.X;
        bench.Input.MouseY = c.Y;
        bench.Frame();
        EXPECT_EQ(bench.Item(c.Item).Hovered, c.Hovered) << c.Item << " at " << c.X << ", " << c.Y;
    }
}

TEST(ControlPanel, HeldButtonsAndKeysRepeatOrFireOncePerPress) {
    struct Case {
        int Item;
        InputButton::Value Slot;
        bool PointAtItem;
        std::vector<int> Clicks;
    };
    // The holds below last 45 frames, enough for the press and two repeats; the next repeat would
    // come at 51.
    const std::vector<int> repeat = {1, 31, 41};
    const std::vector<int> once = {1};
    for (const Case& c : std::vector<Case>{
             {PanelIndex::Step, InputButton::MouseLeft, true, repeat},
             {PanelIndex::Undo, InputButton::MouseLeft, true, repeat},
             {PanelIndex::Redo, InputButton::MouseLeft, true, repeat},
             {PanelIndex::Play, InputButton::MouseLeft, true, once},
             {PanelIndex::NextOnOff, InputButton::MouseLeft, true, once},
             {PanelIndex::Step, InputButton::Step, false, repeat},
             {PanelIndex::Undo, InputButton::Undo, false, repeat},
             {PanelIndex::Redo, InputButton::Redo, false, repeat},
             {PanelIndex::Reset, InputButton::Reset, false, once},
             {PanelIndex::Auto, InputButton::Auto, false, once},
             {PanelIndex::Copy, InputButton::Copy, false, once},
             {PanelIndex::Paste, InputButton::Paste, false, once},
         }) {
        // A new bench per case, so no held count or mouse position carries over from the case
        // before.
        PanelBench bench;
        if (c.PointAtItem) {
            bench.PointAt(c.Item);
        } else {
            // With the mouse off the items, a click can come from the shortcut alone.
            bench.PointAway();
        }
        EXPECT_EQ(bench.ClickFramesOfHold(c.Item, c.Slot, 45), c.Clicks) << c.Item << " by slot " << c.Slot;
        EXPECT_FALSE(bench.OthersClicked) << c.Item << " by slot " << c.Slot;
    }
}

TEST(ControlPanel, AClickAndItsShortcutInOneFrameAreOneClick) {
    PanelBench bench;
    bench.PointAt(PanelIndex::Reset);
    bench.Hold(InputButton::MouseLeft);
    bench.Hold(InputButton::Reset);
    bench.Frame();
    EXPECT_TRUE(bench.Item(PanelIndex::Reset).Clicked);
    // Both slots are still held here. A click put off from the first frame, one for the mouse and
    // one for the key, would show up now.
    bench.Frame();
    EXPECT_FALSE(bench.Item(PanelIndex::Reset).Clicked);
}

TEST(ControlPanel, ADisabledItemIsHoveredButNeverClicked) {
    PanelBench bench;
    bench.Item(PanelIndex::Undo).Enabled = false;
    bench.PointAt(PanelIndex::Undo);
    EXPECT_TRUE(bench.ClickFramesOfHold(PanelIndex::Undo, InputButton::MouseLeft, 45).empty());
    // Read after the button has been let go: the mouse has not moved, so the item is still
    // hovered.
    EXPECT_TRUE(bench.Item(PanelIndex::Undo).Hovered);
    // The second hold tries the shortcut, since being disabled must block both ways of clicking.
    EXPECT_TRUE(bench.ClickFramesOfHold(PanelIndex::Undo, InputButton::Undo, 45).empty());
}

TEST(ControlPanel, APaletteEntryIsSelectedEvenWhileDisabled) {
    PanelBench bench;
    // Play mode is used here as the way to disable the palette entries; it leaves just STOP
    // enabled.
    bench.Panel.EnterPlayMode();
    bench.PointAt(PanelIndex::PaletteStone);
    bench.Hold(InputButton::MouseLeft);
    bench.Frame();
    EXPECT_EQ(bench.Panel.Selected, PanelIndex::PaletteStone);
    EXPECT_FALSE(bench.Item(PanelIndex::PaletteStone).Clicked);

    // Enabled, the entry is clicked on the press only; holding on selects nothing new.
    bench.Release(InputButton::MouseLeft);
    // Without this frame the bench would never sample the button as up, and the hold below would
    // count as a continuation instead of a new press.
    bench.Frame();
    // Enabled by hand, while the rest of the panel stays in play mode.
    bench.Item(PanelIndex::Eraser).Enabled = true;
    bench.PointAt(PanelIndex::Eraser);
    // The braces make a list holding the single frame number 1, not a vector of one zero.
    EXPECT_EQ(bench.ClickFramesOfHold(PanelIndex::Eraser, InputButton::MouseLeft, 45), std::vector<int>{1});
    EXPECT_EQ(bench.Panel.Selected, PanelIndex::Eraser);
}

TEST(ControlPanel, TheRightButtonActivatesNothing) {
    for (int item = 0; item < PanelIndex::Count; ++item) {
        PanelBench bench;
        bench.PointAt(item);
        // Set to true beforehand, so that finding it false shows the panel cleared it and not
        // merely that nothing set it.
        bench.Item(item).RightClicked = true;  // left over from anywhere: the panel clears it
        bench.Hold(InputButton::MouseRight);
        bench.Frame();
        EXPECT_FALSE(bench.Item(item).Clicked) << item;
        EXPECT_FALSE(bench.Item(item).RightClicked) << item;
        EXPECT_EQ(bench.Panel.Selected, PanelIndex::PaletteFirst) << item;
    }
}

TEST(ControlPanel, ADragFromElsewhereClicksOnlyWhatRepeats) {
    // Pressed outside every item, then dragged on: PLAY never fires; STEP fires when the
    // hold, counted from where it began, reaches its next repeat frame.
    PanelBench bench;
    bench.PointAway();
    bench.Hold(InputButton::MouseLeft);
    // Frame 1 of the hold, the one frame in which Pressed is true, is spent outside the items.
    // This is why PLAY, which needs a fresh press, stays silent afterwards.
    bench.Frame();
    bench.PointAt(PanelIndex::Play);
    for (int f = 2; f <= 20; ++f) {
        bench.Frame();
        EXPECT_FALSE(bench.Item(PanelIndex::Play).Clicked) << f;
    }
    bench.PointAt(PanelIndex::Step);
    std::vector<int> clicks;
    // The mouse reaches STEP at held frame 21. Were the hold counted from its arrival there, the
    // first click would come at 21 instead of 31.
    for (int f = 21; f <= 45; ++f) {
        bench.Frame();
        if (bench.Item(PanelIndex::Step).Clicked) clicks.push_back(f);
    }
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(clicks, (std::vector<int>{31, 41}));
}

TEST(ControlPanel, PlayModeLeavesOnlyStop) {
    PanelBench bench;
    bench.Panel.EnterPlayMode();
    for (int item = 0; item < PanelIndex::Count; ++item) {
        EXPECT_EQ(bench.Item(item).Enabled, item == PanelIndex::Stop) << item;
    }
    bench.PointAt(PanelIndex::Stop);
    EXPECT_EQ(bench.ClickFramesOfHold(PanelIndex::Stop, InputButton::MouseLeft, 3), std::vector<int>{1});
}

// --- the modes that read the game ---

TEST(RefreshButtons, StepAndAutoNeedSomethingToFallOrEraseUndoAndRedoNeedTheHistory) {
    struct Case {
        const char* Name;
        std::vector<std::string> Rows;
        bool AllowChain;
        bool StepAndAuto;
    };
    // The cases pair up around one difference each: four touching pieces enable the buttons and
    // three do not, and the same floating piece counts or not depending on AllowChain. The last
    // picture has fourteen rows so that its first one lands in the top hidden row.
    for (const Case& c : std::vector<Case>{
             {"empty field", {"......"}, true, false},
             {"a piece floats", {"1.....", "......"}, true, true},
             {"a group rests", {"1111.."}, true, true},
             {"three rest", {"111..."}, true, false},
             {"a piece floats, but chains are not allowed", {"1.....", "......"}, false, false},
             {"a piece in the top hidden row never falls",
              {"1.....", "......", "......", "......", "......", "......", "......", "......", "......",
               "......", "......", "......", "......", "......"},
              true,
              false},
         }) {
        GameHarness game;
        game.Build(0);
        // The picture is painted straight into the field and leaves no step in the history, so
        // undo and redo stay disabled in all the cases.
        Picture::Paint(game.TheField(), c.Rows);
        RefreshButtons(game.Context(), c.AllowChain);
        EXPECT_EQ(game.Enabled(PanelIndex::Step), c.StepAndAuto) << c.Name;
        EXPECT_EQ(game.Enabled(PanelIndex::Auto), c.StepAndAuto) << c.Name;
        EXPECT_FALSE(game.Enabled(PanelIndex::Undo)) << c.Name;
        EXPECT_FALSE(game.Enabled(PanelIndex::Redo)) << c.Name;
    }

    GameHarness game;
    game.Build(0);
    // A reset puts a step into the history, which gives undo something to take back.
    DoReset(game.Context());
    RefreshButtons(game.Context(), true);
    EXPECT_TRUE(game.Enabled(PanelIndex::Undo));
    EXPECT_FALSE(game.Enabled(PanelIndex::Redo));
    // Stepping back moves the game to the start of its record, so the two buttons trade places
    // once they are refreshed.
    game.Record().StepBack(game.TheField());
    RefreshButtons(game.Context(), true);
    EXPECT_FALSE(game.Enabled(PanelIndex::Undo));
    EXPECT_TRUE(game.Enabled(PanelIndex::Redo));
}

TEST(EditMode, EnablesEverythingButStopAndTheButtonsThatHaveNothingToDo) {
    GameHarness game;
    game.Build(0);
    // A floating piece gives STEP and AUTO something to do; on an empty field they would be
    // disabled too.
    Picture::Paint(game.TheField(), {"1.....", "......"});
    // Play mode and a disabled cursor are the opposite of what edit mode should leave. Apart from
    // undo and redo, which are off before and after, each flag checked below has to be changed by
    // EnterEditMode.
    game.Panel().EnterPlayMode();
    game.Context().Cursor->Enabled = false;

    EnterEditMode(game.Context());
    for (int item = 0; item < PanelIndex::Count; ++item) {
        const bool expected =
            item != PanelIndex::Stop && item != PanelIndex::Undo && item != PanelIndex::Redo;
        EXPECT_EQ(game.Enabled(item), expected) << item;
    }
    EXPECT_TRUE(game.Context().Cursor->Enabled);
}
