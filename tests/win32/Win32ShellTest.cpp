// The Win32 shell on the system itself (under Wine here, on the X server that the test
// starts): the window's size rules, the presentation, the key source, the clipboard, the
// program's folder, and the whole program in this process with its own folder, a sheet, a
// clock that jumps on every sleep, and a WM_CLOSE posted when the test has seen enough; the
// resources of the built programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "config/FileAccess.h"
#include "shell/ClipboardRoundTrip.h"
#include "shell/ProgramFolder.h"
#include "shell/win32/Win32App.h"
#include "shell/win32/Win32Clipboard.h"
#include "shell/win32/Win32KeySource.h"
#include "shell/win32/Win32Presenter.h"
#include "shell/win32/Win32SystemInfo.h"
#include "shell/win32/Win32Window.h"
#include "support/BmpBytes.h"
#include "support/Fakes.h"
#include "support/TestSheet.h"

namespace {

// The edge of a sheet cell in pixels. The limits, the sheets written here and the expected colours
// all reckon with it, so they must agree on one value.
constexpr int32_t Cell = 16;

// A plain hidden window of the system's own static class, for the pieces that need one; away
// from the screen's edge, so that the cursor can be put left of and above it.
struct PlainWindow {
    PlainWindow()
        : Handle(CreateWindowExW(0, L"STATIC", L"test", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr)) {}
    // Tests declare the window before the object that uses its handle; locals go in reverse order,
    // so that object is gone before the window is.
    ~PlainWindow() { DestroyWindow(Handle); }
    HWND Handle;
};

// The expected outer size, reckoned by the system and not by the code under test. AdjustWindowRect
// moves the left and top edges below zero, so the size is a difference of edges and not simply
// right and bottom.
SIZE Outer(int32_t clientWidth, int32_t clientHeight) {
    RECT rect{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, WindowStyle, FALSE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

TEST(Win32Window, TitleStyleAndLimitsFromTheSettings) {
    EXPECT_EQ(WindowTitle(), L"MORV ver.0.65");
    EXPECT_EQ(WindowStyle & WS_MAXIMIZEBOX, 0u);
    EXPECT_EQ(WindowStyle & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_SYSMENU),
              static_cast<DWORD>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_SYSMENU));

    // The defaults: a 320 x 240 buffer at zoom 2, a field 6 wide of 16-pixel cells.
    const OuterLimits limits = WindowLimits(6, Cell, 320, 240, 2);
    EXPECT_EQ(limits.Width, Outer(640, 480).cx);
    EXPECT_EQ(limits.Height, Outer(640, 480).cy);
    EXPECT_EQ(limits.MaxWidth, limits.Width);
    // 320 client pixels at zoom 2 are 160 of the buffer, or 10 cells of 16: the field's 6 and 4
    // more for the walls and the margin. The height has no such range, so its least and greatest
    // values are both that of 480.
    EXPECT_EQ(limits.MinWidth, Outer(320, 480).cx) << "the field, its walls and a margin stay in view";

    MINMAXINFO info{};
    ApplyLimits(limits, info);
    EXPECT_EQ(info.ptMinTrackSize.x, limits.MinWidth);
    EXPECT_EQ(info.ptMaxTrackSize.x, limits.MaxWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, limits.Height);
    EXPECT_EQ(info.ptMaxTrackSize.y, limits.Height);

    // A field wider than the buffer: the maximum wins.
    const OuterLimits wide = WindowLimits(64, Cell, 200, 240, 1);
    ApplyLimits(wide, info);
    // The field alone is 64 * 16 = 1024 pixels against a buffer of 200. The least width is lowered
    // to the greatest, so the system is never given a minimum above the maximum.
    EXPECT_EQ(info.ptMinTrackSize.x, wide.MaxWidth);
}

TEST(Win32Window, SizingMovesOnlyTheRightEdgeBetweenTheLimits) {
    // The last two values are the least and the greatest outer width, 200 and 500. With the left
    // edge held at 100, the right edge can therefore lie from 300 to 600.
    const OuterLimits limits{500, 300, 200, 500};
    const RECT current{100, 50, 500, 350};
    struct Case {
        const char* Name;
        RECT Proposed;
        RECT Expected;
    };
    const Case cases[] = {
        {"left edge dragged", {60, 50, 500, 350}, {100, 50, 500, 350}},
        {"top and bottom dragged", {100, 10, 500, 400}, {100, 50, 500, 350}},
        {"right edge within the limits", {100, 50, 450, 350}, {100, 50, 450, 350}},
        {"right edge past the maximum", {100, 50, 900, 350}, {100, 50, 600, 350}},
        {"right edge before the minimum", {100, 50, 150, 350}, {100, 50, 300, 350}},
    };
    for (const Case& c : cases) {
        RECT proposed = c.Proposed;
        // Left, top and bottom are taken back from the current rectangle and only the proposed
        // right edge is kept, within the limits: 900 would make a width of 800, so it becomes 100
        // + 500 = 600.
        ConstrainSizing(limits, current, proposed);
        EXPECT_EQ(proposed.left, c.Expected.left) << c.Name;
        EXPECT_EQ(proposed.top, c.Expected.top) << c.Name;
        EXPECT_EQ(proposed.right, c.Expected.right) << c.Name;
        EXPECT_EQ(proposed.bottom, c.Expected.bottom) << c.Name;
    }
    // The maximum is tested first, so it wins over a larger minimum.
    RECT proposed{100, 50, 150, 350};
    // The width of 50 is not above the maximum of 500, so the minimum still applies and lifts it
    // to 700. The width of 900 further down is cut to 500 and is not raised to 700 afterwards.
    ConstrainSizing(OuterLimits{500, 300, 700, 500}, current, proposed);
    EXPECT_EQ(proposed.right, 100 + 700);
    proposed = RECT{100, 50, 1000, 350};
    ConstrainSizing(OuterLimits{500, 300, 700, 500}, current, proposed);
    EXPECT_EQ(proposed.right, 100 + 500);
}

// The picture as the window gets it: drawn into a top-down DIB section standing in for the
// client area, each buffer pixel a Scale x Scale block at (0, 0), nothing else touched.
TEST(Win32Presenter, EnlargesByReplicatingPixelsAndSkipsAnUnchangedPicture) {
    PlainWindow window;
    ASSERT_NE(window.Handle, nullptr);
    Surface buffer(3, 2);
    const uint32_t colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0),   Rgb(0, 0, 255),
                                Rgb(1, 2, 3),   Rgb(250, 128, 7), White};
    for (int i = 0; i < 6; ++i) buffer.Pixels[static_cast<size_t>(i)] = colours[i];

    Win32Presenter presenter(window.Handle, 3, 2);
    EXPECT_TRUE(presenter.Present(buffer, 3, false));
    EXPECT_FALSE(presenter.Present(buffer, 3, false)) << "an unchanged picture is not presented again";
    EXPECT_TRUE(presenter.Present(buffer, 3, true)) << "unless the window asks for it";
    // The first and the forced presentation count; the skipped one between them does not.
    EXPECT_EQ(presenter.PresentCount, 2);
    // The refusal must also leave the kept picture alone: the Paint below still has to show the
    // six colours of the 3 x 2 buffer.
    EXPECT_FALSE(presenter.Present(Surface(4, 2), 3, false)) << "a buffer of another size is refused";

    // The picture covers 3 * 3 = 9 by 2 * 3 = 6 pixels, so a target of 12 x 8 leaves a strip at
    // the right and one below in which a stray write would show.
    constexpr int Width = 12;
    constexpr int Height = 8;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = Width;
    // A negative height makes the rows run from the top down, so that the pixel at (x, y) is at y
    // * Width + x.
    format.bmiHeader.biHeight = -Height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(target, nullptr);
    HGDIOBJ before = SelectObject(dc, target);
    auto* pixels = static_cast<uint32_t*>(bits);
    // A colour that the buffer does not contain, so that untouched pixels can be told from painted
    // ones.
    for (int i = 0; i < Width * Height; ++i) pixels[i] = Rgb(9, 9, 9);
    // Paint takes neither a picture nor a scale: it draws what the last successful Present left,
    // here at scale 3.
    presenter.Paint(dc);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bits are
    // read directly from memory.
    GdiFlush();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Whole division maps a target pixel back to its buffer pixel: (4, 5) is row 5 / 3 =
            // 1, column 4 / 3 = 1, so colours[1 * 3 + 1], the fifth one.
            const uint32_t expected = x < 9 && y < 6 ? colours[(y / 3) * 3 + x / 3] : Rgb(9, 9, 9);
            // The top byte of a 32-bit BI_RGB pixel has no meaning, so it is masked off before the
            // comparison.
            EXPECT_EQ(pixels[y * Width + x] & 0xFFFFFFu, expected) << x << ", " << y;
        }
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(dc, before);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(Win32KeySource, CodesWithNoKeyReadUpAndTheCursorIsInClientPixels) {
    PlainWindow window;
    ASSERT_NE(window.Handle, nullptr);
    const Win32KeySource keys(window.Handle);
    // Key states are asked for by codes that come from outside, so numbers below and beyond the
    // table of 256 keys must read as up, as must 0 and 255 at its ends.
    for (int code : {0, -1, 255, 256, 100000}) EXPECT_FALSE(keys.IsDown(code)) << code;

    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window.Handle, &origin));
    // The system sets the cursor in screen pixels while the key source reports client pixels, so
    // the client origin is added here and must be gone again from the result.
    ASSERT_TRUE(SetCursorPos(origin.x + 10, origin.y + 20));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(keys.CursorPosition(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    // Outside the client area: left of and above it.
    ASSERT_TRUE(SetCursorPos(origin.x - 5, origin.y - 7));
    ASSERT_TRUE(keys.CursorPosition(x, y));
    // Positions left of or above the client area stay negative; they are neither clamped to 0 nor
    // wrapped to large positive numbers.
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -7);
}

