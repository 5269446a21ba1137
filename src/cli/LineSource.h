// The lines of a stream, read in large pieces and handed to a sink piece by piece, so that a
// line of any length costs no more memory than the sink chooses to keep.
#pragma once

#include <cstdint>
#include <istream>
#include <string_view>
#include <vector>

class LineSource {
  public:
    explicit LineSource(std::istream& in) : In(in), Buffer(size_t{1} << 16) {}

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

    enum class LineKind { None, Whole, Fed };
    // The next line, appended whole to out while it is at most limit bytes long (Whole); a
    // longer one is taken back out of out and fed to sink as Next feeds it (Fed). None at
    // the end of the input. A line is thus held whole only where it is short.
    template <class Sink>
    LineKind NextWhole(std::string& out, size_t limit, Sink& sink) {
        if (Begin == End && !Fill()) return LineKind::None;
        ++Lines;
        const size_t start = out.size();
        bool fed = false;
        for (;;) {
            const std::string_view rest(Buffer.data() + Begin, End - Begin);
            const size_t newline = rest.find('\n');
            const std::string_view piece = newline == std::string_view::npos ? rest : rest.substr(0, newline);
            if (!fed && out.size() - start + piece.size() > limit) {
                fed = true;
                sink.Clear();
                sink.Take(std::string_view(out).substr(start));
                out.resize(start);
            }
            if (fed) {
                sink.Take(piece);
            } else {
                out.append(piece);
            }
            if (newline != std::string_view::npos) {
                Begin += newline + 1;
                break;
            }
            Begin = End;
            if (!Fill()) break;
        }
        return fed ? LineKind::Fed : LineKind::Whole;
    }

    // Lines read so far: the number of the last line that Next gave.
    int64_t LineNumber() const { return Lines; }
    // The errno of a failed read (0 when the input simply ended); a failed read ends the input.
    int ReadError() const { return Error; }

  private:
    bool Fill();

    std::istream& In;
    std::vector<char> Buffer;
    size_t Begin = 0;
    size_t End = 0;
    int64_t Lines = 0;
    bool Ended = false;
    int Error = 0;
};
