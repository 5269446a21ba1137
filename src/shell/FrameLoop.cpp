#include "shell/FrameLoop.h"

#include <exception>

#include "platform/Platform.h"

FrameLoop::FrameLoop(Platform::Clock& clock, FrameWindow& window, bool runsBackground)
    : Clock(clock), Window(window), RunsBackground(runsBackground) {
    Schedule.Reset();
}

bool FrameLoop::Pass() {
    switch (Window.TakeMessage()) {
        case FrameWindow::Message::Quit: return false;
        case FrameWindow::Message::Handled: return true;
        case FrameWindow::Message::None: break;
    }
    FrameClock& s = Schedule;
    s.Now = Clock.Milliseconds();
    if (s.Now - s.BaseTime >= FrameIntervals[static_cast<std::size_t>(s.CadenceIndex)]) {
        const bool inFront = Window.InFront();
        // In the background the game pauses and the clock is left behind, but the first
        // frame always runs so that the window never opens empty.
        if (RunsBackground || inFront || FramesRun == 0) {
            const int32_t rate = s.MeasureRate();
            s.BaseTime += FrameIntervals[static_cast<std::size_t>(s.CadenceIndex)];
            s.CadenceIndex = rate < 60000 ? 0 : (s.CadenceIndex + 1) % 3;
            // A backlog of more than one interval is dropped, not caught up: the schedule
            // restarts now and this frame only updates.
            bool drawn = true;
            if (s.Now - s.BaseTime > FrameIntervals[static_cast<std::size_t>(s.CadenceIndex)]) {
                s.BaseTime = s.Now;
                drawn = false;
            }
            Window.RunFrame(drawn, inFront);
            ++FramesRun;
        }
    }
    Clock.Sleep(1);
    return true;
}

int FrameLoop::Run(Platform::MessageSink& messages) {
    const char* error = nullptr;
    try {
        while (Pass()) {
        }
        return 0;
    } catch (const std::exception&) {
        error = ErrorText(std::current_exception());
    }
    messages.ShowError(error);
    Window.Destroy();
    return 1;
}
