// The narrow seams through which the game reaches the operating system.
//
// Nothing outside src/shell/ includes a platform header: the rules, the play sequence,
// the tools and the configuration talk only to these interfaces. src/shell/sdl/ implements
// them with SDL2; the tests implement them in memory.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// Key and mouse-button state by Windows virtual-key code (0x01 left button, 0x02 right
// button, 0x25..0x28 arrows, 0x41..0x5A letters, ...), and the cursor position.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // Code 0, and any code with no counterpart on this platform, reads as up.
    virtual bool IsDown(int virtualKey) const = 0;
    // Cursor position in window client pixels; may be negative or past the client area
    // when the cursor is outside the window. False when it cannot be read.
    virtual bool CursorPosition(int32_t& x, int32_t& y) const = 0;
};

// The system clipboard, carrying 8-bit text.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content. False when the clipboard cannot be opened.
    virtual bool PutText(const std::string& text) = 0;
    // False when the clipboard cannot be opened or holds no text.
    virtual bool GetText(std::string& text) = 0;
};

// Facts about the running program and the desktop.
class SystemInfo {
  public:
    virtual ~SystemInfo() = default;
    // The folder of the executable, ending with its separator. False when unknown.
    virtual bool ProgramFolder(std::string& folder) const = 0;
    // The desktop's size in pixels. False when it cannot be read.
    virtual bool DesktopSize(int32_t& width, int32_t& height) const = 0;
};

// The one way the program reports an error to the user: a warning box captioned "エラー"
// with an OK button, or standard error where no box can be shown. Texts are UTF-8.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowError(const std::string& text) = 0;
};

// The system's millisecond tick count and a sleep. The count is the time since the system
// started, in 32 bits that wrap after 49.7 days; it seeds the game once and paces the frame
// loop, and nothing else reads it: game logic counts frames.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace Platform
