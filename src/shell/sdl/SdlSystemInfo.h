// The program's folder and the desktop's size through SDL.
#pragma once

#include "platform/Platform.h"

class SdlSystemInfo final : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string& folder) const override;
    // Needs SDL's video subsystem up (the program's own SDL_Init): bringing it up for the
    // question alone would connect to the display a second time. False without it.
    bool DesktopSize(int32_t& width, int32_t& height) const override;
};
