// The colour table of an animation: every colour of its frames when they have at most
// MaxColours, else MaxColours chosen by median cut, so that a sheet of smooth shading
// still gives a faithful picture. One index is always left free for the transparent
// pixels of the frames' changed rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Palette {
  public:
    static constexpr size_t MaxColours = 255;

    // How often each 0x00RRGGBB colour occurs.
    using Histogram = std::unordered_map<uint32_t, uint64_t>;

    explicit Palette(const Histogram& histogram);

    // The index of the colour, or of the nearest colour of the table when it was reduced.
    // Inline for the colours looked up last, which are most lookups of an animation.
    uint8_t IndexOf(uint32_t colour) {
        colour &= 0xFFFFFFu;
        const size_t slot = ((colour * 2654435761u) >> 22) & (CacheSize - 1);
        return CachedColours[slot] == colour ? CachedIndices[slot] : LookUp(colour, slot);
    }

    // True when every colour of the histogram is in the table as it is.
    bool Exact() const { return IsExact; }
    // At most MaxColours entries, 0x00RRGGBB.
    const std::vector<uint32_t>& Colours() const { return Entries; }

  private:
    uint8_t Nearest(uint32_t colour) const;
    // IndexOf for a colour not in the cache; it goes into the cache at slot.
    uint8_t LookUp(uint32_t colour, size_t slot);

    std::vector<uint32_t> Entries;
    std::unordered_map<uint32_t, uint8_t> Indices;
    // The colours looked up last, by a hash of the colour: most lookups end here.
    static constexpr size_t CacheSize = 1024;
    std::vector<uint32_t> CachedColours = std::vector<uint32_t>(CacheSize, 0xFFFFFFFFu);
    std::vector<uint8_t> CachedIndices = std::vector<uint8_t>(CacheSize, 0);
    bool IsExact = true;
};
