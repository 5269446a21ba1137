#include "picture/FrameRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

FrameRecorder::FrameRecorder(PixelRect cut)
    : Cut(cut), Shown(cut.Width, cut.Height), Before(cut.Width, cut.Height) {}

int64_t FrameRecorder::HundredthsAt(int32_t frame, double speed) {
    // frame / 60 seconds, to the nearest hundredth: (100 frame + 30) / 60.
    if (speed == 1.0) return (static_cast<int64_t>(frame) * 100 + 30) / 60;
    return std::llround(static_cast<double>(frame) * 100.0 / (60.0 * speed));
}

namespace {

// Row y of the cut, in a picture the cut lies in.
const uint32_t* CutRow(const Surface& picture, const PixelRect& cut, int32_t y) {
    return &picture.Pixels[static_cast<size_t>(cut.Y + y) * static_cast<size_t>(picture.Width) +
                           static_cast<size_t>(cut.X)];
}

// The first column from x on, and the last from x back, where two rows differ; there must be one.
int32_t FirstDifference(const uint32_t* a, const uint32_t* b, int32_t x) {
    while (a[x] == b[x]) ++x;
    return x;
}

int32_t LastDifference(const uint32_t* a, const uint32_t* b, int32_t x) {
    while (a[x] == b[x]) --x;
    return x;
}

// Adds to the counts of a histogram through the counts added to last: a frame has few
// colours, and a look-up of the hash map per run costs more than the run. The counts of a
// hash map stay where they are as it grows.
class CountCache {
  public:
    explicit CountCache(Palette::Histogram& histogram) : Counts(histogram) {}
    void Add(uint32_t colour, uint64_t n) {
        const size_t slot = (colour * 2654435761u) >> 24;
        if (Slots[slot] == nullptr || Colours[slot] != colour) {
            Slots[slot] = &Counts[colour];
            Colours[slot] = colour;
        }
        *Slots[slot] += n;
    }

  private:
    Palette::Histogram& Counts;
    std::array<uint32_t, 256> Colours{};
    std::array<uint64_t*, 256> Slots{};
};

}  // namespace

void FrameRecorder::Add(const Surface& composed, int32_t frame) {
    const size_t rowBytes = static_cast<size_t>(Cut.Width) * 4;
    const auto copyRows = [&](Surface& to, int32_t top, int32_t bottom) {
        for (int32_t y = top; y <= bottom; ++y) std::memcpy(&to.At(0, y), CutRow(composed, Cut, y), rowBytes);
    };
    if (Recorded.empty()) {
        copyRows(Shown, 0, Cut.Height - 1);
        Record(composed, frame, 0, Cut.Height - 1);
        // Before is filled from Shown at the next change.
        LastTop = 0;
        LastBottom = Cut.Height - 1;
        return;
    }
    // The first and the last row that changed; the rows between need no look. Where the cut
    // spans the picture's rows, its rows lie one after the other as in Shown, and bands of
    // them are compared at once: most of a picture is as before, and one comparison of a
    // band costs less than one per row.
    const bool contiguous = Cut.X == 0 && Cut.Width == composed.Width;
    const auto rowsChanged = [&](int32_t y, int32_t rows) {
        if (!contiguous) {
            for (int32_t end = y + rows; y < end; ++y)
                if (std::memcmp(CutRow(composed, Cut, y), &Shown.At(0, y), rowBytes) != 0) return true;
            return false;
        }
        return std::memcmp(CutRow(composed, Cut, y), &Shown.At(0, y), rowBytes * static_cast<size_t>(rows)) !=
               0;
    };
    constexpr int32_t Band = 16;
    int32_t top = 0;
    while (top < Cut.Height && !rowsChanged(top, std::min(Band, Cut.Height - top))) top += Band;
    if (top >= Cut.Height) return;  // the frame before goes on
    while (!rowsChanged(top, 1)) ++top;
    int32_t bottom = Cut.Height - 1;
    while (bottom - Band >= top && !rowsChanged(bottom - Band + 1, Band)) bottom -= Band;
    while (!rowsChanged(bottom, 1)) --bottom;

    // Back to the picture before the last frame: that frame undoes itself, and this one
    // changes nothing. Before and Shown differ only in the last frame's rows.
    bool back = CanRestore && top >= LastTop && bottom <= LastBottom;
    for (int32_t y = LastTop; back && y <= LastBottom; ++y)
        back = std::memcmp(CutRow(composed, Cut, y), &Before.At(0, y), rowBytes) == 0;
    if (back) {
        Recorded.back().RestoresBefore = true;
        RecordedFrame unchanged;
        unchanged.Area = {0, 0, 1, 1};
        unchanged.Pixels = {Unchanged | Shown.At(0, 0)};
        unchanged.FirstFrame = frame;
        Recorded.push_back(std::move(unchanged));
        copyRows(Shown, LastTop, LastBottom);
        LastTop = 0;
        LastBottom = -1;  // Before and Shown are alike again
        CanRestore = false;
        return;
    }

    for (int32_t y = LastTop; y <= LastBottom; ++y) std::memcpy(&Before.At(0, y), &Shown.At(0, y), rowBytes);
    const bool split = Record(composed, frame, top, bottom);
    copyRows(Shown, top, bottom);
    LastTop = top;
    LastBottom = bottom;
    // Two rectangles cannot be undone by one.
    CanRestore = !split;
}