TEST(Win32Clipboard, TextGoesRoundAndNoTextIsAFailure) {
    PlainWindow window;
    Win32Clipboard clipboard(window.Handle);
    // A fatal failure inside the helper would only leave the helper; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(ExpectTextGoesRoundAndEmptyTextIsNoText(clipboard));
    std::string text = "unchanged";

    ASSERT_TRUE(OpenClipboard(window.Handle));
    EmptyClipboard();
    // The clipboard must be closed again before GetText, which has to open it for itself.
    CloseClipboard();
    EXPECT_FALSE(clipboard.GetText(text)) << "a clipboard without text";

    // Held open by someone else: neither put nor get.
    ASSERT_TRUE(OpenClipboard(window.Handle));
    // OpenClipboard fails while another window has the clipboard open, even within one thread, so
    // a second object without a window is enough to play the other program.
    Win32Clipboard other(nullptr);
    EXPECT_FALSE(other.PutText("x"));
    CloseClipboard();
}

TEST(Win32SystemInfo, TheProgramsFolderEndsWithItsSeparatorAndHoldsTheProgram) {
    const Win32SystemInfo system;
    std::string folder;
    ASSERT_TRUE(system.ProgramFolder(folder));
    ASSERT_FALSE(folder.empty());
    // File names are appended to the folder as they are, as the next check does, so without the
    // separator they would run into the folder's name.
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::exists(folder + "Win32ShellTest.exe")) << folder;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(system.DesktopSize(width, height));
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
}

