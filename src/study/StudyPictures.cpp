/*
 * Writes a still picture or a recorded chain to a path by joining an encoder to a PictureOutput.
 * In both functions Open must succeed before anything is encoded, and FinishPicture receives the
 * encoder's result.
 */
#include "study/StudyPictures.h"

#include "cli/AnimateGame.h"
#include "cli/PictureCommands.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"

bool WriteWindowPicture(const Surface& picture, const std::string& path, std::string& error) {
    PictureOutput output;
    return output.Open(path, error) && FinishPicture(output, EncodePng(picture, 1, output), error);
}

bool WriteChainAnimation(const Settings& settings, const Surface& sheet, const std::string& clipboardText,
                         const std::string& path, std::string& error) {
    AnimateGame game(settings, sheet, clipboardText);
    // What animate does without options: the whole window at its own size and pace.
    const AnimateOptions defaults;
    const ChainPictures how = ChainPicturesOf(defaults);
    const std::optional<FrameRecorder> recording = RecordChain(game, how);
    // The chain is recorded before the output is opened, so one that does not settle never touches
    // the path.
    if (!recording) {
        error = "does not settle";
        return false;
    }
    PictureOutput output;
    return output.Open(path, error) &&
           FinishPicture(output, EncodeGif(*recording, defaults.Scale, output, error), error);
}
