// Key and mouse-button state by virtual-key code, read from SDL's keyboard and mouse state.
#pragma once

#include <SDL.h>

#include "platform/Platform.h"

// Where a virtual-key code is read: up to two keys (a generic modifier reads either side)
// or a mouse-button mask. All empty for code 0 and for codes with no counterpart here.
struct KeyTarget {
    SDL_Scancode First = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode Second = SDL_SCANCODE_UNKNOWN;
    Uint32 MouseButtons = 0;  // SDL_BUTTON masks
};

// Letters and digits go through the current keyboard layout, as virtual keys do; the other
// keys are fixed positions.
KeyTarget TargetOfVirtualKey(int virtualKey);

// True when the code reads down in the given keyboard state (indexed by scancode) and mouse
// button state.
bool IsDownIn(int virtualKey, const Uint8* keyboard, int keyCount, Uint32 mouseButtons);

class SdlKeySource final : public Platform::KeySource {
  public:
    // window: the client area that cursor positions are relative to; not owned.
    explicit SdlKeySource(SDL_Window* window);

    // Brings the key and button state up to date; call once before each sample.
    void Refresh();

    bool IsDown(int virtualKey) const override;
    // In window client pixels; outside the window (the global cursor minus the window's
    // position) it is negative or past the client area.
    bool CursorPosition(int32_t& x, int32_t& y) const override;

  private:
    SDL_Window* Window;
    const Uint8* Keyboard = nullptr;
    int KeyCount = 0;
    Uint32 MouseButtons = 0;
};
