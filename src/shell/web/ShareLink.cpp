/*
 * Translates between a page address and the share text in both directions, leaving the grammar of
 * codes and pairs to ShareText.
 */
#include "shell/web/ShareLink.h"

#include <optional>

std::string PasteTextOfLink(std::string_view link) {
    const size_t hash = link.find('#');
    if (hash == std::string_view::npos) return {};
    std::string fragment("#");
    // Only the two bracket escapes are decoded. After a match, i += 2 and the loop's own step
    // together pass its three characters; other text is copied as it is.
    for (size_t i = hash + 1; i < link.size(); ++i) {
        const std::string_view escape = link.substr(i, 3);
        if (escape == "%5B" || escape == "%5b") {
            fragment.push_back('[');
            i += 2;
        } else if (escape == "%5D" || escape == "%5d") {
            fragment.push_back(']');
            i += 2;
        } else {
            fragment.push_back(link[i]);
        }
    }
    const std::optional<ShareText::Shared> shared = ShareText::Parse(fragment);
    if (!shared || shared->Code.empty()) return {};
    // Malformed pairs are dropped while the code is still used.
    return ShareText::Format(shared->Code, shared->PairsMalformed ? std::vector<ShareText::PairKinds>{} : shared->Pairs);
}

std::string LinkOfCode(std::string_view address, std::string_view code,
                       const std::vector<ShareText::PairKinds>& pairs) {
    // Without a '#', find gives npos and the whole address is kept.
    std::string link(address.substr(0, address.find('#')));
    link += '#';
    link += ShareText::FormatLinkFragment(code, pairs);
    return link;
}