namespace {

// The fixture keeps what a run showed after its Win32App is gone: RunFrames fills the totals after
// the loop, OnFirstFrame what needs a living window. The folder, the system, the messages and the
// clock come from ProgramFolder, so a second run in one test meets the files and messages of the
// first.
struct Win32AppTest : ::testing::Test, ProgramFolder {
    // Runs the program until `frames` frames have run, then closes it as its close box does.
    int RunFrames(uint64_t frames) {
        Win32App app(GetModuleHandleW(nullptr), ShellServices{system, messages, clock});
        app.AfterFrame = [&](Win32App& running) {
            if (running.FramesRun() == 1) OnFirstFrame(running);
            // Posted and not sent: the callback returns first, and the loop then meets the close
            // among its other messages, as it would a user's click.
            if (running.FramesRun() == frames) PostMessageW(running.WindowHandle(), WM_CLOSE, 0, 0);
        };
        // Run returns only when the program has ended, so all that needs the window was gathered
        // in the callback.
        const int code = app.Run();
        framesRun = app.FramesRun();
        // After the run there may be no presentation to ask, hence the test for null.
        presents = app.Presentation() != nullptr ? app.Presentation()->PresentCount : lastPresents;
        windowAfter = app.WindowHandle();
        return code;
    }
    void OnFirstFrame(Win32App& app) {
        HWND window = app.WindowHandle();
        RECT client{};
        GetClientRect(window, &client);
        clientSize = {client.right, client.bottom};
        style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        title = text;
        MINMAXINFO info{};
        // Sent to the program's own window procedure, which fills the structure before the call
        // returns; so the limits in force are tested and not only the function that reckons them.
        SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        trackWidths = {info.ptMinTrackSize.x, info.ptMaxTrackSize.x};
        // A copy, since the app and its picture are gone when the test looks at it.
        picture = *app.Picture();
    }

