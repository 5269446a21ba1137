/*
 * Shows small generated pictures in real SDL windows through SdlPresenter and reads the window's
 * pixels back, to check scaling, cropping and the skipping of unchanged pictures. Each test starts
 * SDL's video, opens a window of the size it needs, presents, and compares window pixel (x, y)
 * with picture pixel (x / scale, y / scale). The presenter is a local of the test body, so it is
 * gone before the window is destroyed and SDL is shut down.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "shell/sdl/SdlPresenter.h"

namespace {

// A picture in which every pixel differs from its neighbours.
Surface Pattern(int32_t width, int32_t height) {
    Surface picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Pixel (3, 2) gets red 21, green 26 and blue 5. One step right adds 7 to red and one
            // step down adds 13 to green, both modulo 256, so a picture shifted by one pixel
            // cannot pass.
            picture.At(x, y) = Rgb(static_cast<uint32_t>(x * 7) & 0xFF, static_cast<uint32_t>(y * 13) & 0xFF,
                                   static_cast<uint32_t>(x + y) & 0xFF);
        }
    }
    return picture;
}

struct SdlPresenterTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        // Window is null when opening it failed or when the test has already destroyed it.
        if (Window != nullptr) SDL_DestroyWindow(Window);
        SDL_Quit();
    }
    void OpenWindow(int width, int height) {
        Window = SDL_CreateWindow("test", 0, 0, width, height, 0);
        ASSERT_NE(Window, nullptr) << SDL_GetError();
    }
    // The window's pixel (x, y) as 0x00RRGGBB.
    uint32_t WindowPixel(int x, int y) const {
        // The surface belongs to the window and must not be freed here.
        SDL_Surface* surface = SDL_GetWindowSurface(Window);
        Uint32 raw = 0;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        // Copies just the bytes one pixel has in the window's own format, which need not be
        // 32-bit; SDL_GetRGB then turns them into 8-bit channels.
        SDL_memcpy(&raw, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(raw, surface->format, &r, &g, &b);
        return Rgb(r, g, b);
    }
    SDL_Window* Window = nullptr;
};

}  // namespace

TEST_F(SdlPresenterTest, EachBufferPixelBecomesAScaleByScaleBlock) {
    const Surface picture = Pattern(37, 23);
    for (const int32_t scale : {1, 2, 3, 7}) {
        OpenWindow(37 * scale, 23 * scale);
        {
            SdlPresenter presenter(Window, 37, 23);
            ASSERT_TRUE(presenter.Present(picture, scale, false));
            int wrong = 0;
            for (int y = 0; y < 23 * scale; ++y) {
                for (int x = 0; x < 37 * scale; ++x)
                    wrong += WindowPixel(x, y) != picture.At(x / scale, y / scale);
            }
            EXPECT_EQ(wrong, 0) << "scale " << scale;
        }
        SDL_DestroyWindow(Window);
        // Without this, TearDown would destroy the last window a second time.
        Window = nullptr;
    }
}

TEST_F(SdlPresenterTest, ANarrowerWindowCutsThePictureOffInsteadOfSqueezingIt) {
    const Surface picture = Pattern(40, 10);
    OpenWindow(50, 20);  // room for 25 of the 40 columns at scale 2
    SdlPresenter presenter(Window, 40, 10);
    ASSERT_TRUE(presenter.Present(picture, 2, false));
    // Window pixel 49 has to show column 49 / 2 = 24. Had the 40 columns been squeezed into 50
    // pixels, it would show column 39.
    for (const int x : {0, 1, 30, 49}) EXPECT_EQ(WindowPixel(x, 5), picture.At(x / 2, 2)) << x;
}

TEST_F(SdlPresenterTest, AnUnchangedPictureIsNotPresentedAgainUnlessAsked) {
    Surface picture = Pattern(8, 8);
    OpenWindow(16, 16);
    SdlPresenter presenter(Window, 8, 8);
    EXPECT_TRUE(presenter.Present(picture, 2, false));
    EXPECT_FALSE(presenter.Present(picture, 2, false));
    EXPECT_EQ(presenter.PresentCount, 1);
    EXPECT_TRUE(presenter.Present(picture, 2, true)) << "an exposed window is painted again";
    // Flips the lowest bit of blue in the last pixel, 14 to 15: the smallest change, at the far
    // end of the picture, must still be noticed.
    picture.At(7, 7) ^= 1;
    EXPECT_TRUE(presenter.Present(picture, 2, false));
    EXPECT_EQ(WindowPixel(15, 15), picture.At(7, 7));
    // The first, the forced and the changed picture count; the refused call does not.
    EXPECT_EQ(presenter.PresentCount, 3);
}
