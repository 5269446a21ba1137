// morv-cli animate: the chain of a position as the window shows it when AUTO is clicked
// right after the paste, or a sequence of pairs played in, as a GIF that loops for ever.
#include <cmath>
#include <memory>
#include <ostream>

#include "cli/AnimateGame.h"
#include "cli/CodeLine.h"
#include "cli/LineSource.h"
#include "cli/PictureCommands.h"
#include "cli/SearchCommand.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"
#include "picture/ProgressBar.h"

namespace {

// The longest line taken from the input: a code of the largest field is about 2 KB, and a
// search's answer for sixteen pairs some more.
constexpr size_t LongestInputLine = 1 << 20;

// The first line of the input that is not blank, without its line end; false when there is none.
bool FirstLine(std::istream& in, std::string& line) {
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > LongestInputLine) line.resize(LongestInputLine);
        if (line.find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

ChainPictures ChainPicturesOf(const AnimateOptions& animate) {
    ChainPictures how;
    how.FieldOnly = animate.FieldOnly;
    how.Caption = animate.Caption;
    how.Timing.HoldHundredths = static_cast<int32_t>(std::lround(animate.HoldSeconds * 100.0));
    how.Timing.LeadHundredths = static_cast<int32_t>(std::lround(animate.LeadSeconds * 100.0));
    how.Timing.Speed = animate.Speed;
    return how;
}

int RunAnimate(const FieldOptions& fieldOptions, const std::string& codeArgument, const AnimateOptions& animate,
               std::istream& in, std::ostream& err) {
    const PictureFormat format = PictureFormatOf(animate.Output, PictureFormat::Gif);
    if (format != PictureFormat::Gif) {
        err << "morv-cli: animate writes GIF (.gif) only, not " << animate.Output
            << "; render writes a still PNG or BMP\n";
        return 1;
    }

    // The position and the pairs: from the arguments, or from the input, which holds a code
    // or a line of search's jsonl.
    std::string code = codeArgument;
    std::vector<PlayedPair> played;
    bool fromSearch = animate.Moves == "-";
    std::string error;
    if (code.empty() || fromSearch) {
        std::string line;
        if (!FirstLine(in, line)) {
            err << "morv-cli: " << (fromSearch ? "no answer of search" : "no code") << " on standard input\n";
            return 1;
        }
        const size_t first = line.find_first_not_of(" \t");
        if (line[first] == '{') {
            std::string input;
            if (!ReadSearchAnswer(line, input, played, error)) {
                err << "morv-cli: " << error << '\n';
                return 1;
            }
            fromSearch = true;
            if (code.empty()) code = input;
            if (code.empty()) {
                err << "morv-cli: the search's answer does not say its position; give its CODE\n";
                return 1;
            }
        } else if (fromSearch) {
            err << "morv-cli: --moves - takes a line of search --format jsonl on standard input\n";
            return 1;
        } else {
            code = line;
        }
    }
    if (!fromSearch && !animate.Pairs.empty()) {
        std::vector<PairKinds> kinds;
        if (!ParsePairList(animate.Pairs, kinds, error)) {
            err << "morv-cli: --pairs " << error << '\n';
            return 1;
        }
        for (const PairKinds& pair : kinds) played.push_back(PlayedPair{pair.Pivot, pair.Other, 0, 0});
        if (animate.Moves.empty()) {
            err << "morv-cli: --pairs needs --moves, a column and a rotation for each pair\n";
            return 1;
        }
        if (!ParseMoves(animate.Moves, played, error)) {
            err << "morv-cli: --moves " << error << '\n';
            return 1;
        }
    } else if (!fromSearch && !animate.Moves.empty()) {
        err << "morv-cli: --moves needs --pairs, the pairs it moves\n";
        return 1;
    }

    const std::optional<FieldOptions> options = FieldOfCodeArgument(fieldOptions, code, err);
    if (!options) return 1;
    RemovePartialPicturesOnSignals();
    const std::unique_ptr<AnimateGame> game = PictureGame(*options, code, animate.Sheet, err);
    if (!game) return 1;

    const ChainPictures how = ChainPicturesOf(animate);
    const Surface first = KeptPicture(*game, how);
    if (!PictureSizeAllowed(int64_t{first.Width} * animate.Scale, int64_t{first.Height} * animate.Scale,
                            animate.Force, err))
        return 1;

    std::optional<FrameRecorder> recording;
    {
        ProgressBar bar(err, StandardErrorIsTerminal());
        const auto progress = [&bar](int32_t frames) { bar.Show("playing, frame", static_cast<uint64_t>(frames), 0); };
        recording = played.empty() ? RecordChain(*game, how, progress)
                                   : RecordPlacements(*game, played, how, error, progress);
    }
    if (!recording) {
        if (played.empty() || error.empty())
            err << "morv-cli: the position does not settle within " << LongestRun / 60 << " seconds\n";
        else
            err << "morv-cli: " << error << '\n';
        return 1;
    }
    return WritePictureFile(
        animate.Output, animate.Force,
        [&](ByteSink& out, const EncodeProgress& progress, std::string& why) {
            return EncodeGif(*recording, animate.Scale, out, why, progress);
        },
        err);
}
