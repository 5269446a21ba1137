// morv-cli render: the picture that the window shows in edit mode right after a paste,
// composed by the game itself on a headless screen at its own size, and enlarged row by row
// as it is written, so that no picture of the enlarged size is ever held.
#include <memory>
#include <ostream>

#include "cli/AnimateGame.h"
#include "cli/PictureCommands.h"
#include "picture/GifEncoder.h"
#include "picture/PictureFile.h"
#include "picture/ProgressBar.h"

// Both sides are taken after scaling and in 64 bits, so that a large scale does not overflow
// before the test. The refusal is explained here on err, and the caller just returns 1.
bool PictureSizeAllowed(int64_t width, int64_t height, bool force, std::ostream& err) {
    if (force || (width <= LargestPictureSide && height <= LargestPictureSide)) return true;
    err << "morv-cli: the picture would be " << width << " x " << height << " pixels, more than "
        << LargestPictureSide << " a side; --force writes it anyway\n";
    return false;
}

// Runs encode into an output opened at path and turns the outcome into an exit status. Progress
// goes to err, because the picture itself may be going to standard output.
int WritePictureFile(const std::string& path, bool force, const PictureEncoder& encode, std::ostream& err) {
    // A limit of 0 lets the file grow freely, which is what --force asks for.
    PictureOutput output(force ? 0 : LargestPictureBytes);
    std::string error;
    const std::string shown = path == "-" ? "standard output" : path;
    if (!output.Open(path, error)) {
        err << "morv-cli: cannot write " << shown << ": " << error << '\n';
        return 1;
    }
    ProgressBar bar(err, StandardErrorIsTerminal());
    const std::string what = "writing " + shown;
    const bool encoded = encode(
        output, [&](uint64_t done, uint64_t total) { bar.Show(what, done, total); }, error);
    bar.End();
    // Tested ahead of encoded and error, so that an output stopped by the limit is reported with
    // its own reason and the --force hint.
    if (output.OverLimit()) {
        output.Discard();
        err << "morv-cli: cannot write " << shown << ": it would be larger than " << (LargestPictureBytes >> 20)
            << " MB; --force writes it anyway\n";
        return 1;
    }
    if (!FinishPicture(output, encoded, error)) {
        err << "morv-cli: cannot write " << shown << ": " << error << '\n';
        return 1;
    }
    return 0;
}

// The checks come before the output is opened: the format from the output's name, the game from
// the text, the scaled size, then for a BMP its byte count. WritePictureFile opens the file last,
// so a refusal before that writes nothing.
int RunRender(const FieldOptions& options, const std::string& text, const RenderOptions& render,
              std::ostream& err) {
    const PictureFormat format = PictureFormatOf(render.Output, PictureFormat::Png);
    if (format == PictureFormat::Unknown) {
        err << "morv-cli: render writes PNG (.png), BMP (.bmp) or a still GIF (.gif), which "
            << render.Output << " does not name\n";
        return 1;
    }
    RemovePartialPicturesOnSignals();
    const std::unique_ptr<AnimateGame> game = PictureGame(options, text, render.Sheet, err);
    if (!game) return 1;
    game->Paste();
    ChainPictures how;
    how.FieldOnly = render.FieldOnly;
    how.Caption = render.Caption;
    const Surface picture = KeptPicture(*game, how);
    const int32_t scale = render.Scale;
    if (!PictureSizeAllowed(int64_t{picture.Width} * scale, int64_t{picture.Height} * scale, render.Force, err))
        return 1;
    if (format == PictureFormat::Bmp) {
        // A BMP's size is known before it is written, and its header counts it in 32 bits.
        const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(picture.Width)} * static_cast<uint32_t>(scale) * 3 + 3) / 4 * 4;
        // Rows are padded to a multiple of 4 bytes after a header of 54: width 5 at scale 1 needs
        // 15 bytes and takes (15 + 3) / 4 * 4 = 16.
        const uint64_t bytes = 54 + rowBytes * static_cast<uint64_t>(picture.Height) * static_cast<uint64_t>(scale);
        // This limit holds even with --force, because the size would not fit the header.
        if (bytes > 0xFFFFFFFFu) {
            err << "morv-cli: a BMP holds at most 4 GB, and this one would be " << (bytes >> 20) << " MB\n";
            return 1;
        }
        if (!render.Force && bytes > LargestPictureBytes) {
            err << "morv-cli: the BMP would be " << (bytes >> 20) << " MB, more than " << (LargestPictureBytes >> 20)
                << " MB; --force writes it anyway\n";
            return 1;
        }
    }
    return WritePictureFile(
        render.Output, render.Force,
        [&](ByteSink& out, const EncodeProgress& progress, std::string& error) {
            // A still GIF is a recording of one frame. EncodeGif is handed error to explain a
            // failure, while the BMP and PNG encoders return just false and get a general message
            // below.
            if (format == PictureFormat::Gif) {
                FrameRecorder still({0, 0, picture.Width, picture.Height});
                still.Add(picture, 0);
                still.Finish(1, 0);
                return EncodeGif(still, scale, out, error, progress);
            }
            if (format == PictureFormat::Bmp ? EncodeBmp(picture, scale, out, progress)
                                             : EncodePng(picture, scale, out, progress))
                return true;
            error = "the picture could not be encoded";
            return false;
        },
        err);
}
