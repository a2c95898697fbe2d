#include "server/server_window.h"

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/system_font.h"
#include "server/request_dispatch.h"
#include "server/state_events.h"
#include "state/pet_state.h"
#include "transport/request_messages.h"

namespace care {

namespace {

struct Server {
    // Set when creation was refused: nothing was loaded that may be saved,
    // and saving would erase the stored owned counts.
    bool startupFailed = false;
};

Server gServer;

LRESULT OnCreate()
{
    const int loaded = LoadObjectDatabase();
    // Loaded either way, so a new pet's defaults are written even when the
    // catalogue is missing.
    LoadPetState();
    if (loaded == 0) {
        gServer.startupFailed = true;
        return -1;
    }
    return 0;
}

void CloseServer(HWND window)
{
    for (PanelId panel : kClosingOrder) {
        ClosePanel(panel);
    }
    ::DestroyWindow(window);
}

void OnDestroy()
{
    if (!gServer.startupFailed && !CurrentPetState().saveSuppressed) {
        SavePetState();
    }
    ReleaseObjectDatabase();
    ::PostQuitMessage(0);
}

void PassOnToPanels(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (PanelId panel : kPassingOnOrder) {
        PostToPanel(panel, message, wParam, lParam);
    }
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int request = FindRequest(message);
    if (request >= 0 && request != kPetUpdateShare) {
        return DispatchRequest(static_cast<RequestId>(request), lParam);
    }
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_CLOSE:
        CloseServer(window);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The system may end the process as soon as this returns, so the
        // orderly close, and with it the saving, happens here.
        if (wParam != FALSE && ::IsWindow(window)) {
            CloseServer(window);
        }
        return 0;
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        PassOnToPanels(message, wParam, lParam);
        break;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterServerClass(HINSTANCE instance)
{
    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = ServerWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kServerClassName;
    return ::RegisterClassA(&windowClass) != 0;
}

int RunMessageLoop()
{
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        DeliverQueuedMessage(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int RunServer(HINSTANCE instance, int showCommand)
{
    if (!RegisterServerClass(instance)) {
        return kExitClassFailed;
    }
    RegisterRequestMessages();
    ConnectPetStateToPanels();
    const HWND window = ::CreateWindowExA(0, kServerClassName, kServerWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                                          nullptr);
    if (window == nullptr) {
        return kExitWindowFailed;
    }
    SetPanelOwner(instance, window);
    ::ShowWindow(window, showCommand);
    MeasureSystemFontAscent(window);
    return RunMessageLoop();
}

}  // namespace care
