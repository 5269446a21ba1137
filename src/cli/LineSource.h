// The lines of a stream, read in large pieces and handed to a sink piece by piece, so that a
// line of any length costs no more memory than the sink chooses to keep; or handed out in
// blocks of whole lines, for answering far from where they were read.
#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CodeLine.h"

// Whole lines of an input, cut at line ends, and perhaps one line too long to hold, read as
// it streamed past: the unit of work of LineStream.
struct LineBlock {
    void Clear() {
        Text.clear();
        HasLong = false;
        Flush = false;
    }

    // Whole lines, each ended by '\n' but perhaps the input's last.
    std::string Text;
    // A line too long to hold whole comes after Text, as Long read it.
    bool HasLong = false;
    CodeLine Long;
    // The input paused after this block (no more bytes were ready): its answers, and all before
    // them, are to be written out at once rather than wait for more.
    bool Flush = false;
};

// Where blocks come from.
class BlockSource {
  public:
    virtual ~BlockSource() = default;
    // Clears block and fills it with the next lines: about target bytes of them, at least one
    // line when any is left, fewer when the input pauses. False at the end of the input (the
    // block may still hold its last lines).
    virtual bool NextBlock(LineBlock& block, size_t target) = 0;
    // Asks a NextBlock that waits for input on another thread to give up soon, as at the end
    // of the input: the run it reads for has ended.
    virtual void Interrupt() {}
};

class LineSource : public BlockSource {
  public:
    // Lines up to this long may be held whole in a block; a longer one that does not fit in
    // one read is read as it streams past (LineBlock::Long).
    static constexpr size_t LineLimit = 8192;

    // Standard input (std::cin) is read through its descriptor, as far as bytes are ready: its
    // stream buffer would wait for a whole piece, and a program that writes one line and waits
    // for its answer would wait for ever. Any other stream never pauses.
    explicit LineSource(std::istream& in);

    // Clears the sink and feeds it the next line, without its '\n', through
    // sink.Take(std::string_view) in one or more pieces. False at the end of the input, when no
    // line is left; a last line without '\n' is a line.
    template <class Sink>
    bool Next(Sink& sink) {
        sink.Clear();
        if (Begin == End && !Fill()) return false;
        ++Lines;
        for (;;) {
            const std::string_view rest(Buffer.data() + Begin, End - Begin);
            const size_t newline = rest.find('\n');
            if (newline != std::string_view::npos) {
                sink.Take(rest.substr(0, newline));
                Begin += newline + 1;
                return true;
            }
            sink.Take(rest);
            Begin = End;
            if (!Fill()) return true;
        }
    }

    bool NextBlock(LineBlock& block, size_t target) override;
    void Interrupt() override { Interrupted = true; }

    // Lines read so far: the number of the last line that Next gave.
    int64_t LineNumber() const { return Lines; }
    // The errno of a failed read (0 when the input simply ended); a failed read ends the input.
    int ReadError() const { return Error; }

  private:
    // Moves what is left of the buffer to its start and reads more behind it. False, with
    // nothing read, at the end of the input.
    bool Fill();
    // Reads up to size bytes; 0 at the end of the input or on a failure (Error tells).
    size_t Read(char* to, size_t size);
    // Reads the rest of a line too long to hold into block.Long; the buffer holds its start.
    void ReadLongLine(LineBlock& block);

    std::istream& In;
    int Descriptor = -1;  // read directly when 0 or more
    std::vector<char> Buffer;
    size_t Begin = 0;
    size_t End = 0;
    int64_t Lines = 0;
    bool Ended = false;
    // The last read took every byte that was ready: lines read so far are not to wait.
    bool Paused = false;
    int Error = 0;
    std::atomic<bool> Interrupted{false};
};

// The codes given as arguments, as a block source: each is one line.
class ArgumentBlocks : public BlockSource {
  public:
    explicit ArgumentBlocks(const std::vector<std::string>& texts) : Texts(texts) {}
    bool NextBlock(LineBlock& block, size_t target) override;

  private:
    const std::vector<std::string>& Texts;
    size_t Next = 0;
};
