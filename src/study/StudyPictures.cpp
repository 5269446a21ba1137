#include "study/StudyPictures.h"

#include "cli/AnimateGame.h"
#include "picture/PictureFile.h"
#ifdef MORV_HAVE_GIF
#include "picture/GifEncoder.h"
#endif

bool WriteWindowPicture(const Surface& picture, const std::string& path, std::string& error) {
    FileBytes bytes;
    if (!EncodePng(picture, bytes)) {
        error = "cannot encode";
        return false;
    }
    return WriteFileReplacing(path, bytes, error);
}

bool WriteChainAnimation(const Settings& settings, const Surface& sheet, const std::string& clipboardText,
                         const std::string& path, std::string& error) {
#ifdef MORV_HAVE_GIF
    AnimateGame game(settings, sheet, clipboardText);
    // animate's defaults: the whole window, the settled position held for a second.
    const std::optional<FrameRecorder> recording = RecordChain(game, false, 100);
    if (!recording) {
        error = "does not settle";
        return false;
    }
    FileBytes bytes;
    return EncodeGif(*recording, 1, bytes, error) && WriteFileReplacing(path, bytes, error);
#else
    (void)settings;
    (void)sheet;
    (void)clipboardText;
    (void)path;
    error = "no GIF in this build";
    return false;
#endif
}
