// One clickable item of the control panel or of the edit grid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Screen;

enum PanelItemKind : int32_t { PanelText = 0, PanelSprite = 1 };

struct SpriteRect {
    int32_t X = 0;  // sheet pixels
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct PanelItem {
    int32_t Kind = PanelText;
    std::string Text;                  // Text items: the label, at most 15 characters
    std::optional<SpriteRect> Sprite;  // Sprite items: the picture, or none
    bool Hovered = false;              // the mouse is over it this frame, enabled or not
    bool Enabled = true;               // drawn and clickable
    bool Clicked = false;              // activated this frame (left button or shortcut key)
    bool RightClicked = false;         // activated with the right button (edit grid only)
};

// Draws one item at origin (ox, oy) in buffer pixels, cell offset (cx, cy). Disabled items
// draw nothing.
void DrawPanelItem(Screen& screen, const PanelItem& item, int32_t ox, int32_t oy, int32_t cx, int32_t cy,
                   bool highlighted);
