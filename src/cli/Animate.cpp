// morv-cli animate: the chain of a position as the window shows it when AUTO is clicked
// right after the paste, as a GIF that loops for ever.
#include <cmath>
#include <memory>
#include <ostream>

#include "cli/AnimateGame.h"
#include "cli/CliCommands.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"

int RunAnimate(const FieldOptions& options, const std::string& text, const AnimateOptions& animate,
               std::ostream& err) {
    const std::unique_ptr<AnimateGame> game = PictureGame(options, text, animate.Sheet, err);
    if (!game) return 1;
    const auto hold = static_cast<int32_t>(std::lround(animate.HoldSeconds * 100.0));
    const std::optional<FrameRecorder> recording = RecordChain(*game, animate.FieldOnly, hold);
    if (!recording) {
        err << "morv-cli: the position does not settle within " << LongestRun / 60 << " seconds\n";
        return 1;
    }
    PictureOutput output;
    std::string error;
    if (!output.Open(animate.Output, error) ||
        !FinishPicture(output, EncodeGif(*recording, animate.Scale, output, error), error)) {
        err << "morv-cli: cannot write " << animate.Output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
