// The program's folder (GetModuleFileNameW) and the desktop's size (the desktop window's
// rectangle).
#pragma once

#include "platform/Platform.h"

class Win32SystemInfo final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string& folder) const override;
    bool DesktopSize(int32_t& width, int32_t& height) const override;
};
