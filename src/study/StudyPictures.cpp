#include "study/StudyPictures.h"

#include "cli/AnimateGame.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"

bool WriteWindowPicture(const Surface& picture, const std::string& path, std::string& error) {
    PictureOutput output;
    return output.Open(path, error) && FinishPicture(output, EncodePng(picture, 1, output), error);
}

bool WriteChainAnimation(const Settings& settings, const Surface& sheet, const std::string& clipboardText,
                         const std::string& path, std::string& error) {
    AnimateGame game(settings, sheet, clipboardText);
    // animate's defaults: the whole window at its own size, the settled position held for a
    // second.
    const std::optional<FrameRecorder> recording = RecordChain(game, false, 100);
    if (!recording) {
        error = "does not settle";
        return false;
    }
    PictureOutput output;
    return output.Open(path, error) && FinishPicture(output, EncodeGif(*recording, 1, output, error), error);
}
