// The panel's items and its per-frame hit test. Drawing is in PanelDraw.cpp; the edit and
// play modes, which need the game context, in PanelModes.cpp.
#include "tools/ControlPanel.h"

#include "shell/InputState.h"

namespace {

enum class ClickRule { Press, Repeat, Select };

struct ItemLayout {
    const char* Label;    // Text items; null for sprite items
    int32_t SheetColumn;  // Sprite items: sheet position in cells
    int32_t SheetRow;
    CellRect Rect;  // cells from the panel origin
    ClickRule Rule;
};

// Indexed by PanelIndex. The "NEXT ON/OFF" rectangle is five cells wide although its
// marker and label take six: only the first five react to the mouse.
// clang-format off
constexpr ItemLayout Layout[PanelIndex::Count] = {
    {"NEXT ON/OFF", 0, 0, {4, 3, 5, 1}, ClickRule::Press},
    {"STEP", 0, 0, {3, 8, 4, 1}, ClickRule::Repeat},
    {"AUTO", 0, 0, {7, 8, 4, 1}, ClickRule::Press},
    {"PLAY", 0, 0, {7, 7, 4, 1}, ClickRule::Press},
    {"STOP", 0, 0, {7, 9, 4, 1}, ClickRule::Press},
    {"RESET", 0, 0, {3, 7, 4, 1}, ClickRule::Press},
    {"UNDO", 0, 0, {3, 9, 4, 1}, ClickRule::Repeat},
    {"REDO", 0, 0, {3, 10, 4, 1}, ClickRule::Repeat},
    {"COPY", 0, 0, {7, 10, 4, 1}, ClickRule::Press},
    {"PASTE", 0, 0, {7, 11, 4, 1}, ClickRule::Press},
    {nullptr, 0, 0, {0, 7, 1, 1}, ClickRule::Select},  // colour 1
    {nullptr, 1, 0, {0, 8, 1, 1}, ClickRule::Select},  // colour 2
    {nullptr, 2, 0, {0, 9, 1, 1}, ClickRule::Select},  // colour 3
    {nullptr, 3, 0, {0, 10, 1, 1}, ClickRule::Select},  // colour 4
    {nullptr, 4, 0, {0, 11, 1, 1}, ClickRule::Select},  // colour 5
    {nullptr, 5, 0, {1, 7, 1, 1}, ClickRule::Select},  // eraser
    {nullptr, 5, 2, {1, 8, 1, 1}, ClickRule::Select},  // garbage
    {nullptr, 5, 3, {1, 9, 1, 1}, ClickRule::Select},  // stone
    {nullptr, 5, 1, {1, 10, 1, 1}, ClickRule::Select},  // wall
    {nullptr, 5, 7, {1, 11, 1, 1}, ClickRule::Press},  // insert toggle, insert mode off
};
// clang-format on

// Sheet rows of the insert toggle's two pictures.
constexpr int32_t InsertOnSheetRow = 6;
constexpr int32_t InsertOffSheetRow = 7;

}  // namespace

bool RepeatRule(int32_t heldFrames) {
    return heldFrames == 1 || (heldFrames > 30 && (heldFrames - 31) % 10 == 0);
}

ControlPanel::ControlPanel(int32_t originColumn, int32_t cellWidth, int32_t cellHeight)
    : OriginColumn(originColumn), CellWidth(cellWidth), CellHeight(cellHeight) {
    for (int i = 0; i < PanelIndex::Count; ++i) {
        const ItemLayout& layout = Layout[i];
        PanelItem& item = Items[static_cast<size_t>(i)];
        if (layout.Label != nullptr) {
            item.Kind = PanelText;
            item.Text = layout.Label;
        } else {
            item.Kind = PanelSprite;
            item.Sprite = SpriteRect{layout.SheetColumn * cellWidth, layout.SheetRow * cellHeight, cellWidth,
                                     cellHeight};
        }
        Rects[static_cast<size_t>(i)] = layout.Rect;
    }
}

void ControlPanel::Update(const InputState& input, int32_t cellWidth, int32_t cellHeight) {
    // Window pixels, in 64 bits: the cursor may be far outside the window.
    const int64_t scale = input.Scale;
    const int64_t cw = static_cast<int64_t>(cellWidth) * scale;
    const int64_t ch = static_cast<int64_t>(cellHeight) * scale;
    const int64_t mx = input.MouseX - OriginColumn * cw;
    const int64_t my = input.MouseY - OriginRow * ch;

    const bool leftPress = input.Pressed[InputButton::MouseLeft];
    const bool leftRepeat = RepeatRule(input.HeldFrames[InputButton::MouseLeft]);
    std::array<bool, PanelIndex::Count> shortcut{};
    shortcut[PanelIndex::Step] = RepeatRule(input.HeldFrames[InputButton::Step]);
    shortcut[PanelIndex::Undo] = RepeatRule(input.HeldFrames[InputButton::Undo]);
    shortcut[PanelIndex::Redo] = RepeatRule(input.HeldFrames[InputButton::Redo]);
    shortcut[PanelIndex::Reset] = input.Pressed[InputButton::Reset];
    shortcut[PanelIndex::Auto] = input.Pressed[InputButton::Auto];
    shortcut[PanelIndex::Copy] = input.Pressed[InputButton::Copy];
    shortcut[PanelIndex::Paste] = input.Pressed[InputButton::Paste];

    for (int i = 0; i < PanelIndex::Count; ++i) {
        const auto index = static_cast<size_t>(i);
        PanelItem& item = Items[index];
        const CellRect& rect = Rects[index];
        item.Hovered = rect.X * cw <= mx && mx < (rect.X + rect.Width) * cw && rect.Y * ch <= my &&
                       my < (rect.Y + rect.Height) * ch;
        bool fire = false;
        switch (Layout[i].Rule) {
            case ClickRule::Repeat: fire = (item.Hovered && leftRepeat) || shortcut[index]; break;
            case ClickRule::Select:
                fire = item.Hovered && leftPress;
                // The choice moves even while the palette is disabled during a run.
                if (fire) Selected = i;
                break;
            case ClickRule::Press: fire = (item.Hovered && leftPress) || shortcut[index]; break;
        }
        item.Clicked = fire && item.Enabled;
        item.RightClicked = false;
    }
}

void ControlPanel::ToggleInsertMode() {
    InsertMode = !InsertMode;
    const int32_t sheetRow = InsertMode ? InsertOnSheetRow : InsertOffSheetRow;
    Items[PanelIndex::InsertToggle].Sprite =
        SpriteRect{5 * CellWidth, sheetRow * CellHeight, CellWidth, CellHeight};
}

void ControlPanel::EnterPlayMode() {
    for (PanelItem& item : Items) item.Enabled = false;
    Items[PanelIndex::Stop].Enabled = true;
}
