// Which of SDL's video drivers can show the program's window.
#pragma once

// True when the driver SDL brought up shows windows to a user: a real one, or one that the
// user asked for by name in SDL_VIDEODRIVER (the headless "dummy" driver, for tests and
// scripts). SDL's "offscreen" driver, which it falls back to when no display answers, never
// counts: the program would run on where nobody can see or close it. `requested` is the
// value of SDL_VIDEODRIVER, a comma-separated list of names, or null.
bool VideoDriverShowsWindows(const char* current, const char* requested);

// The same for the driver SDL is running now, as SDL_VIDEODRIVER asked.
bool CurrentVideoDriverShowsWindows();
