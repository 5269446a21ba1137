/*
 * Checks when a picture counts as new for presenting, and which text an exception is given.
 * PresentedPicture remembers the last pixels, shape and scale it took, so the calls to Take build
 * on one another and their order matters.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "shell/ErrorText.h"
#include "shell/PresentedPicture.h"

namespace {

TEST(PresentedPictureTest, TakesOnlyAChangedPictureOrScale) {
    PresentedPicture last;
    EXPECT_TRUE(last.Empty());
    Surface picture(3, 2, Rgb(1, 2, 3));
    EXPECT_TRUE(last.Take(picture, 2));  // the first picture
    EXPECT_FALSE(last.Take(picture, 2));
    picture.At(2, 1) = Rgb(1, 2, 4);  // the last pixel alone
    EXPECT_TRUE(last.Take(picture, 2));
    EXPECT_EQ(last.Picture(), picture.Pixels);
    EXPECT_TRUE(last.Take(picture, 3));  // the same pixels larger
    EXPECT_EQ(last.Scale(), 3);
    EXPECT_TRUE(last.Take(Surface(2, 3, Rgb(1, 2, 3)), 3));  // another shape
}

TEST(PresentedPictureTest, AnEmptySurfaceIsTakenOnceAndStaysEmpty) {
    PresentedPicture last;
    // The first Take reports a change although the object was already empty: having taken nothing
    // differs from having taken an empty surface.
    EXPECT_TRUE(last.Take(Surface(), 1));
    EXPECT_FALSE(last.Take(Surface(), 1));
    EXPECT_TRUE(last.Empty());
}

TEST(ErrorTextTest, AllocationFailureAndEverythingElse) {
    EXPECT_STREQ(ErrorText(std::make_exception_ptr(std::bad_alloc())), OutOfMemoryText);
    // Derives from std::bad_alloc, so it gets the same text.
    EXPECT_STREQ(ErrorText(std::make_exception_ptr(std::bad_array_new_length())), OutOfMemoryText);
    EXPECT_STREQ(ErrorText(std::make_exception_ptr(std::runtime_error("x"))), UnexpectedErrorText);
    // A thrown int is no std::exception, so a handler for that class alone would miss it.
    EXPECT_STREQ(ErrorText(std::make_exception_ptr(42)), UnexpectedErrorText);
}

}  // namespace
