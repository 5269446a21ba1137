// The one seam through which MORV writes pictures: the encoders hand their bytes, a piece at a
// time, to a ByteSink, and PictureOutput puts them in place whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/Surface.h"

using FileBytes = std::vector<uint8_t>;

// Where an encoder's bytes go, in order.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // False once writing has failed; the sink then takes nothing more.
    virtual bool Write(const uint8_t* data, size_t size) = 0;
};

// Collects the bytes in memory.
class MemorySink final : public ByteSink {
  public:
    explicit MemorySink(FileBytes& bytes) : Bytes(bytes) {}
    bool Write(const uint8_t* data, size_t size) override {
        Bytes.insert(Bytes.end(), data, data + size);
        return true;
    }

  private:
    FileBytes& Bytes;
};

// How far an encoder has come: rows of the output written so far, of all it will write.
using EncodeProgress = std::function<void(uint64_t rowsDone, uint64_t rowsInAll)>;

enum class PictureFormat { Png, Bmp, Gif, Unknown };

// The format a file name asks for by its extension (any case): ".png", ".bmp" or ".gif";
// `fallback` for a name without an extension and for "-" (standard output), Unknown for any
// other extension.
PictureFormat PictureFormatOf(const std::string& path, PictureFormat fallback);
// "PNG", "BMP", "GIF".
const char* PictureFormatName(PictureFormat format);

// A picture at scale x its size, each pixel a scale x scale block, enlarged row by row as it
// is written, so that no enlarged copy is ever held. PNG: 8-bit indexed where the picture has
// at most 256 colours, else RGB; BMP: 24-bit. False when the picture is empty or the sink fails.
bool EncodePng(const Surface& picture, int32_t scale, ByteSink& out, const EncodeProgress& progress = {});
bool EncodeBmp(const Surface& picture, int32_t scale, ByteSink& out, const EncodeProgress& progress = {});
// The same at scale 1 into memory.
bool EncodePng(const Surface& picture, FileBytes& bytes);
bool EncodeBmp(const Surface& picture, FileBytes& bytes);

// A picture file being written. Open makes a new file beside the target (in the folder of
// the file that a link at the target finally names, so that the link stays a link, dangling
// or not); Commit renames it over the target with the old file's permissions, so a failure (a
// full disk, a missing or unwritable folder, a signal) leaves no partial file and keeps what
// was there. A target that exists and is not a regular file (a folder, a device such as
// /dev/full, a FIFO) is refused rather than replaced. "-" is standard output, refused when it
// is a terminal. A file not committed is removed when the output is destroyed.
class PictureOutput final : public ByteSink {
  public:
    // Writing stops with an error once this many bytes have gone out; 0: no limit.
    explicit PictureOutput(uint64_t byteLimit = 0) : Limit(byteLimit) {}
    ~PictureOutput() override;
    PictureOutput(const PictureOutput&) = delete;
    PictureOutput& operator=(const PictureOutput&) = delete;

    // False, with error saying why in a few words, when the target cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool Write(const uint8_t* data, size_t size) override;
    // Puts the file in place; false with error when anything written failed.
    bool Commit(std::string& error);

    // Removes what was written; the target stays as it was.
    void Discard() { Abandon(); }

    uint64_t Written() const { return Count; }
    bool Failed() const { return Failure != 0; }
    // True when writing stopped at the byte limit.
    bool OverLimit() const { return LimitReached; }

  private:
    bool Flush();
    void Abandon();

    uint64_t Limit;
    uint64_t Count = 0;
    bool LimitReached = false;
    bool ToStandardOutput = false;
    int Descriptor = -1;
    int Failure = 0;  // the errno of the first failed write
    std::string Temporary;
    std::string Target;
    std::vector<uint8_t> Buffer;
};

// From now on SIGINT, SIGTERM and SIGHUP remove the file that a PictureOutput is writing
// before the process ends as the signal would end it. For programs that do nothing else
// on those signals.
void RemovePartialPicturesOnSignals();

// Ends an output an encoder has written to: committed when the encoder succeeded or a write
// failed (Commit then says why), discarded with a reason otherwise.
bool FinishPicture(PictureOutput& output, bool encoded, std::string& error);

// Writes the bytes through a PictureOutput.
bool WriteFileReplacing(const std::string& path, const FileBytes& bytes, std::string& error);

// The picture as a PNG (BMP when the path ends in ".bmp") at the path, through a PictureOutput.
bool WriteStill(const Surface& picture, const std::string& path, std::string& error);
