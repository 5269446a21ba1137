#include "shell/web/ShareLink.h"

std::string PasteTextOfLink(std::string_view link) {
    const size_t hash = link.find('#');
    if (hash == std::string_view::npos) return {};
    std::string_view fragment = link.substr(hash + 1);
    fragment = fragment.substr(0, fragment.find('&'));
    std::string text;
    for (size_t i = 0; i < fragment.size(); ++i) {
        const std::string_view rest = fragment.substr(i, 3);
        if (rest == "%5B" || rest == "%5b") {
            text.push_back('[');
            i += 2;
        } else if (rest == "%5D" || rest == "%5d") {
            text.push_back(']');
            i += 2;
        } else {
            text.push_back(fragment[i]);
        }
    }
    if (text.empty()) return {};
    if (text.find('[') == std::string::npos) text = "[" + text + "]";
    return text;
}

std::string LinkOfCode(std::string_view address, std::string_view code) {
    std::string link(address.substr(0, address.find('#')));
    link += '#';
    link += code;
    return link;
}
