/*
 * Turns a histogram into a colour table and maps colours to its indices. Up to MaxColours colours
 * enter the table in ascending order; beyond that MedianCut splits them into boxes, and each box's
 * mean becomes an entry. After a reduction Indices starts empty and LookUp fills it on demand, so
 * the full search in Nearest runs once per distinct colour. Lookups therefore change the object,
 * and two threads need a lock to share one.
 */
#include "picture/Palette.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct Counted {
    uint32_t Colour;
    uint64_t Count;
};

// Channel 0 is red, 1 green and 2 blue: channel 1 of 0x123456 shifts by 8 and gives 0x34.
int Channel(uint32_t colour, int channel) {
    return static_cast<int>((colour >> (16 - 8 * channel)) & 0xFFu);
}

// A box of the colour cube: a range of the working list.
struct Box {
    size_t Begin;
    size_t End;
    int WidestChannel = 0;
    int Width = 0;
    uint64_t Pixels = 0;
};

// Must run again whenever Begin or End changes, since MedianCut picks the next box by the Width
// and Pixels left here.
void Measure(const std::vector<Counted>& colours, Box& box) {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    box.Pixels = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[static_cast<size_t>(c)] =
                std::min(low[static_cast<size_t>(c)], Channel(colours[i].Colour, c));
            high[static_cast<size_t>(c)] =
                std::max(high[static_cast<size_t>(c)], Channel(colours[i].Colour, c));
        }
        box.Pixels += colours[i].Count;
    }
    // Starts below any real extent, so a box of one colour ends with Width 0; on equal extents the
    // earlier channel wins.
    box.Width = -1;
    for (int c = 0; c < 3; ++c) {
        const int width = high[static_cast<size_t>(c)] - low[static_cast<size_t>(c)];
        if (width > box.Width) {
            box.Width = width;
            box.WidestChannel = c;
        }
    }
}

// The mean colour of a box, weighted by how often each colour occurs.
uint32_t MeanColour(const std::vector<Counted>& colours, const Box& box) {
    std::array<double, 3> sum{};
    double weight = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
        const double w = static_cast<double>(colours[i].Count);
        for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += w * Channel(colours[i].Colour, c);
        weight += w;
    }
    uint32_t mean = 0;
    for (int c = 0; c < 3; ++c) {
        // Adding 0.5 rounds to the nearest: red 10 three times and red 20 once give 50 / 4 = 12.5,
        // stored as 13.
        const auto v = static_cast<uint32_t>(sum[static_cast<size_t>(c)] / weight + 0.5);
        mean = (mean << 8) | std::min(v, 255u);
    }
    return mean;
}

// Median cut: split the box that holds most pixels times its widest extent, across that
// extent, at the pixel-weighted median, until there are enough boxes or none can be split.
std::vector<uint32_t> MedianCut(std::vector<Counted> colours, size_t wanted) {
    std::vector<Box> boxes{Box{0, colours.size()}};
    Measure(colours, boxes[0]);
    while (boxes.size() < wanted) {
        // This value means that no box can be split, which ends the loop with fewer boxes than
        // wanted.
        size_t chosen = boxes.size();
        double best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            const double score = static_cast<double>(b.Width) * static_cast<double>(b.Pixels);
            if (b.End - b.Begin > 1 && b.Width > 0 && score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen == boxes.size()) break;
        Box box = boxes[chosen];
        const int channel = box.WidestChannel;
        const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.Begin);
        const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.End);
        // Only this box's range is reordered, so the other boxes' ranges keep their colours.
        std::sort(first, last, [channel](const Counted& a, const Counted& b) {
            return Channel(a.Colour, channel) != Channel(b.Colour, channel)
                       ? Channel(a.Colour, channel) < Channel(b.Colour, channel)
                       : a.Colour < b.Colour;
        });
        uint64_t below = 0;
        size_t split = box.Begin + 1;
        // Stops one short of the end so that both halves keep a colour: counts 1, 1, 8 never reach
        // half before the last, and the split falls before the 8.
        for (size_t i = box.Begin; i + 1 < box.End; ++i) {
            below += colours[i].Count;
            split = i + 1;
            if (2 * below >= box.Pixels) break;
        }
        Box upper{split, box.End};
        box.End = split;
        Measure(colours, box);
        Measure(colours, upper);
        boxes[chosen] = box;
        boxes.push_back(upper);
    }
    std::vector<uint32_t> result;
    for (const Box& box : boxes) result.push_back(MeanColour(colours, box));
    return result;
}

// Squared distance weighted for the eye: red and blue count by how red the pair is.
int64_t Distance(uint32_t a, uint32_t b) {
    // Two colours without red that differ by 16 are 767 apart if the difference is in blue, 1024
    // if in green.
    const int64_t meanRed = (Channel(a, 0) + Channel(b, 0)) / 2;
    const int64_t dr = Channel(a, 0) - Channel(b, 0);
    const int64_t dg = Channel(a, 1) - Channel(b, 1);
    const int64_t db = Channel(a, 2) - Channel(b, 2);
    return ((512 + meanRed) * dr * dr >> 8) + 4 * dg * dg + ((767 - meanRed) * db * db >> 8);
}

}  // namespace

Palette::Palette(const Histogram& histogram) {
    std::vector<Counted> colours;
    colours.reserve(histogram.size());
    for (const auto& [colour, count] : histogram) colours.push_back({colour & 0xFFFFFFu, count});
    // The table does not depend on the order of the hash map.
    std::sort(colours.begin(), colours.end(),
              [](const Counted& a, const Counted& b) { return a.Colour < b.Colour; });
    if (colours.size() <= MaxColours) {
        for (const Counted& c : colours) {
            Indices.emplace(c.Colour, static_cast<uint8_t>(Entries.size()));
            Entries.push_back(c.Colour);
        }
        return;
    }
    IsExact = false;
    Entries = MedianCut(std::move(colours), MaxColours);
}

// The colour must come masked to 24 bits with the slot IndexOf computed for it, or the cache entry
// written here would not be found again.
uint8_t Palette::LookUp(uint32_t colour, size_t slot) {
    uint8_t index = 0;
    const auto found = Indices.find(colour);
    if (found != Indices.end()) {
        index = found->second;
    } else {
        index = Nearest(colour);
        Indices.emplace(colour, index);
    }
    CachedColours[slot] = colour;
    CachedIndices[slot] = index;
    return index;
}

uint8_t Palette::Nearest(uint32_t colour) const {
    // An empty table gives index 0, and of equally near entries the first wins. The index fits a
    // byte because the table has at most MaxColours entries.
    size_t best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < Entries.size(); ++i) {
        const int64_t d = Distance(colour, Entries[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}
