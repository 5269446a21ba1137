// Icons larger than a desktop shows are shrunk by whole blocks, averaged by their alpha.
#include <gtest/gtest.h>

#include <tuple>

#include "picture/BitmapFit.h"

TEST(BitmapFitTest, LargePicturesShrinkByWholeBlocksAndSmallOnesStay) {
    const Surface small(48, 48, 0xFF112233u);
    EXPECT_EQ(ShrunkToFit(small, LargestIconSide).Pixels, small.Pixels);
    for (const auto& [width, height, shrunkWidth, shrunkHeight] :
         {std::tuple{2048, 2048, 256, 256}, std::tuple{4096, 100, 256, 7}, std::tuple{257, 10, 129, 5}}) {
        const Surface shrunk = ShrunkToFit(Surface(width, height, 0xFF010203u), LargestIconSide);
        EXPECT_EQ(shrunk.Width, shrunkWidth) << width;
        EXPECT_EQ(shrunk.Height, shrunkHeight) << height;
        EXPECT_EQ(shrunk.At(shrunk.Width - 1, shrunk.Height - 1), 0xFF010203u) << "a cut block too";
    }
    // A block of one opaque white pixel and three clear black ones: white, a quarter opaque.
    Surface edge(2, 2, 0x00000000u);
    edge.At(0, 0) = 0xFFFFFFFFu;
    EXPECT_EQ(ShrunkToFit(edge, 1).Pixels, std::vector<uint32_t>{0x3FFFFFFFu});
}
