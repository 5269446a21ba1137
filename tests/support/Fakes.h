// In-memory stand-ins for the platform seams.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

// Answers platform calls from public fields that a test sets beforehand and reads back afterwards,
// without touching the real machine. Where a flag makes a call fail, it returns false before
// writing anything.
class FakeKeySource : public Platform::KeySource {
  public:
    // Code 0 reads as up even if Down holds it, as after GameHarness::Hold on a slot with no key.
    bool IsDown(int virtualKey) const override { return virtualKey != 0 && Down.count(virtualKey) > 0; }
    bool CursorPosition(int32_t& x, int32_t& y) const override {
        if (!CursorReadable) return false;
        x = CursorX;
        y = CursorY;
        return true;
    }
    std::set<int> Down;
    int32_t CursorX = 0;
    int32_t CursorY = 0;
    bool CursorReadable = true;
};

class MemoryClipboard : public Platform::Clipboard {
  public:
    bool PutText(const std::string& text) override {
        if (!CanOpen) return false;
        Text = text;
        HasText = true;
        return true;
    }
    bool GetText(std::string& text) override {
        if (!CanOpen || !HasText) return false;
        text = Text;
        return true;
    }
    // Ignores CanOpen, so a text can be in place before a refused read.
    void Set(const std::string& text) {
        Text = text;
        HasText = true;
    }
    std::string Text;
    // Separates an empty text, which GetText returns with success, from no text at all.
    bool HasText = false;
    bool CanOpen = true;
};

class FakeSystemInfo : public Platform::SystemInfo {
  public:
    bool ProgramFolder(std::string& folder) const override {
        if (!FolderKnown) return false;
        folder = Folder;
        return true;
    }
    bool DesktopSize(int32_t& width, int32_t& height) const override {
        if (!DesktopKnown) return false;
        width = DesktopWidth;
        height = DesktopHeight;
        return true;
    }
    std::string Folder;
    bool FolderKnown = true;
    // GameHarness::Build clears this so that no desktop cuts the screen size.
    bool DesktopKnown = true;
    int32_t DesktopWidth = 1920;
    int32_t DesktopHeight = 1080;
};

class RecordingMessages : public Platform::MessageSink {
  public:
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

class FakeClock : public Platform::Clock {
  public:
    uint32_t Milliseconds() override { return Now; }
    // Returns at once; Now wraps modulo 2^32, so sleeping 10 from 4294967290 gives 4.
    void Sleep(uint32_t milliseconds) override { Now += milliseconds; }
    uint32_t Now = 0;
};
