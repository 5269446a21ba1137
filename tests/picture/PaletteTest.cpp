// The colour table: exact while the colours fit, median cut beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "picture/Palette.h"
#include "shell/Surface.h"

namespace {

int WorstChannelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

}  // namespace

TEST(PaletteTest, UpTo255ColoursAreKeptExactly) {
    Palette::Histogram histogram;
    for (uint32_t i = 0; i < 255; ++i) histogram[Rgb(i, 255 - i, i / 2)] = i + 1;
    Palette palette(histogram);
    EXPECT_TRUE(palette.Exact());
    ASSERT_EQ(palette.Colours().size(), 255u);
    for (const auto& [colour, count] : histogram)
        EXPECT_EQ(palette.Colours()[palette.IndexOf(colour)], colour);
}

TEST(PaletteTest, MoreColoursAreCutToAFaithful255) {
    // A smooth shading of 4096 colours, the kind the default sheet once had, with one small
    // bright accent that a plain popularity count would lose.
    Palette::Histogram histogram;
    for (uint32_t r = 0; r < 16; ++r)
        for (uint32_t g = 0; g < 16; ++g)
            for (uint32_t b = 0; b < 16; ++b) histogram[Rgb(r * 17, g * 17, b * 17)] = 100;
    histogram[Rgb(255, 0, 128)] += 1;
    Palette palette(histogram);
    EXPECT_FALSE(palette.Exact());
    EXPECT_EQ(palette.Colours().size(), 255u);
    int worst = 0;
    for (const auto& [colour, count] : histogram) {
        const uint32_t shown = palette.Colours()[palette.IndexOf(colour)];
        worst = std::max(worst, WorstChannelError(colour, shown));
    }
    // 255 boxes over a 16 x 16 x 16 grid: each colour within about one grid step.
    EXPECT_LE(worst, 34);
    // The same colours in any order give the same table.
    Palette::Histogram reordered(histogram.begin(), histogram.end(), 7);
    EXPECT_EQ(Palette(reordered).Colours(), palette.Colours());
}

TEST(PaletteTest, OneColourAndColoursOutsideTheTable) {
    Palette single(Palette::Histogram{{Rgb(1, 2, 3), 5}});
    ASSERT_EQ(single.Colours().size(), 1u);
    EXPECT_EQ(single.IndexOf(Rgb(1, 2, 3)), 0);
    EXPECT_EQ(single.IndexOf(Rgb(200, 0, 0)), 0) << "the nearest there is";
}
