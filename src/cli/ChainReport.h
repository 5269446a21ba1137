// Resolving one position step by step, as repeated STEP clicks do, and its answer in each
// output format of resolve.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/FieldCode.h"

struct BoardStep;

enum class AnswerFormat {
    Text,   // "fall" / "erase ..." per step, then "total chains=N score=N final=[CODE]"
    Tsv,    // code, chains, score, final, error: one line per input line
    Jsonl,  // one JSON object per input line
};

// One step of a chain: a fall, or an erasure with its chain number.
struct ChainStep {
    bool Fell = false;
    int32_t Chain = 0;   // of an erasure; 0 for a fall
    int32_t Erased = 0;  // colour pieces; garbage erased beside them is not counted
    int64_t Points = 0;  // exact, even where Score has stopped at its maximum
};

struct ChainResult {
    std::vector<ChainStep> Steps;  // filled only when asked for
    int32_t Chains = 0;
    int32_t Score = 0;      // stops at the largest 32-bit value
    std::string FinalCode;  // without brackets
};

// Resolves the grid's position (a paste into a fresh game of the grid's size: Chain and
// Score start at 0) until nothing falls or erases. result.Steps gets every step when
// withSteps. result's buffers are reused, so one result can serve a whole run.
// ResolveGrid resolves on the compact Board, as resolve does (through ResolveCode below). The
// window's own Field gives the same results, step by step, and stays at hand as their reference.
void ResolveGrid(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result);
void ResolveGridOnBoard(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result);
void ResolveGridOnField(const CodeGrid& grid, int32_t connections, bool withSteps, ChainResult& result);
// The same for a code read into a field of width x height, as DecodeFieldCode reads it into
// a grid of that size and ResolveGrid resolves that: decoded straight into the Board, and
// the final code straight from it. False, result left undefined, when the code does not
// decode.
bool ResolveCode(std::string_view code, int32_t width, int32_t height, int32_t connections, bool withSteps,
                 ChainResult& result);

// A step of the Board as a step of the chain.
ChainStep ChainStepOf(const BoardStep& step);
// The text line of one step: "fall", or "erase chain=N erased=N points=N", with its '\n'.
void AppendStepLine(const ChainStep& step, std::string& out);
// One step as an item of a JSON array of steps (no comma around it).
void AppendStepJson(const ChainStep& step, std::string& out);

// The answer lines of one position. code is the code as it was read, without brackets.
void AppendAnswer(AnswerFormat format, bool summary, std::string_view code, const ChainResult& result,
                  std::string& out);
// The answer line of an input line that gives no position: echo is its raw start (escaped
// here), error what went wrong.
void AppendFailure(AnswerFormat format, std::string_view echo, std::string_view error, std::string& out);
// The header line of a format, empty for those without one.
std::string_view AnswerHeader(AnswerFormat format);
