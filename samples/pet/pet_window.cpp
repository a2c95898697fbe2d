// The pet's window: borderless and always on top, showing the expression for
// the lowest shown statistic; dragged with the left button, a menu on the
// right button or the menu key, the Statistics panel on a double-click.
#include <windows.h>
#include <windowsx.h>

#include "base/handles.h"
#include "care_depot/client.h"
#include "pet_pictures.h"
#include "pet_position.h"
#include "pet_server.h"
#include "sample_pet.h"

namespace pet {

namespace {

using MenuHandle = care::UniqueHandle<care::NullableTraits<HMENU, ::DestroyMenu>>;
using RegionHandle = care::UniqueHandle<care::NullableTraits<HRGN, ::DeleteObject>>;

// Posted to itself from inside PetUpdateShare: the server waits while the
// notification runs, so the statistics are read afterwards.
constexpr UINT kRefreshMessage = WM_APP + 1;
// The slow timer: the statistics change with time too, and a server that
// closed and came back needs the pet named again.
constexpr UINT_PTR kSlowTimer = 1;
constexpr UINT kSlowTimerMs = 5000;
// Each request waits at most this long, so a stuck server never freezes the pet for long.
constexpr uint32_t kRequestTimeoutMs = 2000;

struct MenuItem {
    PetCommand command;
    const char* text;
    cd_result (*invoke)();
};

// The menu, top to bottom; Use and Quit follow a separator.
constexpr MenuItem kPanelItems[] = {
    {kCommandStats, "&Statistics", cd_invoke_stats},       {kCommandShop, "S&hop", cd_invoke_shop},
    {kCommandOwnedItems, "&Owned Items", cd_invoke_use},   {kCommandInfoBook, "&Info Book", cd_invoke_info},
    {kCommandPhotoAlbum, "&Photo Album", cd_invoke_photo}, {kCommandCredits, "&Credits", cd_invoke_credits},
};

struct PetWindow {
    PetPictures pictures;
    ServerLink server;
    StartOptions options;
    UINT updateShare = 0;
    int32_t lastObject = -1;
    int32_t notices = 0;
    bool dragging = false;
    POINT grab{};  // the cursor's offset from the window's corner
    bool moved = false;
};

PetWindow gPet;

void SetExpression(HWND window, int expression)
{
    if (::GetWindowLongPtrA(window, GWLP_USERDATA) != expression) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, expression);
        ::InvalidateRect(window, nullptr, FALSE);
    }
}

void Refresh(HWND window)
{
    gPet.server.Register(window);
    int32_t stats[CD_STAT_COUNT];
    if (cd_stats_get(stats) == CD_OK) {
        SetExpression(window, ExpressionIndex(stats));
    }
}

void HearUpdate(HWND window, LPARAM object)
{
    const auto number = static_cast<int32_t>(object);
    if (number >= 0) {
        gPet.lastObject = number;
        ::SetPropA(window, kObjectProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(number) + 1));
    }
    ++gPet.notices;
    ::SetPropA(window, kNoticesProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(gPet.notices)));
    ::PostMessageA(window, kRefreshMessage, 0, 0);
}

void RunCommand(HWND window, int command)
{
    for (const MenuItem& item : kPanelItems) {
        if (item.command == command) {
            // A server that went away comes back for a panel, as the Start menu's entries do.
            if (item.invoke() == CD_NO_SERVER && StartServer(gPet.options)) {
                gPet.server.Register(window);
                item.invoke();
            }
            return;
        }
    }
    if (command == kCommandUse && gPet.lastObject >= 0) {
        cd_use_object(gPet.lastObject);
    } else if (command == kCommandQuit) {
        ::DestroyWindow(window);
    }
}

// At the cursor for a click, at the pet's corner from the keyboard.
void ShowMenu(HWND window, POINT at)
{
    MenuHandle menu(::CreatePopupMenu());
    if (!menu) {
        return;
    }
    for (const MenuItem& item : kPanelItems) {
        ::AppendMenuA(menu.Get(), MF_STRING, item.command, item.text);
    }
    ::AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu.Get(), MF_STRING | (gPet.lastObject >= 0 ? 0u : MF_GRAYED), kCommandUse, "&Use");
    ::AppendMenuA(menu.Get(), MF_STRING, kCommandQuit, "&Quit");
    if (at.x == -1 && at.y == -1) {
        RECT place{};
        ::GetWindowRect(window, &place);
        at = {place.left + 8, place.top + 8};
    }
    ::SetForegroundWindow(window);  // so the menu closes when the user clicks elsewhere
    const int command = ::TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    ::PostMessageA(window, WM_NULL, 0, 0);
    if (command != 0) {
        RunCommand(window, command);
    }
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(window, &paint);
    if (dc != nullptr) {
        RECT client{};
        ::GetClientRect(window, &client);
        gPet.pictures.Draw(dc, static_cast<int>(::GetWindowLongPtrA(window, GWLP_USERDATA)),
                           {client.right, client.bottom});
    }
    ::EndPaint(window, &paint);
}

