// The share text in its three forms, read and written; and a bracketed text finds the code a
// paste finds, whatever follows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/ShareText.h"
#include "tools/FieldCode.h"

namespace {

using ShareText::Form;
using ShareText::PairKinds;

// One text and what Parse has to make of it. When Read is false, Parse must return nothing and the
// fields after it are not compared.
struct Case {
    std::string Text;
    bool Read;  // a code was found
    Form TextForm;
    std::string Code;
    std::vector<PairKinds> Pairs;
    bool Malformed;
};

// The pairs written 12 21 33: a digit d stands for kind d + 3, so 12 is {4, 5}. The first digit is
// the pivot.
const std::vector<PairKinds> Three = {{4, 5}, {5, 4}, {6, 6}};

}  // namespace

TEST(ShareText, ReadsEachForm) {
    using namespace std::string_literals;
    // Brackets separate pairs by spaces, links by commas. One bad pair discards the whole list:
    // "next=12 2" gives no pairs, not {4, 5}, and sets the malformed flag, while the code is still
    // read. An empty "next=" is not malformed. The s suffix on the text with \0 keeps the zero
    // byte and what follows it in the string; without it the literal would end at the zero and the
    // case would not test that reading stops there.
    const std::vector<Case> cases = {
        {"[AIAAJSYg]", true, Form::Bracketed, "AIAAJSYg", {}, false},
        {"[AIAAJSYg] next=12 21 33", true, Form::Bracketed, "AIAAJSYg", Three, false},
        {"[AIAAJSYg]next=12 21 33\r\n", true, Form::Bracketed, "AIAAJSYg", Three, false},
        {"[AIAAJSYg]   next=12   21 33  ", true, Form::Bracketed, "AIAAJSYg", Three, false},
        {"see [AIAAJSYg] here", true, Form::Bracketed, "AIAAJSYg", {}, false},
        {"[AIAAJSYg", true, Form::Bracketed, "AIAAJSYg", {}, false},
        {"[AIAAJSYg] next=", true, Form::Bracketed, "AIAAJSYg", {}, false},
        {"[AIAAJSYg] next=12 2", true, Form::Bracketed, "AIAAJSYg", {}, true},
        {"[AIAAJSYg] next=16", true, Form::Bracketed, "AIAAJSYg", {}, true},
        {"[AIAAJSYg] next=12,21", true, Form::Bracketed, "AIAAJSYg", {}, true},
        {"[AIAAJSYg] next=123", true, Form::Bracketed, "AIAAJSYg", {}, true},
        {"[AIAAJSYg] next=12\0 21"s, true, Form::Bracketed, "AIAAJSYg", {{4, 5}}, false},
        {"[]", false, Form::Bracketed, "", {}, false},
        {"[] next=12", false, Form::Bracketed, "", {}, false},
        {"https://example.org/morv#AIAAJSYg", true, Form::Link, "AIAAJSYg", {}, false},
        {"https://example.org/morv#AIAAJSYg&next=12,21,33", true, Form::Link, "AIAAJSYg", Three, false},
        {"page#AIAAJSYg&x=1&next=12,21,33&y", true, Form::Link, "AIAAJSYg", Three, false},
        {"page#AIAAJSYg&next=12,,21", true, Form::Link, "AIAAJSYg", {}, true},
        {"page#AIAAJSYg&next=12,", true, Form::Link, "AIAAJSYg", {}, true},
        {"page#AIAAJSYg&next=12&next=21", true, Form::Link, "AIAAJSYg", {}, true},
        {"page#", false, Form::Link, "", {}, false},
        {"page#&next=12", false, Form::Link, "", {}, false},
        {"  AIAAJSYg \n", true, Form::Bare, "AIAAJSYg", {}, false},
        {"   ", false, Form::Bare, "", {}, false},
        {"", false, Form::Bare, "", {}, false},
    };
    for (const Case& c : cases) {
        const std::optional<ShareText::Shared> shared = ShareText::Parse(c.Text);
        // An ASSERT, because the checks below dereference the result; after it, an empty result is
        // one the case expected.
        ASSERT_EQ(shared.has_value(), c.Read) << c.Text;
        if (!shared) continue;
        EXPECT_EQ(shared->TextForm, c.TextForm) << c.Text;
        EXPECT_EQ(shared->Code, c.Code) << c.Text;
        EXPECT_EQ(shared->Pairs, c.Pairs) << c.Text;
        EXPECT_EQ(shared->PairsMalformed, c.Malformed) << c.Text;
    }
}

