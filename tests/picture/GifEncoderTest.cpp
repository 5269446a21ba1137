// The GIF as a viewer reads it: size, loop, the frames drawn over each other, delays.
#include <gtest/gtest.h>

#include "GifDecode.h"
#include "picture/GifEncoder.h"
#include "picture/LzwEncoder.h"

namespace {

// Three pictures of 6 x 4: a gradient, one pixel changed, then a block changed.
std::vector<Surface> Pictures(uint32_t colours) {
    std::vector<Surface> pictures;
    Surface picture(6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            picture.At(x, y) = Rgb(static_cast<uint32_t>(x * 40), static_cast<uint32_t>(y * 60), colours);
    pictures.push_back(picture);
    picture.At(2, 1) = Rgb(255, 255, 255);
    pictures.push_back(picture);
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 3; x < 6; ++x) picture.At(x, y) = Black;
    pictures.push_back(picture);
    return pictures;
}

Surface Enlarged(const Surface& picture, int32_t scale) {
    Surface out(picture.Width * scale, picture.Height * scale);
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) out.At(x, y) = picture.At(x / scale, y / scale);
    return out;
}

}  // namespace

TEST(GifEncoderTest, DecodesToTheRecordedPicturesAtEveryScale) {
    for (const int32_t scale : {1, 3}) {
        SCOPED_TRACE(scale);
        const std::vector<Surface> pictures = Pictures(7);
        FrameRecorder recorder({0, 0, 6, 4});
        for (size_t i = 0; i < pictures.size(); ++i) recorder.Add(pictures[i], static_cast<int32_t>(6 * i));
        recorder.Finish(18, 100);
        FileBytes bytes;
        std::string error;
        ASSERT_TRUE(EncodeGif(recorder, scale, bytes, error)) << error;
        const DecodedGif gif = DecodeGif(bytes);
        ASSERT_TRUE(gif.Read);
        EXPECT_EQ(gif.Width, 6 * scale);
        EXPECT_EQ(gif.Height, 4 * scale);
        EXPECT_TRUE(gif.LoopsForever);
        ASSERT_EQ(gif.Pictures.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(gif.Pictures[i].Pixels, Enlarged(pictures[i], scale).Pixels) << i;
        EXPECT_EQ(gif.Delays, (std::vector<int32_t>{10, 10, 10 + 100}));
        // Only the changed rectangles after the first frame.
        EXPECT_EQ((std::vector<int32_t>{gif.Lefts[1], gif.Tops[1], gif.Widths[1], gif.Heights[1]}),
                  (std::vector<int32_t>{2 * scale, 1 * scale, scale, scale}));
        EXPECT_EQ((std::vector<int32_t>{gif.Lefts[2], gif.Tops[2], gif.Widths[2], gif.Heights[2]}),
                  (std::vector<int32_t>{3 * scale, 2 * scale, 3 * scale, 2 * scale}));
        // 26 colours and the transparent index: a table of 32.
        EXPECT_EQ(gif.ColourTableSize, 32);
    }
}

// The container is ours: the file comes out byte for byte as giflib writes the same screen,
// table, loop, frames and delays, first frame without transparency, restoring frames and
// sub-blocks of a large frame included.
TEST(GifEncoderTest, IsTheFileTheGifLibraryWritesOfTheSameFrames) {
    for (const int32_t scale : {1, 2, 40}) {
        SCOPED_TRACE(scale);
        const std::vector<Surface> pictures = Pictures(5);
        const std::vector<int> order = {0, 1, 0, 2, 1};
        FrameRecorder recorder({0, 0, 6, 4});
        for (size_t i = 0; i < order.size(); ++i)
            recorder.Add(pictures[static_cast<size_t>(order[i])], static_cast<int32_t>(5 * i));
        recorder.Finish(30, 250);
        FileBytes bytes;
        std::string error;
        ASSERT_TRUE(EncodeGif(recorder, scale, bytes, error)) << error;
        EXPECT_EQ(bytes, RewrittenByLibrary(bytes));
    }
    // Noise of 200 colours: a frame whose data are handed on in pieces as they are made.
    Surface noise(300, 300);
    uint32_t seed = 99;
    for (uint32_t& pixel : noise.Pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = Rgb((seed >> 24) % 200, 0, 0);
    }
    FrameRecorder recorder({0, 0, 300, 300});
    recorder.Add(noise, 0);
    recorder.Finish(1, 0);
    FileBytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeGif(recorder, 2, bytes, error)) << error;
    EXPECT_GT(bytes.size(), 200000u);
    EXPECT_EQ(bytes, RewrittenByLibrary(bytes));
}

