#include "picture/FrameRecorder.h"

#include <algorithm>
#include <cstring>

FrameRecorder::FrameRecorder(PixelRect cut)
    : Cut(cut),
      Shown(cut.Width, cut.Height),
      Pending(cut.Width, cut.Height),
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
    if (HasPending && Incoming.Pixels == Pending.Pixels) return;
    if (HasPending) {
        const bool longEnough = HundredthsAt(frame) - HundredthsAt(PendingFrame) >= ShortestDelay;
        if (longEnough || Recorded.empty()) {
            Commit();
            PendingFrame = frame;
        }
        // Otherwise the pending picture is never shown: the new one takes its place and time.
    } else {
        PendingFrame = frame;
    }
    std::swap(Pending, Incoming);
    HasPending = true;
}

void FrameRecorder::Commit() {
    const bool first = Recorded.empty();
    if (!first && Pending.Pixels == Shown.Pixels) return;  // the frame before just goes on
    PixelRect area{0, 0, Cut.Width, Cut.Height};
    if (!first) {
        int32_t left = Cut.Width, right = -1, top = Cut.Height, bottom = -1;
        for (int32_t y = 0; y < Cut.Height; ++y) {
            const uint32_t* now = &Pending.At(0, y);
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
    frame.FirstFrame = PendingFrame;
    frame.Pixels.reserve(static_cast<size_t>(area.Width) * static_cast<size_t>(area.Height));
    uint32_t lastColour = Unchanged;
    uint64_t* lastCount = nullptr;
    for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
        for (int32_t x = area.X; x < area.X + area.Width; ++x) {
            const uint32_t now = Pending.At(x, y);
            if (!first && now == Shown.At(x, y)) {
                frame.Pixels.push_back(Unchanged);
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
    std::swap(Shown, Pending);
}

void FrameRecorder::Finish(int32_t endFrame, int32_t holdHundredths) {
    if (HasPending) Commit();
    HasPending = false;
    for (size_t i = 0; i < Recorded.size(); ++i) {
        const int64_t start = HundredthsAt(Recorded[i].FirstFrame);
        const int64_t end = i + 1 < Recorded.size() ? HundredthsAt(Recorded[i + 1].FirstFrame)
                                                    : HundredthsAt(endFrame) + holdHundredths;
        Recorded[i].DelayHundredths = static_cast<int32_t>(std::max<int64_t>(end - start, 0));
    }
}
