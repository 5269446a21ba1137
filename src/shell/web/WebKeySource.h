// Key and mouse-button state as the page's events leave it, by virtual-key code, and the
// cursor in the canvas's pixels. The events arrive between frames; the frame loop samples
// the state once per frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

class WebKeySource final : public Platform::KeySource {
  public:
    // A key event; the code of the key (0 for a key with none). The key that goes up is the
    // one that went down under the same code, whatever the layout says by then.
    int KeyDown(const std::string& code, const std::string& key);
    int KeyUp(const std::string& code);
    // A button or key by virtual-key code (0x01 left button, 0x02 right button).
    void Press(int virtualKey);
    void Release(int virtualKey);
    // Down for the next sample only, whatever the key does meanwhile.
    void Tap(int virtualKey);
    // Every key up: the page lost the focus, whose key-up events go elsewhere.
    void ReleaseAll();
    // Cursor in canvas pixels (window client pixels); (-1, -1) until the first move.
    void MoveCursor(int32_t x, int32_t y);
    // After each sample: a key that went down and up again since the last sample has now
    // been seen down once and reads as up from here on.
    void Sampled();

    // Down, or down and up again since the last sample. VK_SHIFT, VK_CONTROL and VK_MENU
    // read either side's key. Codes outside 1..254 read as up.
    bool IsDown(int virtualKey) const override;
    bool CursorPosition(int32_t& x, int32_t& y) const override;

  private:
    std::array<bool, 256> Down{};
    std::array<bool, 256> Tapped{};  // went down since the last sample
    std::vector<std::pair<std::string, int>> DownCodes;  // event code -> the key it put down
    int32_t CursorX = -1;
    int32_t CursorY = -1;
};