void Drag(HWND window, LPARAM at)
{
    POINT cursor{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ::ClientToScreen(window, &cursor);
    ::SetWindowPos(window, nullptr, cursor.x - gPet.grab.x, cursor.y - gPet.grab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    gPet.moved = true;
}

void EndDrag(HWND window)
{
    gPet.dragging = false;
    if (gPet.moved) {
        gPet.moved = false;
        RECT place{};
        ::GetWindowRect(window, &place);
        WritePetPosition({place.left, place.top});
    }
}

LRESULT CALLBACK PetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == gPet.updateShare && gPet.updateShare != 0) {
        HearUpdate(window, lParam);
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        ::SetWindowLongPtrA(window, GWLP_USERDATA, kExpressionCount / 2);
        ::SetTimer(window, kSlowTimer, kSlowTimerMs, nullptr);
        ::PostMessageA(window, kRefreshMessage, 0, 0);
        return 0;
    case kRefreshMessage:
    case WM_TIMER:
        Refresh(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the picture covers the whole window
    case WM_QUERYNEWPALETTE:
        RealizePetPalette(window, gPet.pictures.Palette(), true);
        return TRUE;
    case WM_ACTIVATE:
        RealizePetPalette(window, gPet.pictures.Palette(), LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) != window) {
            RealizePetPalette(window, gPet.pictures.Palette(), false);
        }
        return 0;
    case WM_LBUTTONDOWN:
        gPet.dragging = true;
        gPet.moved = false;
        gPet.grab = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::SetCapture(window);
        return 0;
    case WM_MOUSEMOVE:
        if (gPet.dragging) {
            Drag(window, lParam);
        }
        return 0;
    case WM_LBUTTONUP:
        if (gPet.dragging) {
            ::ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (gPet.dragging) {
            EndDrag(window);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        RunCommand(window, kCommandStats);
        return 0;
    case WM_CONTEXTMENU:
        ShowMenu(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The menu key and Shift+F10, whether or not the system turns them into WM_CONTEXTMENU.
        if (wParam == VK_APPS || (wParam == VK_F10 && ::GetKeyState(VK_SHIFT) < 0)) {
            ShowMenu(window, {-1, -1});
            return 0;
        }
        break;
    case WM_COMMAND:
        RunCommand(window, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        ::KillTimer(window, kSlowTimer);
        ::RemovePropA(window, kObjectProperty);
        ::RemovePropA(window, kNoticesProperty);
        // Not named away: another pet may be the pet window by now, and the
        // server skips a window that is gone.
        ::PostQuitMessage(kExitNormal);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Another copy's window comes to the front, and the user is told.
int SayAlreadyRunning()
{
    const HWND other = ::FindWindowA(kPetClassName, nullptr);
    if (other != nullptr) {
        ::SetForegroundWindow(other);
    }
    ::MessageBoxA(nullptr, "Sample Pet is already running.", kPetCaption, MB_OK | MB_ICONINFORMATION);
    return kExitAlreadyRunning;
}

SIZE PetSize()
{
    const care::WindowDc screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    const int side = ::MulDiv(kPictureSide, dpi > 0 ? dpi : 96, 96);
    return {side, side};
}

}  // namespace

int RunSamplePet(HINSTANCE instance, const StartOptions& options)
{
    const care::KernelHandle mutex(::CreateMutexA(nullptr, FALSE, kPetMutexName));
    if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        return SayAlreadyRunning();
    }
    gPet.options = options;
    gPet.updateShare = cd_update_share_message();
    cd_set_timeout(kRequestTimeoutMs);
    if (!gPet.pictures.Load(instance)) {
        return kExitNoWindow;
    }
    if (cd_find_server(nullptr) == CD_NO_SERVER) {
        StartServer(options);
    }

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PetWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_HAND);
    windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = kPetClassName;
    if (::RegisterClassExA(&windowClass) == 0) {
        return kExitNoWindow;
    }
    const SIZE size = PetSize();
    const POINT place = ReadPetPosition(size);
    // A tool window: no taskbar button for a pet that lives on the desktop.
    const HWND window = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPetClassName, kPetCaption, WS_POPUP,
                                          place.x, place.y, size.cx, size.cy, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return kExitNoWindow;
    }
    RegionHandle shape(::CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, size.cx / 4, size.cy / 4));
    if (shape && ::SetWindowRgn(window, shape.Get(), FALSE) != 0) {
        shape.Release();  // the window owns it now
    }
    ::ShowWindow(window, SW_SHOWNORMAL);
    // Realised at once, as the panels do: the system need not ask.
    RealizePetPalette(window, gPet.pictures.Palette(), ::GetForegroundWindow() == window);
    ::UpdateWindow(window);

    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace pet
