// Names of the 256 virtual-key codes, in which key bindings are stored in the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct KeyNameTable {
    // All 256 entries "N/A", then the 170 named codes.
    void Build();
    // The lowest code whose name equals text, ignoring the case of A..Z only; 255 when none.
    int Find(std::string_view text) const;
    const char* NameOf(int code) const { return Names[static_cast<size_t>(code) & 0xFF]; }

    std::array<const char*, 256> Names{};
    // Codes 0..254 in the order of their names, the case of A..Z aside, the lower code first
    // among equal names: Build fills it, and Find searches it by halves.
    std::array<uint8_t, 255> ByName{};
};