// A sink that fails stops the encoder with a reason.
TEST(GifEncoderTest, AFailingOutputEndsTheEncoding) {
    class Failing final : public ByteSink {
      public:
        bool Write(const uint8_t*, size_t) override { return ++Calls < 3; }
        int Calls = 0;
    };
    FrameRecorder recorder({0, 0, 6, 4});
    for (const Surface& picture : Pictures(1)) recorder.Add(picture, recorder.Frames().empty() ? 0 : 9);
    recorder.Finish(20, 0);
    Failing sink;
    std::string error;
    EXPECT_FALSE(EncodeGif(recorder, 1, sink, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(sink.Calls, 3);
}

TEST(GifEncoderTest, BlinksComeBackToThePictureBefore) {
    const std::vector<Surface> pictures = Pictures(3);
    const std::vector<int> order = {0, 1, 0, 1, 2, 1, 2};
    FrameRecorder recorder({0, 0, 6, 4});
    for (size_t i = 0; i < order.size(); ++i)
        recorder.Add(pictures[static_cast<size_t>(order[i])], static_cast<int32_t>(6 * i));
    recorder.Finish(6 * static_cast<int32_t>(order.size()), 0);
    FileBytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeGif(recorder, 2, bytes, error)) << error;
    const DecodedGif gif = DecodeGif(bytes);
    ASSERT_EQ(gif.Pictures.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(gif.Pictures[i].Pixels, Enlarged(pictures[static_cast<size_t>(order[i])], 2).Pixels) << i;
}

TEST(GifEncoderTest, ManyColoursComeOutNearTheirOwn) {
    // 64 x 64 distinct colours: more than a table holds.
    Surface picture(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            picture.At(x, y) = Rgb(static_cast<uint32_t>(x * 4), static_cast<uint32_t>(y * 4),
                                   static_cast<uint32_t>((x + y) * 2));
    FrameRecorder recorder({0, 0, 64, 64});
    recorder.Add(picture, 0);
    recorder.Finish(1, 0);
    FileBytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeGif(recorder, 1, bytes, error)) << error;
    const DecodedGif gif = DecodeGif(bytes);
    ASSERT_EQ(gif.Pictures.size(), 1u);
    EXPECT_EQ(gif.ColourTableSize, 256);
    int worst = 0;
    for (size_t i = 0; i < picture.Pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((picture.Pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((gif.Pictures[0].Pixels[i] >> shift) & 0xFF)));
    EXPECT_LE(worst, 24);
}

TEST(GifEncoderTest, NothingRecordedIsAnError) {
    FrameRecorder recorder({0, 0, 2, 2});
    recorder.Finish(0, 0);
    FileBytes bytes;
    std::string error;
    EXPECT_FALSE(EncodeGif(recorder, 1, bytes, error));
    EXPECT_FALSE(error.empty());
}

namespace {

int AppendTo(GifFileType* gif, const GifByteType* data, int length) {
    auto& bytes = *static_cast<FileBytes*>(gif->UserData);
    bytes.insert(bytes.end(), data, data + length);
    return length;
}

// The LZW data of a one-line image of these indices as the library compresses them: what
// follows the code size byte, up to the trailer.
std::vector<uint8_t> LibraryCompressed(int codeSize, std::vector<uint8_t> indices) {
    FileBytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendTo, &error);
    const int colours = 1 << codeSize;
    std::vector<GifColorType> table(static_cast<size_t>(colours), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    const int width = static_cast<int>(indices.size());
    const bool written = EGifPutScreenDesc(gif, width, 1, 8, 0, map) == GIF_OK &&
                         EGifPutImageDesc(gif, 0, 0, width, 1, false, nullptr) == GIF_OK &&
                         EGifPutLine(gif, indices.data(), width) == GIF_OK;
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    EXPECT_TRUE(written);
    // Header and screen 13 bytes, the table, the image descriptor 10 and the code size byte.
    const size_t start = 13 + 3 * static_cast<size_t>(colours) + 10 + 1;
    if (!written || bytes.size() < start + 1) return {};
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end() - 1);
}

}  // namespace

// Files come out byte for byte as the library's own compressor makes them: across widening
// codes, full dictionaries and their clear codes, full sub-blocks, and indices handed over in
// pieces as the rows of an image are.
TEST(GifEncoderTest, CompressesAsTheLibraryDoes) {
    uint32_t seed = 12345;
    const auto noise = [&seed](int codeSize, size_t count) {
        std::vector<uint8_t> indices(count);
        for (uint8_t& index : indices) {
            seed = seed * 1664525u + 1013904223u;
            index = static_cast<uint8_t>((seed >> 24) & ((1u << codeSize) - 1));
        }
        return indices;
    };
    struct Case {
        const char* Name;
        int CodeSize;
        std::vector<uint8_t> Indices;
    };
    std::vector<Case> cases = {
        {"one index", 2, {3}},
        {"a long run", 2, std::vector<uint8_t>(200000, 1)},
        {"noise of 256 indices", 8, noise(8, 60000)},
        {"noise of 4 indices", 2, noise(2, 60000)},
        {"runs and noise", 5, {}},
    };
    for (int i = 0; i < 300; ++i) {
        const std::vector<uint8_t> part =
            i % 2 == 0 ? std::vector<uint8_t>(static_cast<size_t>(i), 7) : noise(5, 37);
        cases.back().Indices.insert(cases.back().Indices.end(), part.begin(), part.end());
    }
    for (const Case& c : cases) {
        std::vector<uint8_t> ours;
        LzwEncoder lzw(c.CodeSize);
        lzw.Start(ours);
        for (size_t at = 0; at < c.Indices.size(); at += 97)
            lzw.Put(c.Indices.data() + at, std::min<size_t>(97, c.Indices.size() - at));
        lzw.Finish();
        EXPECT_EQ(ours, LibraryCompressed(c.CodeSize, c.Indices)) << c.Name;
    }
}