    uint64_t framesRun = 0;
    int32_t presents = 0;
    int32_t lastPresents = -1;
    HWND windowAfter = nullptr;
    std::pair<LONG, LONG> clientSize, trackWidths;
    DWORD style = 0;
    std::wstring title;
    Surface picture;
};

}  // namespace

TEST_F(Win32AppTest, OpensTheWindowFromTheSettingsPresentsOnlyChangesAndSavesOnClose) {
    WriteGoodSheet();
    EXPECT_EQ(RunFrames(30), 0);
    EXPECT_EQ(framesRun, 30u);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(title, L"MORV ver.0.65");
    EXPECT_EQ(clientSize, std::make_pair(640L, 480L));
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    EXPECT_EQ(trackWidths, std::make_pair(Outer(320, 480).cx, Outer(640, 480).cx));
    EXPECT_EQ(windowAfter, nullptr);

    ASSERT_EQ(picture.Width, 320);
    // The last pixel of the picture must show the last pixel of a sheet cell: 5 * 16 + 15 = 95
    // across and 15 down, the sixth cell of the top row.
    EXPECT_EQ(picture.At(319, 239), TestSheet::KeyedColour(5 * Cell + 15, 15, Cell, Cell));

    const std::string saved = program.Read("Setting.ini");
    EXPECT_EQ(CountMatches(saved, R"(\[(System|Image|Game|KeyConfig)\]\r?\n)"), 4) << saved;
    // The pattern starts at a line break and so passes over the first line, which is a section's
    // heading. The folder began with a single key, so 25 means that the whole set was written.
    EXPECT_EQ(CountMatches(saved, R"(\n[A-Za-z]+=[^\r\n]*)"), 25) << saved;
    EXPECT_NE(saved.find("RunsBackground=1"), std::string::npos);
}