namespace {

// Changes in two parts of a picture far apart (a group and the score) are stored as two
// rectangles where those hold at most this share of the one rectangle around both.
constexpr int64_t SplitShareNumerator = 1;
constexpr int64_t SplitShareDenominator = 2;

}  // namespace

bool FrameRecorder::SplitChange(const Surface& composed, int32_t gameFrame, const PixelRect& area) {
    // Which columns changed, and in which rows each side of the widest unchanged gap did.
    std::vector<uint8_t> changed(static_cast<size_t>(area.Width), 0);
    for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
        const uint32_t* now = CutRow(composed, Cut, y);
        const uint32_t* before = &Shown.At(0, y);
        for (int32_t x = 0; x < area.Width; ++x)
            changed[static_cast<size_t>(x)] |= now[area.X + x] != before[area.X + x] ? 1 : 0;
    }
    int32_t gapStart = 0, gapWidth = 0;
    for (int32_t x = 0; x < area.Width;) {
        if (changed[static_cast<size_t>(x)]) {
            ++x;
            continue;
        }
        int32_t end = x;
        while (end < area.Width && !changed[static_cast<size_t>(end)]) ++end;
        if (end - x > gapWidth) {
            gapStart = x;
            gapWidth = end - x;
        }
        x = end;
    }
    if (gapWidth == 0) return false;
    // The rows of each side.
    PixelRect sides[2] = {{area.X, area.Y + area.Height, gapStart, 0},
                          {area.X + gapStart + gapWidth, area.Y + area.Height, area.Width - gapStart - gapWidth, 0}};
    for (PixelRect& side : sides) {
        int32_t top = area.Y + area.Height, bottom = area.Y - 1;
        for (int32_t y = area.Y; y < area.Y + area.Height; ++y) {
            const uint32_t* now = CutRow(composed, Cut, y) + side.X;
            const uint32_t* before = &Shown.At(side.X, y);
            if (std::memcmp(now, before, static_cast<size_t>(side.Width) * 4) != 0) {
                top = std::min(top, y);
                bottom = y;
            }
        }
        side.Y = top;
        side.Height = bottom - top + 1;
    }
    const int64_t whole = int64_t{area.Width} * area.Height;
    const int64_t parts = int64_t{sides[0].Width} * sides[0].Height + int64_t{sides[1].Width} * sides[1].Height;
    if (parts * SplitShareDenominator > whole * SplitShareNumerator) return false;
    for (const PixelRect& side : sides) Store(composed, gameFrame, side, false);
    return true;
}

