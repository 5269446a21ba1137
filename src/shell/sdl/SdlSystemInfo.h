// The program's folder and the desktop's size through SDL.
#pragma once

#include "platform/Platform.h"

class SdlSystemInfo final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string& folder) const override;
    // Works before the window exists: the video subsystem is brought up for the question
    // if it is not up already.
    bool DesktopSize(int32_t& width, int32_t& height) const override;
};
