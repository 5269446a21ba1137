// The program's one loop: handles the window's messages between frames and runs each due
// frame once, on the schedule of FrameClock. Free of any platform header, so that a test
// drives it with a fake clock and a fake window.
#pragma once

#include <cstdint>

#include "shell/ErrorText.h"  // the texts of the errors that end the loop
#include "shell/FrameClock.h"

namespace Platform {
class Clock;
class MessageSink;
}  // namespace Platform

// What the loop needs of the window.
class FrameWindow {
  public:
    enum class Message {
        None,     // nothing was waiting
        Handled,  // one message was taken and handled
        Quit,     // the window is gone: the loop ends
    };

    virtual ~FrameWindow() = default;
    // Takes and handles one waiting message, if any.
    virtual Message TakeMessage() = 0;
    // The window has the input focus.
    virtual bool InFront() = 0;
    // One frame: sample the input (every slot up unless inFront), compose (drawn or only
    // updated), present.
    virtual void RunFrame(bool drawn, bool inFront) = 0;
    // Destroys the window after an error left a frame or a message handler: saves the
    // settings and frees everything, as closing it does.
    virtual void Destroy() = 0;
};

class FrameLoop {
  public:
    // Resets the clock; no frame has run yet. runsBackground: frames go on while the window
    // is not in front.
    FrameLoop(Platform::Clock& clock, FrameWindow& window, bool runsBackground);

    // One pass: one message handled (and no sleep), or else a frame if one is due, and a
    // sleep of 1 ms. False once the window has quit.
    bool Pass();
    // Passes until the window quits: 0. An exception out of a pass is reported, the window
    // destroyed and 1 returned; the loop is not resumed.
    int Run(Platform::MessageSink& messages);

    FrameClock Schedule;
    uint64_t FramesRun = 0;

  private:
    Platform::Clock& Clock;
    FrameWindow& Window;
    bool RunsBackground;
};