TEST(ShareText, WritesWhatItReads) {
    // With no pairs the "next=" part is left out altogether. The link fragment comes without its
    // '#', which the caller has to put in front.
    EXPECT_EQ(ShareText::Format("AIAAJSYg", Three), "[AIAAJSYg] next=12 21 33");
    EXPECT_EQ(ShareText::Format("Ag", {}), "[Ag]");
    EXPECT_EQ(ShareText::FormatLinkFragment("AIAAJSYg", Three), "AIAAJSYg&next=12,21,33");
    EXPECT_EQ(ShareText::FormatLinkFragment("Ag", {}), "Ag");

    // All 25 pairs of the kinds 4 to 8, so each digit is written and read back in both places.
    std::vector<PairKinds> every;
    for (int32_t pivot = 4; pivot <= 8; ++pivot) {
        for (int32_t other = 4; other <= 8; ++other) every.push_back({pivot, other});
    }
    // The "x#" in front makes the fragment a link for Parse. The code holds '_' and '-' to show
    // that both pass through either form unchanged.
    for (const std::string& text :
         {ShareText::Format("B_-9", every), "x#" + ShareText::FormatLinkFragment("B_-9", every)}) {
        const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
        ASSERT_TRUE(shared) << text;
        EXPECT_EQ(shared->Code, "B_-9");
        EXPECT_EQ(shared->Pairs, every);
    }
}

TEST(ShareText, HoldsAtMostOneQueueOfPairsPerSource) {
    // Exactly MaxPairs pairs are still read in full. One more does not cut the list to the limit:
    // all pairs are dropped and the text counts as malformed.
    std::vector<PairKinds> pairs(ShareText::MaxPairs, PairKinds{4, 4});
    EXPECT_EQ(ShareText::Parse(ShareText::Format("Ag", pairs))->Pairs.size(), ShareText::MaxPairs);
    pairs.push_back({4, 4});
    const std::optional<ShareText::Shared> over = ShareText::Parse(ShareText::Format("Ag", pairs));
    EXPECT_TRUE(over->Pairs.empty());
    EXPECT_TRUE(over->PairsMalformed);
}

TEST(ShareText, BracketedCodeIsTheOneAPasteFinds) {
    using namespace std::string_literals;
    // Stray, nested, reversed and unclosed brackets, and a zero byte inside a pair of them. The
    // expected code is not written out here; CodeInClipboardText decides it, so the two readers
    // are held to each other.
    for (const std::string& text : {"[AIAAJSYg]"s, "a[b]c"s, "x[AB"s, "[[A]]"s, "]["s, "[A\0B]"s,
                                    "[AIAAJSYg] next=12"s, "]x[Ag] next=9"s}) {
        const std::optional<std::string_view> paste = CodeInClipboardText(text);
        const std::optional<ShareText::Shared> shared = ShareText::Parse(text);
        if (!paste) {
            // Where a paste finds no code, Parse may still read the text in another form, but must
            // not call it bracketed.
            EXPECT_TRUE(!shared || shared->TextForm != Form::Bracketed) << text;
            continue;
        }
        ASSERT_TRUE(shared) << text;
        EXPECT_EQ(shared->Code, *paste) << text;
    }
}

TEST(ShareText, DigitsAreTheColourKinds) {
    for (char c = '1'; c <= '5'; ++c) {
        // '1' gives 4 and '5' gives 8, and each kind gives its digit back.
        EXPECT_EQ(ShareText::KindOfDigit(c), 4 + (c - '1'));
        EXPECT_EQ(ShareText::DigitOfKind(ShareText::KindOfDigit(c)), c);
    }
    // The neighbours of the range, '0' and '6', are refused like any other character. Zero can
    // mean "no kind" because the kinds start at 4.
    for (const char c : {'0', '6', 'a', ' ', '\0'}) EXPECT_EQ(ShareText::KindOfDigit(c), 0);
    // Kind 3 lies just below the first one and has no digit; without a lower bound it would come
    // out as '0'.
    EXPECT_EQ(ShareText::DigitOfKind(3), '?');
}
