// The clipboard of the page. The browser's clipboard answers later (a promise), and only to a
// page that the user is using, while the game reads and writes at once: so the page keeps the
// text it last copied or was given. A copy goes to the system's clipboard as well; a paste
// reads what the page was given, which the page fetches from the system's clipboard before
// the paste key reaches the game, or takes from a paste event (Ctrl+V).
#pragma once

#include <string>

#include "platform/Platform.h"

class WebClipboard final : public Platform::Clipboard {
  public:
    bool PutText(const std::string& text) override;
    // False while the page holds no text (nothing copied or given yet, or an empty text).
    bool GetText(std::string& text) override;
    // What the system's clipboard or a paste event gave.
    void Take(const std::string& text) { Held = text; }

  private:
    std::string Held;
};
