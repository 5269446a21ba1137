// Error messages as a warning box captioned "エラー" with no owner window; on standard error
// where no box can be shown (no display, or the headless video driver).
#pragma once

#include "platform/Platform.h"

class SdlMessageSink final : public Platform::MessageSink {
  public:
    void ShowError(const std::string& text) override;
};

// True when a message box would have no screen to appear on, or nobody to close it.
bool MessageBoxesAreHeadless();
