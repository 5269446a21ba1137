// morv-cli's entry on Windows. Windows holds the command line as UTF-16, and the rest of the
// program reads UTF-8: the arguments are converted once, here, so that no argument depends
// on the system's ANSI code page ("ゲーム.png" on a French Windows, "é" on a Japanese one).
// Files and pipes get bytes as they are written (binary mode): a 0x1A byte in the input is a
// byte, not the end, and a line of output ends in LF as on every other system. A console
// gets the UTF-8 text as text, through the console's own UTF-16 output.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/CliMain.h"
#include "config/FileAccess.h"

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// A stream buffer that shows UTF-8 text on a console: each flush writes the complete UTF-8
// sequences gathered so far with WriteConsoleW and keeps a sequence cut at the end for the
// next one.
class ConsoleBuffer final : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : Console(console) {}
    ~ConsoleBuffer() override { sync(); }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
        Pending += traits_type::to_char_type(c);
        if (Pending.size() >= 4096 && sync() != 0) return traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        Pending.append(text, static_cast<size_t>(count));
        if (Pending.size() >= 4096 && sync() != 0) return 0;
        return count;
    }
    int sync() override {
        const size_t whole = WholeSequences(Pending);
        const std::u16string wide = Utf16FromUtf8(std::string_view(Pending).substr(0, whole));
        Pending.erase(0, whole);
        size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            const DWORD count = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
            if (!WriteConsoleW(Console, reinterpret_cast<const wchar_t*>(wide.data() + done), count, &written,
                               nullptr) ||
                written == 0) {
                return -1;
            }
            done += written;
        }
        return 0;
    }

  private:
    // The length of text without a UTF-8 sequence that its last bytes begin but do not end.
    static size_t WholeSequences(const std::string& text) {
        size_t start = text.size();
        for (int back = 0; back < 3 && start > 0; ++back) {
            const auto byte = static_cast<unsigned char>(text[start - 1]);
            if ((byte & 0xC0u) != 0x80u) {
                const size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
                const size_t have = text.size() - (start - 1);
                return have < need ? start - 1 : text.size();
            }
            --start;
        }
        return text.size();
    }

    HANDLE Console;
    std::string Pending;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Before any reading or writing. A console keeps its text mode for input, where Ctrl+Z
    // at the start of a line is how its user ends what they type.
    if (!IsConsole(GetStdHandle(STD_INPUT_HANDLE))) _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        const std::wstring_view word(argv[i]);
        words.push_back(Utf8FromUtf16(std::u16string(word.begin(), word.end())));
    }
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);

    // The program turns the C streams' synchronisation off first thing; done here, it does
    // not replace the console buffers set below.
    std::ios::sync_with_stdio(false);
    std::streambuf* const outBuffer = std::cout.rdbuf();
    std::streambuf* const errorBuffer = std::cerr.rdbuf();
    ConsoleBuffer consoleOut(GetStdHandle(STD_OUTPUT_HANDLE));
    ConsoleBuffer consoleError(GetStdHandle(STD_ERROR_HANDLE));
    if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE))) std::cout.rdbuf(&consoleOut);
    if (IsConsole(GetStdHandle(STD_ERROR_HANDLE))) std::cerr.rdbuf(&consoleError);

    const int status = CliMain(argc, pointers.data());
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(outBuffer);
    std::cerr.rdbuf(errorBuffer);
    return status;
}
