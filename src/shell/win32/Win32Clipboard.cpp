/*
 * Copies text to and from the system clipboard, which is kept open only for the exchange itself
 * and closed again on each path that opened it.
 */
#include "shell/win32/Win32Clipboard.h"

#include <cstring>

namespace {

// Opens the clipboard, trying a few times: another program may hold it for a moment.
bool OpenWithRetry(HWND owner) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(2);
    }
    return false;
}

}  // namespace

bool Win32Clipboard::PutText(const std::string& text) {
    // SetClipboardData requires movable memory, and CF_TEXT a closing NUL, hence the extra byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (memory == nullptr) return false;
    void* bytes = GlobalLock(memory);
    if (bytes == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);

    if (!OpenWithRetry(Owner)) {
        GlobalFree(memory);
        return false;
    }
    bool put = false;
    // Emptying comes first: it drops the old content in every format and makes the window that
    // opened the clipboard its owner.
    if (EmptyClipboard()) put = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    if (!put) GlobalFree(memory);  // the system owns it only once it is set
    return put;
}

bool Win32Clipboard::GetText(std::string& text) {
    if (!IsClipboardFormatAvailable(CF_TEXT)) return false;
    if (!OpenWithRetry(Owner)) return false;
    bool got = false;
    // The handle stays the clipboard's: it is not freed here, and its text must be copied out
    // before CloseClipboard.
    HANDLE memory = GetClipboardData(CF_TEXT);
    if (memory != nullptr) {
        const auto* bytes = static_cast<const char*>(GlobalLock(memory));
        if (bytes != nullptr) {
            // The block may be larger than the text, so the NUL decides: "ab" in an 8-byte block
            // has length 2.
            const size_t size = GlobalSize(memory);
            const void* end = std::memchr(bytes, '\0', size);
            const size_t length =
                end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - bytes) : size;
            if (length > 0) {
                text.assign(bytes, length);
                got = true;
            }
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return got;
}
