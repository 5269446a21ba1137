// The system clipboard through SDL (UTF-8, of which field codes use only ASCII).
#pragma once

#include "platform/Platform.h"

class SdlClipboard final : public Platform::Clipboard {
  public:
    bool PutText(const std::string& text) override;
    // An empty clipboard text counts as holding no text.
    bool GetText(std::string& text) override;
};
