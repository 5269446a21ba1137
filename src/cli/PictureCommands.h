// morv-cli's picture subcommands, render and animate, and what their options take.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/AnimateGame.h"
#include "cli/CliCommands.h"
#include "picture/PictureFile.h"

struct RenderOptions {
    std::string Output;  // "-": standard output
    std::string Sheet;   // empty: the default sprite sheet beside the program
    int32_t Scale = 1;
    bool FieldOnly = false;  // the field with its walls and floor, hidden rows included
    bool Caption = false;    // with FieldOnly: the chain count and the score under the field
    bool Force = false;      // write a picture above the sane bounds too
};

struct AnimateOptions : RenderOptions {
    double HoldSeconds = 1.0;  // how long the settled position is shown before the loop restarts
    double LeadSeconds = 0.5;  // how long the start is shown before anything moves
    double Speed = 1.0;        // 0.25 to 8 times the game's own pace
    std::string Pairs;         // --pairs, as search takes them; empty: the chain alone
    std::string Moves;         // --moves, "COLUMN ROTATION, ..."; "-": search's jsonl on the input
};

// The sane bounds of a picture written without --force.
inline constexpr int64_t LargestPictureSide = 16384;
inline constexpr uint64_t LargestPictureBytes = uint64_t{256} << 20;

// A decimal number such as "2", "0.5", ".5", "-0" or "+1.": what went wrong, if anything.
enum class DecimalText { Valid, NotANumber, OutOfRange };
DecimalText ParseDecimal(std::string_view text, double low, double high, double& value);
// The message for an option's value that is not valid: "--NAME takes a number of UNIT such
// as EXAMPLE, not 'TEXT'" or "--NAME must be between LOW and HIGH".
std::string DecimalMessage(DecimalText result, std::string_view name, std::string_view unit,
                           std::string_view example, std::string_view low, std::string_view high,
                           std::string_view text);

// "COLUMN ROTATION, COLUMN ROTATION, ...", as many as there are pairs. False with a reason.
bool ParseMoves(std::string_view text, std::vector<PlayedPair>& pairs, std::string& error);
// One line of search's jsonl: its "input" (the code searched, when it carries one) and its
// pairs with their columns and rotations. Fields it does not know are skipped. False with a
// reason when the line is no such object, or reports an error.
bool ReadSearchAnswer(std::string_view line, std::string& input, std::vector<PlayedPair>& pairs,
                      std::string& error);

// What of each frame animate keeps and how its time goes, from its options.
ChainPictures ChainPicturesOf(const AnimateOptions& animate);

int RunRender(const FieldOptions& options, const std::string& code, const RenderOptions& render,
              std::ostream& err);
// code empty: read from in, one line, as resolve reads its codes.
int RunAnimate(const FieldOptions& options, const std::string& code, const AnimateOptions& animate,
               std::istream& in, std::ostream& err);

// For render and animate: false after a message naming the limit and --force when a picture
// of width x height pixels is above LargestPictureSide and force is not set.
bool PictureSizeAllowed(int64_t width, int64_t height, bool force, std::ostream& err);
// Writes a picture to path (or standard output) through encode, with a progress bar on a
// terminal and, without force, the LargestPictureBytes limit. The exit status: 0, or 1 after
// a message.
using PictureEncoder = std::function<bool(ByteSink& out, const EncodeProgress& progress, std::string& error)>;
int WritePictureFile(const std::string& path, bool force, const PictureEncoder& encode, std::ostream& err);
