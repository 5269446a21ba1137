// The page's address as a position: "index.html#AIAAJSYg" (or with its pairs,
// "index.html#AIAAJSYg&next=12,21") opens the page with that position pasted, and the page
// copies such links of its own positions. The forms are the share text's (study/ShareText.h);
// this adds what addresses bring: brackets that a browser wrote as "%5B" and "%5D", and the
// page's own address around the fragment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "study/ShareText.h"

// The text that PASTE reads for the position in a link's fragment, "[CODE]" or, with pairs,
// "[CODE] next=12 21". Empty when the link has no fragment or no code in it.
std::string PasteTextOfLink(std::string_view link);
// The link to code and its coming pairs on the page at address (whose own fragment, if any,
// is dropped).
std::string LinkOfCode(std::string_view address, std::string_view code,
                       const std::vector<ShareText::PairKinds>& pairs = {});
