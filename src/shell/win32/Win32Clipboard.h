// The system clipboard as CF_TEXT: 8-bit text in the system's ANSI code page, of which field
// codes use only ASCII.
#pragma once

#include <windows.h>

#include "platform/Platform.h"

class Win32Clipboard final : public Platform::Clipboard {
  public:
    // owner: the window that owns what is put; a clipboard emptied without an owner refuses
    // new content.
    explicit Win32Clipboard(HWND owner = nullptr) : Owner(owner) {}
    void SetOwner(HWND owner) { Owner = owner; }

    // False when the clipboard cannot be opened (another program holds it) or taken.
    bool PutText(const std::string& text) override;
    // False when it cannot be opened or holds no text; an empty text counts as none. The
    // text ends at its first NUL or at the end of its memory, whichever comes first.
    bool GetText(std::string& text) override;

  private:
    HWND Owner;
};
