// The subcommands of morv-cli. Each returns the process's exit status.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/FieldCode.h"

inline constexpr std::string_view VersionText = "MORV ver.0.65";

struct FieldOptions {
    int32_t Width = 6;
    int32_t Height = 12;
    int32_t Connections = 4;
};

struct PairOptions {
    uint32_t Seed = 0;
    int32_t Colours = 4;
    std::string Order;  // digits 0..4, empty for none
    int32_t Count = 16;
};

struct RenderOptions {
    std::string Output;
    std::string Sheet;  // empty: the default sprite sheet beside the program
    int32_t Scale = 1;
    bool FieldOnly = false;  // the field with its walls and floor, hidden rows included
};

struct AnimateOptions : RenderOptions {
    double HoldSeconds = 1.0;  // how long the settled position is shown before the loop restarts
};

bool ParseSeed(const std::string& text, uint32_t& seed);
bool CheckOrder(const PairOptions& options, std::string& error);

// The code that a text stands for: inside its brackets when it holds a "[", else the whole
// text, without surrounding blanks. None when a "[" holds an empty code.
std::optional<std::string_view> CodeOfArgument(std::string_view text);
// Decodes a code argument into a grid of the field's size, as a paste would.
std::optional<CodeGrid> DecodeArgument(const FieldOptions& options, std::string_view text);

int RunResolve(const FieldOptions& options, bool summary, const std::vector<std::string>& codes,
               std::istream& in, std::ostream& out);
int RunShow(const FieldOptions& options, const std::string& code, std::ostream& out, std::ostream& err);
int RunEncode(const FieldOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
int RunPairs(const PairOptions& options, std::ostream& out);
int RunRender(const FieldOptions& options, const std::string& code, const RenderOptions& render,
              std::ostream& err);
int RunAnimate(const FieldOptions& options, const std::string& code, const AnimateOptions& animate,
               std::ostream& err);
