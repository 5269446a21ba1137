#include "picture/FrameRecorder.h"

#include <algorithm>
#include <cstring>

FrameRecorder::FrameRecorder(PixelRect cut)
    : Cut(cut),
      Shown(cut.Width, cut.Height),
      Before(cut.Width, cut.Height),
      Incoming(cut.Width, cut.Height) {}

int64_t FrameRecorder::HundredthsAt(int32_t frame) {
    // frame / 60 seconds, to the nearest hundredth: (100 frame + 30) / 60.
    return (static_cast<int64_t>(frame) * 100 + 30) / 60;
}

void FrameRecorder::Add(const Surface& composed, int32_t frame) {
    for (int32_t y = 0; y < Cut.Height; ++y) {
        const uint32_t* source =
            &composed.Pixels[static_cast<size_t>(Cut.Y + y) * static_cast<size_t>(composed.Width) +
                             static_cast<size_t>(Cut.X)];
        std::memcpy(&Incoming.At(0, y), source, static_cast<size_t>(Cut.Width) * 4);
    }
    if (!Recorded.empty() && Incoming.Pixels == Shown.Pixels) return;  // the frame before goes on
    if (CanRestore && Incoming.Pixels == Before.Pixels) {
        // Back to the picture before the last frame: that frame undoes itself, and this one
        // changes nothing.
        Recorded.back().RestoresBefore = true;
        RecordedFrame unchanged;
        unchanged.Area = {0, 0, 1, 1};
        unchanged.Pixels = {Unchanged | Incoming.Pixels[0]};
        unchanged.FirstFrame = frame;
        Recorded.push_back(std::move(unchanged));
        std::swap(Shown, Incoming);
        CanRestore = false;
        return;
    }
    CanRestore = !Recorded.empty();
    Record(frame);
    std::swap(Before, Shown);
    std::swap(Shown, Incoming);
}

void FrameRecorder::Record(int32_t gameFrame) {
    const bool first = Recorded.empty();
    PixelRect area{0, 0, Cut.Width, Cut.Height};
    if (!first) {
        int32_t left = Cut.Width, right = -1, top = Cut.Height, bottom = -1;
        for (int32_t y = 0; y < Cut.Height; ++y) {
            const uint32_t* now = &Incoming.At(0, y);
            const uint32_t* before = &Shown.At(0, y);
            if (std::memcmp(now, before, static_cast<size_t>(Cut.Width) * 4) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            int32_t x = 0;
            while (now[x] == before[x]) ++x;
            left = std::min(left, x);
            x = Cut.Width - 1;
            while (now[x] == before[x]) --x;
            right = std::max(right, x);
        }
        area = {left, top, right - left + 1, bottom - top + 1};
    }
    RecordedFrame frame;
    frame.Area = area;
    frame.FirstFrame = gameFrame;
    frame.Pixels.reserve(static_cast<size_t>(area.Width) * static_cast<size_t>(area.Height));
    uint32_t lastColour = 0;
    uint64_t* lastCount = nullptr;
    for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
        for (int32_t x = area.X; x < area.X + area.Width; ++x) {
            const uint32_t now = Incoming.At(x, y);
            if (!first && now == Shown.At(x, y)) {
                frame.Pixels.push_back(Unchanged | now);
                continue;
            }
            frame.Pixels.push_back(now);
            if (now != lastColour || lastCount == nullptr) {
                lastColour = now;
                lastCount = &Histogram[now];
            }
            ++*lastCount;
        }
    }
    Recorded.push_back(std::move(frame));
}

void FrameRecorder::Finish(int32_t endFrame, int32_t holdHundredths) {
    for (size_t i = 0; i < Recorded.size(); ++i) {
        const int64_t due = HundredthsAt(Recorded[i].FirstFrame);
        Recorded[i].StartHundredths =
            i == 0 ? due : std::max(due, Recorded[i - 1].StartHundredths + ShortestDelay);
    }
    for (size_t i = 0; i < Recorded.size(); ++i) {
        const int64_t end = i + 1 < Recorded.size() ? Recorded[i + 1].StartHundredths
                                                    : std::max(HundredthsAt(endFrame) + holdHundredths,
                                                               Recorded[i].StartHundredths + ShortestDelay);
        Recorded[i].DelayHundredths = static_cast<int32_t>(end - Recorded[i].StartHundredths);
    }
}
