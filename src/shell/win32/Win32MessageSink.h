// Error messages as a warning box captioned "エラー" with an OK button and no owner window
// (MessageBoxW); as debug output and on standard error when no box can be shown.
#pragma once

#include "platform/Platform.h"

class Win32MessageSink final : public Platform::MessageSink {
  public:
    void ShowError(const std::string& text) override;
};
