// The page's address as a position: "index.html#AIAAJSYg" opens the page with that position
// pasted, and the page copies such links of its own positions.
#pragma once

#include <string>
#include <string_view>

// The clipboard text that PASTE would read for the code in a link's fragment: the text after
// the first "#" up to an "&" or the end, with "%5B" and "%5D" read as the brackets that
// browsers may write them as, and brackets added where the link has none ("#AIAAJSYg" and
// "#[AIAAJSYg]" both give "[AIAAJSYg]"). Empty when the link has no fragment or an empty one.
std::string PasteTextOfLink(std::string_view link);
// The link to code on the page at address (whose own fragment, if any, is dropped).
std::string LinkOfCode(std::string_view address, std::string_view code);
