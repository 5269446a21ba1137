#include "shell/win32/Win32App.h"

#include <mmsystem.h>

#include <string>

#include "config/Settings.h"
#include "platform/Platform.h"
#include "shell/ErrorText.h"
#include "shell/InputState.h"
#include "shell/Screen.h"
#include "shell/win32/Win32KeySource.h"
#include "shell/win32/Win32Presenter.h"

Win32App::Win32App(HINSTANCE instance, const ShellServices& services) : Instance(instance), Core(services) {
    // A window program's standard error is seen by nobody on Windows.
    Core.ShowsSaveErrors = true;
}

Win32App::~Win32App() {
    // Frees what an interrupted run left, without saving: only closing the window saves.
    Core.Config.reset();
    if (Window != nullptr) DestroyWindow(Window);
    Release();
    DropQuitMessage();
    UnregisterClassW(WindowClassName, Instance);
}

int Win32App::Run() {
    Core.LoadConfig();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = Instance;
    windowClass.hIcon = LoadIconW(Instance, L"RES_ICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = WindowClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 1;

    const Settings& config = *Core.Config;
    Limits = WindowLimits(config.FieldWidth, config.CellWidth, config.ScreenWidth, config.ScreenHeight,
                          config.Scale);
    const HWND created =
        CreateWindowExW(0, WindowClassName, WindowTitle().c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        Limits.Width, Limits.Height, nullptr, nullptr, Instance, this);
    if (created == nullptr) {
        // An exception out of WM_CREATE failed the creation, and its WM_DESTROY has saved the
        // settings; otherwise the system refused the window.
        const std::exception_ptr error = Pending;
        Pending = nullptr;
        Core.Services.Messages.ShowError(error != nullptr ? ErrorText(error) : WindowCreationFailedText);
        Release();
        DropQuitMessage();
        return 1;
    }
    // The size was reckoned with the system's DPI; the window's monitor may have another.
    const uint32_t dpi = WindowDpi(created);
    if (dpi != 0 && Core.Config != nullptr) {
        const OuterLimits forMonitor = WindowLimits(config.FieldWidth, config.CellWidth, config.ScreenWidth,
                                                    config.ScreenHeight, config.Scale, dpi);
        if (forMonitor.Width != Limits.Width || forMonitor.Height != Limits.Height) {
            Limits = forMonitor;
            SetWindowPos(created, nullptr, 0, 0, Limits.Width, Limits.Height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The sheet failed: reported and saved already. The quit message that the destruction
    // posts ends the loop before any frame runs.
    if (Core.Display == nullptr) {
        DestroyWindow(Window);
    } else {
        ShowWindow(Window, SW_SHOW);
    }
    FrameLoop loop(Core.Services.Clock, *this, Core.Config != nullptr && Core.Config->RunsBackground);
    const int code = loop.Run(Core.Services.Messages);
    DropQuitMessage();
    return code;
}

void Win32App::Create() {
    if (!Core.CreateScreen(Core.ProgramFolder())) return;
    const Settings& config = *Core.Config;
    Presenter = std::make_unique<Win32Presenter>(Window, config.ScreenWidth, config.ScreenHeight);
    Keys = std::make_unique<Win32KeySource>(Window);
    Clipboard.SetOwner(Window);
    Core.CreateGame(Clipboard);
}

void Win32App::Release() {
    if (Released) return;
    Released = true;
    if (PeriodSet) timeEndPeriod(1);
    PeriodSet = false;
    Core.Release();
    Presenter.reset();
    Keys.reset();
    Clipboard.SetOwner(nullptr);
}

void Win32App::DropQuitMessage() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

FrameWindow::Message Win32App::TakeMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return Message::None;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        Destroy();  // a quit from elsewhere still saves and frees
        return Message::Quit;
    }
    // Key messages are not translated: keys are read as state, no character is wanted.
    DispatchMessageW(&message);
    if (Pending != nullptr) {
        const std::exception_ptr error = Pending;
        Pending = nullptr;
        std::rethrow_exception(error);
    }
    return Message::Handled;
}

bool Win32App::InFront() {
    return Window != nullptr && GetForegroundWindow() == Window;
}

void Win32App::RunFrame(bool drawn, bool inFront) {
    Core.Input->Sample(inFront, *Core.Config, *Keys);
    Core.Display->BeginFrame(drawn, Core.Game.get());
    Presenter->Present(*Core.BackBuffer, Core.Display->Scale, false);
    ++Frames;
    if (AfterFrame) AfterFrame(*this);
}

void Win32App::Destroy() {
    if (Window != nullptr) DestroyWindow(Window);  // its WM_DESTROY releases everything
    Release();
}

LRESULT CALLBACK Win32App::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32App* app = nullptr;
    if (message == WM_NCCREATE) {
        app = static_cast<Win32App*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
    } else {
        app = reinterpret_cast<Win32App*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // No exception may cross the system's frames: it is kept and thrown again once the
    // dispatch has returned, where the frame loop reports it.
    try {
        return app->HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        if (app->Pending == nullptr) app->Pending = std::current_exception();
        if (message == WM_CREATE) return -1;  // the creation fails, the window is destroyed
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Win32App::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            Window = window;
            PeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
            Create();
            break;
        case WM_DESTROY:
            Release();
            PostQuitMessage(0);
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            Window = nullptr;
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr && Presenter != nullptr) Presenter->Paint(dc);
            EndPaint(window, &paint);
            break;
        }
        case WM_GETMINMAXINFO: ApplyLimits(Limits, *reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
        // A stroke pressed in the window ends where it is released, inside the window or not:
        // the release comes to this window, and the button's state with it.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: SetCapture(window); break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == 0 && GetCapture() == window) ReleaseCapture();
            break;
        // Alt or F10 alone would enter the system's menu loop, in which no frame runs; the
        // keys are the game's. Alt+F4 is SC_CLOSE and closes as ever.
        case WM_SYSCOMMAND:
            if (IsKeyboardMenuCommand(wParam, lParam)) return 0;
            break;
        case WM_DPICHANGED:
            if (Core.Config != nullptr) {
                const Settings& config = *Core.Config;
                const uint32_t dpi = LOWORD(wParam);
                Limits = WindowLimits(config.FieldWidth, config.CellWidth, config.ScreenWidth, config.ScreenHeight,
                                      config.Scale, dpi);
                RECT client{};
                GetClientRect(window, &client);
                const RECT target =
                    DpiChangedRect(Limits, *reinterpret_cast<const RECT*>(lParam), client.right, dpi);
                SetWindowPos(window, nullptr, target.left, target.top, target.right - target.left,
                             target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case WM_SIZING: {
            RECT current;
            if (GetWindowRect(window, &current))
                ConstrainSizing(Limits, current, *reinterpret_cast<RECT*>(lParam));
            break;
        }
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
