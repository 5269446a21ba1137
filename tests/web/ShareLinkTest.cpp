// Positions in the page's address.
#include <gtest/gtest.h>

#include "shell/web/ShareLink.h"

namespace {

TEST(ShareLink, TheFragmentIsWhatPasteReads) {
    struct Case {
        const char* Link;
        const char* Text;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8000/index.html#AIAAJSYg", "[AIAAJSYg]"},
        {"index.html#[AIAAJSYg]", "[AIAAJSYg]"},
        {"index.html#%5BAIAAJSYg%5D", "[AIAAJSYg]"},
        {"index.html#%5bAIAAJSYg%5d next=12", "[AIAAJSYg] next=12"},
        {"#AIAAJSYg&next=12,21", "[AIAAJSYg] next=12 21"},
        {"#AIAAJSYg&next=12,9", "[AIAAJSYg]"},  // pairs that cannot be read: the code alone
        {"index.html#see [AIAAJSYg] here", "[AIAAJSYg]"},
        {"index.html#", ""},
        {"index.html#&next=12", ""},
        {"index.html", ""},
        {"", ""},
        {"a#b#c", "[b#c]"},  // the first "#" begins the fragment
    };
    // The link goes into the failure text because the table has no names; a case that fails is
    // found by its address.
    for (const Case& c : cases) EXPECT_EQ(PasteTextOfLink(c.Link), c.Text) << c.Link;
}

TEST(ShareLink, ALinkIsThePageAndTheCode) {
    EXPECT_EQ(LinkOfCode("http://h/index.html", "Ag"), "http://h/index.html#Ag");
    // A fragment already on the page's address is replaced, not added to, so that a link made from
    // an opened link carries one code.
    EXPECT_EQ(LinkOfCode("http://h/index.html#AIAAJSYg", "Ag"), "http://h/index.html#Ag");
    EXPECT_EQ(PasteTextOfLink(LinkOfCode("http://h/", "BIPf9Y")), "[BIPf9Y]");
    const std::vector<ShareText::PairKinds> pairs{{4, 5}, {8, 8}};
    // Each kind is written as the digit three below it: {4, 5} gives 12 and {8, 8} gives 55. The
    // comma between pairs comes back as a space when pasted.
    EXPECT_EQ(LinkOfCode("http://h/index.html", "Ag", pairs), "http://h/index.html#Ag&next=12,55");
    EXPECT_EQ(PasteTextOfLink(LinkOfCode("http://h/", "Ag", pairs)), "[Ag] next=12 55");
}

}  // namespace
