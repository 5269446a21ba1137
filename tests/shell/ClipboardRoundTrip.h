// What every system clipboard adapter must do with text: carry it there and back, and give
// an empty text back as no text at all, leaving the caller's string as it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"

inline void ExpectTextGoesRoundAndEmptyTextIsNoText(Platform::Clipboard& clipboard) {
    std::string text = "unchanged";
    ASSERT_TRUE(clipboard.PutText("[AIAAJSYg]"));
    ASSERT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, "[AIAAJSYg]");
    ASSERT_TRUE(clipboard.PutText(""));
    text = "unchanged";
    EXPECT_FALSE(clipboard.GetText(text)) << "an empty text is no text";
    EXPECT_EQ(text, "unchanged");
}
