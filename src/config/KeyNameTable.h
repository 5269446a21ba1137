// Names of the 256 virtual-key codes, in which key bindings are stored in the settings file.
#pragma once

#include <array>
#include <string_view>

struct KeyNameTable {
    // All 256 entries "N/A", then the 170 named codes.
    void Build();
    // The lowest code whose name equals text, ignoring the case of A..Z only; 255 when none.
    int Find(std::string_view text) const;
    const char* NameOf(int code) const { return Names[static_cast<size_t>(code) & 0xFF]; }

    std::array<const char*, 256> Names{};
};