TEST_F(Win32AppTest, AnIdleEditorIsPresentedOnlyWhenItsPictureChanges) {
    WriteGoodSheet();
    Win32App app(GetModuleHandleW(nullptr), ShellServices{system, messages, clock});
    int32_t presented = 0;
    app.AfterFrame = [&](Win32App& running) {
        if (running.FramesRun() == 120) {
            // Read inside the callback, while the window and its presenter still exist.
            presented = running.Presentation()->PresentCount;
            PostMessageW(running.WindowHandle(), WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_GE(presented, 1);
    // Fewer than 30 presentations in 120 frames: the bound leaves room for real changes of the
    // picture but not for one in every few frames.
    EXPECT_LT(presented, 120 / 4) << "an unchanged picture must not be presented every frame";
}

TEST_F(Win32AppTest, ASheetThatCannotBeReadIsReportedWithItsPathAndTheSettingsAreSaved) {
    struct Case {
        const char* Name;
        std::string Content;  // empty: no file at all
    };
    const std::string whole = BmpBytes::Rgb24(TestSheet::MakeRawSheet(7, 22, Cell, Cell));
    const Case cases[] = {
        {"missing", ""},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"not a bitmap", "GIF89a, or so it says"},
        {"20000 x 20000", BmpBytes::HugeRunLength(20000, 20000)},
    };
    for (const Case& c : cases) {
        // Both files go before each case: a sheet left from the case before would hide a missing
        // one, and the settings found afterwards must be those of this run.
        std::filesystem::remove(program.Path / "Image/NuboDefault.bmp");
        std::filesystem::remove(program.Path / "Setting.ini");
        if (!c.Content.empty()) WriteSheet(c.Content);
        messages.Shown.clear();
        EXPECT_EQ(RunFrames(1), 0) << c.Name;
        // No frame runs, so the callback never posts its WM_CLOSE; Run has to end by itself, and
        // with code 0 although the sheet failed.
        EXPECT_EQ(framesRun, 0u) << c.Name;
        EXPECT_EQ(windowAfter, nullptr) << c.Name;
        EXPECT_EQ(messages.Shown, std::vector<std::string>{"Image\\NuboDefault.bmp の読み込みに失敗しました"})
            << c.Name;
        EXPECT_EQ(CountMatches(program.Read("Setting.ini"), R"(\n[A-Za-z]+=[^\r\n]*)"), 25) << c.Name;
    }
}

TEST_F(Win32AppTest, ASheetTooSmallForTheSpritesRunsWithThoseThatFit) {
    // A sound bitmap of one pixel. Unlike the unreadable sheets above, it is no error: the program
    // runs and shows no message.
    WriteSheet(BmpBytes::Rgb24(Surface(1, 1, Rgb(9, 9, 9))));
    EXPECT_EQ(RunFrames(5), 0);
    EXPECT_EQ(framesRun, 5u);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(Win32AppTest, AnErrorOutOfAFrameIsReportedAndDestroysTheWindowWithTheSettingsSaved) {
    WriteGoodSheet();
    Win32App app(GetModuleHandleW(nullptr), ShellServices{system, messages, clock});
    // The callback comes after the frame has been counted, so FramesRun is 1 although the error
    // ends the run there.
    app.AfterFrame = [](Win32App&) { throw std::bad_alloc(); };
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(app.FramesRun(), 1u) << "the loop is not resumed";
    EXPECT_EQ(messages.Shown,
              std::vector<std::string>{"メモリの割り当てに失敗しました。メモリ不足の可能性があります。"});
    EXPECT_EQ(app.WindowHandle(), nullptr);
    EXPECT_EQ(CountMatches(program.Read("Setting.ini"), R"(\n[A-Za-z]+=[^\r\n]*)"), 25);

    // Nothing of that run is left in the thread's queue to end the next one.
    messages.Shown.clear();
    // Both runs share this thread's message queue; a WM_QUIT left in it would stop this loop short
    // of its 3 frames.
    EXPECT_EQ(RunFrames(3), 0);
    EXPECT_EQ(framesRun, 3u);
}

TEST_F(Win32AppTest, AFolderNamedOutsideAsciiHoldsTheSheetAndTheSettings) {
    // The program's folder as the system reports it, in UTF-8.
    const std::filesystem::path folder = program.Path / FilePath("ゲーム 名前 Spiele € Jeux vidéo");
    std::filesystem::create_directories(folder / "Image");
    std::filesystem::copy_file(program.Path / "Setting.ini", folder / "Setting.ini");
    // The stream is a temporary, closed at the end of the statement, so the sheet is complete on
    // disk before the program reads it.
    std::ofstream(folder / "Image" / "NuboDefault.bmp", std::ios::binary)
        << BmpBytes::Rgb24(TestSheet::MakeRawSheet(7, 22, SheetCell, SheetCell));
    // The name mixes kana, the euro sign and an accented letter, which neither code page 932 nor
    // 1252 holds together; it survives only if each step keeps to Unicode.
    system.Folder = FileName(folder) + "\\";
    EXPECT_EQ(RunFrames(3), 0);
    EXPECT_EQ(framesRun, 3u);
    // The streamed part is evaluated only when the check fails, that is, when there is a first
    // message to show.
    EXPECT_TRUE(messages.Shown.empty()) << messages.Shown.front();
    std::ifstream in(folder / "Setting.ini", std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(CountMatches(saved, R"(\n[A-Za-z]+=[^\r\n]*)"), 25) << saved;
}

TEST_F(Win32AppTest, AFailedSaveIsShownOnceWithThePathAndTheReason) {
    WriteGoodSheet();
    const std::filesystem::path file = program.Path / "Setting.ini";
    // The read-only attribute lets the program read its settings at the start but makes the save
    // at the end fail.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(RunFrames(3), 0);
    // Undone before the first ASSERT, which could leave the test early: Windows does not delete a
    // read-only file, and the folder has to be cleared away.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(messages.Shown.size(), 1u);
    const std::string& shown = messages.Shown.front();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the fixed text and a line break.
    EXPECT_EQ(shown.rfind(std::string(SettingsSaveFailedText) + "\n", 0), 0u) << shown;
    EXPECT_NE(shown.find(FileName(file)), std::string::npos) << shown;
    EXPECT_EQ(program.Read("Setting.ini"), "[System]\nRunsBackground=1\n") << "the file is as it was";
}

// The second argument is the character that came with the command, 0 for none. It alone tells
// Alt+Space, which must still open the window's menu, from Alt with a letter.
TEST(Win32Window, KeyboardMenuCommandsAreTheOnesOfAloneAltF10AndAltWithALetter) {
    EXPECT_TRUE(IsKeyboardMenuCommand(SC_KEYMENU, 0)) << "Alt or F10 alone";
    EXPECT_TRUE(IsKeyboardMenuCommand(SC_KEYMENU, 'x')) << "Alt and a letter";
    EXPECT_TRUE(IsKeyboardMenuCommand(SC_KEYMENU | 0x3, 0)) << "the low four bits are the system's";
    EXPECT_FALSE(IsKeyboardMenuCommand(SC_KEYMENU, ' ')) << "Alt+Space asks for the window's menu";
    EXPECT_FALSE(IsKeyboardMenuCommand(SC_CLOSE, 0)) << "Alt+F4";
    EXPECT_FALSE(IsKeyboardMenuCommand(SC_MOUSEMENU, 0));
}

TEST_F(Win32AppTest, AStrokeHasTheMouseFromItsPressToItsReleaseAndAltLeavesTheFramesRunning) {
    WriteGoodSheet();
    Win32App app(GetModuleHandleW(nullptr), ShellServices{system, messages, clock});
    std::vector<HWND> captures;
    // Starts at -1 so that the 0 found at the end can only be the window's answer.
    LRESULT menu = -1;
    app.AfterFrame = [&](Win32App& running) {
        HWND window = running.WindowHandle();
        const LPARAM at = MAKELPARAM(20, 30);
        switch (running.FramesRun()) {
            case 2:
                // SendMessage returns after the window has handled the press, so GetCapture on the
                // next line already sees its effect.
                SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
                captures.push_back(GetCapture());
                SendMessageW(window, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at);
                // The flags name the buttons still down after the event. MK_RBUTTON is left here,
                // so the capture must stay; the next release carries 0 and ends it.
                SendMessageW(window, WM_LBUTTONUP, MK_RBUTTON, at);
                captures.push_back(GetCapture());  // the right button is still down
                SendMessageW(window, WM_RBUTTONUP, 0, at);
                captures.push_back(GetCapture());
                break;
            case 3:
                // On Windows this call would not return before the menu loop ended (Wine has
                // no such loop for a window without a menu bar, so there it shows only that
                // the command is answered and the frames go on).
                menu = SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
                break;
            case 10: PostMessageW(window, WM_CLOSE, 0, 0); break;
            default: break;
        }
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.FramesRun(), 10u) << "the frames went on";
    EXPECT_EQ(menu, 0);
    ASSERT_EQ(captures.size(), 3u);
    EXPECT_NE(captures[0], nullptr);
    EXPECT_EQ(captures[1], captures[0]);
    EXPECT_EQ(captures[2], nullptr) << "released with the last button";
}

// A monitor of 150 % scaling (144 DPI): the frame takes its size there, the client area stays
// 640 x 480 of the screen's pixels (Scale counts them), and the window goes where the system
// suggests. Wine shows no monitor of another DPI, so the message is sent as Windows sends it.
TEST_F(Win32AppTest, AMonitorOfAnotherScalingKeepsTheClientAreaInTheScreensPixels) {
    WriteGoodSheet();
    Win32App app(GetModuleHandleW(nullptr), ShellServices{system, messages, clock});
    RECT after{};
    MINMAXINFO info{};
    app.AfterFrame = [&](Win32App& running) {
        if (running.FramesRun() != 2) return;
        HWND window = running.WindowHandle();
        // Only the position is to be taken from this rectangle. Its size of 960 x 720 is 1.5 times
        // the client area, which must stay at 640 x 480.
        RECT suggested{50, 60, 50 + 960, 60 + 720};  // the system's guess: everything 1.5 times
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        GetWindowRect(window, &after);
        // Asked again after the change: the limits must have been reckoned anew, or the next
        // sizing would hold the window to the old frame.
        SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        PostMessageW(window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(app.Run(), 0);
    const OuterLimits limits = WindowLimits(6, Cell, 320, 240, 2, 144);
    // With an empty client area the outer size is the frame alone, here at 144 DPI, so it can be
    // added to any client size below.
    const SIZE frame = OuterSize(0, 0, 144);
    EXPECT_EQ(limits.Width, 640 + frame.cx);
    EXPECT_EQ(limits.Height, 480 + frame.cy);
    EXPECT_EQ(after.left, 50);
    EXPECT_EQ(after.top, 60);
    EXPECT_EQ(after.right - after.left, limits.Width);
    EXPECT_EQ(after.bottom - after.top, limits.Height);
    EXPECT_EQ(info.ptMaxTrackSize.x, limits.MaxWidth) << "the limits are those of the new DPI";
    EXPECT_EQ(info.ptMinTrackSize.x, limits.MinWidth);

    // A window the user had narrowed keeps its client width.
    const RECT narrowed = DpiChangedRect(limits, RECT{0, 0, 1, 1}, 400, 144);
    // The suggested rectangle is 1 x 1 at (0, 0), so the right edge is the width itself: the 400
    // client pixels that the window had, plus the new frame.
    EXPECT_EQ(narrowed.right, 400 + frame.cx);
}

#ifdef MORV_PROGRAM
// What the system reads from the programs' resources: the manifest's DPI awareness, and one
// version in both programs.
namespace {

// Returns the raw bytes of a resource, or an empty string when the program, the resource or its
// data cannot be had.
std::string ResourceText(const wchar_t* program, const wchar_t* type, int id) {
    // Loaded as data only: none of the program's code runs and its imports are not resolved.
    HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return {};
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type)) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            // A resource has no closing zero, so its length comes from SizeofResource. The bytes
            // are copied because the pointer is good only until FreeLibrary.
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

std::wstring VersionValue(const wchar_t* program, const wchar_t* name) {
    const DWORD size = GetFileVersionInfoSizeW(program, nullptr);
    if (size == 0) return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(program, 0, size, data.data())) return {};
    void* value = nullptr;
    UINT length = 0;
    // The block is named by four hex digits of the language and four of the code page. It must
    // match the programs' resource, or the query fails and the result is empty.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return {};
    // The pointer leads into data, so the string has to be copied out before the buffer goes.
    return static_cast<const wchar_t*>(value);
}

}  // namespace

TEST(Win32Resources, TheManifestAsksForEachMonitorsDpi) {
    // Type 24 is RT_MANIFEST, and number 1 is where Windows looks for the manifest of a program.
    const std::string manifest = ResourceText(FilePath(MORV_PROGRAM).c_str(), MAKEINTRESOURCEW(24), 1);
    ASSERT_FALSE(manifest.empty()) << "no manifest in " << MORV_PROGRAM;
    EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
    // The older element, for versions of Windows that do not know dpiAwareness; those that know it
    // go by the other one.
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
}

TEST(Win32Resources, BothProgramsCarryTheProjectsVersion) {
    for (const char* program : {MORV_PROGRAM, MORV_CLI_PROGRAM}) {
        // A copy of the path: the one made by FilePath is gone after this statement, and the
        // pointers passed below must outlive it.
        const std::wstring path = FilePath(program).native();
        // The empty wide literal joins with the version's literal and makes the whole of it wide.
        EXPECT_EQ(VersionValue(path.c_str(), L"FileVersion"), L"" MORV_VERSION) << program;
        EXPECT_EQ(VersionValue(path.c_str(), L"ProductVersion"), L"" MORV_VERSION) << program;
        EXPECT_EQ(VersionValue(path.c_str(), L"ProductName"), L"MORV") << program;
    }
    EXPECT_EQ(VersionValue(FilePath(MORV_CLI_PROGRAM).c_str(), L"OriginalFilename"), L"morv-cli.exe");
}
#endif