bool FrameRecorder::Record(const Surface& composed, int32_t gameFrame, int32_t top, int32_t bottom) {
    const bool first = Recorded.empty();
    int32_t left = 0, right = Cut.Width - 1;
    if (!first) {
        // Every row from top to bottom is compared whole only until a change is found; after
        // that only the columns outside the changed ones so far need a look.
        const size_t rowBytes = static_cast<size_t>(Cut.Width) * 4;
        left = Cut.Width;
        right = -1;
        for (int32_t y = top; y <= bottom && (left > 0 || right < Cut.Width - 1); ++y) {
            const uint32_t* now = CutRow(composed, Cut, y);
            const uint32_t* before = &Shown.At(0, y);
            if (left > right) {
                if (std::memcmp(now, before, rowBytes) == 0) continue;
                left = FirstDifference(now, before, 0);
                right = LastDifference(now, before, Cut.Width - 1);
                continue;
            }
            if (std::memcmp(now, before, static_cast<size_t>(left) * 4) != 0)
                left = FirstDifference(now, before, 0);
            const int32_t after = right + 1;
            if (std::memcmp(now + after, before + after, static_cast<size_t>(Cut.Width - after) * 4) != 0)
                right = LastDifference(now, before, Cut.Width - 1);
        }
    }
    const PixelRect area{left, top, right - left + 1, bottom - top + 1};
    // Small changes are not worth the look.
    if (!first && int64_t{area.Width} * area.Height >= 4096 && SplitChange(composed, gameFrame, area)) return true;
    Store(composed, gameFrame, area, first);
    return false;
}

void FrameRecorder::Store(const Surface& composed, int32_t gameFrame, const PixelRect& area, bool first) {
    const int32_t left = area.X, right = area.X + area.Width - 1;
    const int32_t top = area.Y, bottom = area.Y + area.Height - 1;
    RecordedFrame frame;
    frame.Area = area;
    frame.FirstFrame = gameFrame;
    // Reserved, not resized: every pixel is written once below, and filling them first
    // with zeros costs a pass over them.
    frame.Pixels.reserve(static_cast<size_t>(frame.Area.Width) * static_cast<size_t>(frame.Area.Height));
    std::vector<uint32_t>& out = frame.Pixels;
    // Colours are counted run by run: pixel art has long runs of one colour.
    CountCache counts(Histogram);
    uint32_t runColour = 0;
    uint64_t run = 0;
    const auto count = [&](uint32_t colour) {
        if (colour != runColour && run > 0) {
            counts.Add(runColour, run);
            run = 0;
        }
        runColour = colour;
        ++run;
    };
    for (int32_t y = top; y <= bottom; ++y) {
        const uint32_t* now = CutRow(composed, Cut, y);
        const uint32_t* before = &Shown.At(0, y);
        for (int32_t x = left; x <= right; ++x) {
            if (!first && now[x] == before[x]) {
                out.push_back(Unchanged | now[x]);
            } else {
                out.push_back(now[x]);
                count(now[x]);
            }
        }
    }
    if (run > 0) counts.Add(runColour, run);
    Recorded.push_back(std::move(frame));
}

void FrameRecorder::Finish(int32_t endFrame, const Timing& timing) {
    // Everything after the first picture comes the lead later.
    const auto due = [&](int32_t frame, size_t i) {
        return HundredthsAt(frame, timing.Speed) + (i == 0 ? 0 : timing.LeadHundredths);
    };
    for (size_t i = 0; i < Recorded.size(); ++i) {
        const int64_t at = due(Recorded[i].FirstFrame, i);
        Recorded[i].StartHundredths = i == 0 ? at : std::max(at, Recorded[i - 1].StartHundredths + ShortestDelay);
    }
    for (size_t i = 0; i < Recorded.size(); ++i) {
        const int64_t end = i + 1 < Recorded.size() ? Recorded[i + 1].StartHundredths
                                                    : std::max(due(endFrame, 1) + timing.HoldHundredths,
                                                               Recorded[i].StartHundredths + ShortestDelay);
        Recorded[i].DelayHundredths = static_cast<int32_t>(end - Recorded[i].StartHundredths);
    }
}
