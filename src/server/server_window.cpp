#include "server/server_window.h"

#include "backup/daily_backup.h"
#include "base/handles.h"
#include "catalogue/object_database.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/system_font.h"
#include "server/request_dispatch.h"
#include "server/state_events.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/request_messages.h"
#include "transport/server_exit_codes.h"
#include "transport/server_mutex.h"

namespace care {

namespace {

// Changes are saved this long after the first of them, so a burst of
// requests costs one save and a crash loses at most this much.
constexpr UINT kSaveDelayMilliseconds = 2000;
constexpr UINT_PTR kSaveTimer = 1;
// Posted to itself once the window exists, so the day's snapshot is taken
// once the first request can already be answered.
constexpr UINT kDailyBackupMessage = WM_APP + 1;

struct Server {
    HWND window = nullptr;  // set once created: changes are saved from then on
    // Set when creation was refused: nothing was loaded that may be saved,
    // and saving would erase the stored owned counts.
    bool startupFailed = false;
    int exitCode = kExitWindowFailed;  // for a refused creation
    bool saveScheduled = false;
};

Server gServer;

int ExitCodeFor(CatalogueLoad failure)
{
    switch (failure) {
    case CatalogueLoad::kNoSettings:
        return kExitNoSettings;
    case CatalogueLoad::kPathTooLong:
        return kExitCataloguePathTooLong;
    case CatalogueLoad::kUnreadable:
        return kExitCatalogueUnreadable;
    case CatalogueLoad::kMalformed:
        return kExitCatalogueMalformed;
    default:
        return kExitWindowFailed;
    }
}

LRESULT OnCreate()
{
    const bool loaded = LoadObjectDatabase();
    // Loaded either way, so a new pet's defaults are written even when the
    // catalogue is missing.
    LoadPetState();
    if (!loaded) {
        gServer.startupFailed = true;
        gServer.exitCode = ExitCodeFor(LastCatalogueLoad());
        return -1;
    }
    return 0;
}

// Every change arms one timer; the save runs from the message loop, never
// inside a request.
void ScheduleSave()
{
    if (gServer.window != nullptr && !gServer.saveScheduled &&
        ::SetTimer(gServer.window, kSaveTimer, kSaveDelayMilliseconds, nullptr) != 0) {
        gServer.saveScheduled = true;
    }
}

// Nothing is written after a refused start or PetTidyRegistry.
bool MayWritePet() { return !gServer.startupFailed && !CurrentPetState().saveSuppressed; }

// The day's backup is started at start-up and, for a server that runs on,
// at the first save after midnight (or at the next save after a failed
// write).
void OnSaveTimer(HWND window)
{
    ::KillTimer(window, kSaveTimer);
    gServer.saveScheduled = false;
    if (MayWritePet()) {
        SaveLastingState();
        StartDailyBackup();
    }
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
    if (MayWritePet()) {
        SavePetState();
    }
    // The backup's file work ends whole before the process does, even when
    // the system ends it as soon as WM_ENDSESSION returns.
    FinishDailyBackup();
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
    case kDailyBackupMessage:
        if (MayWritePet()) {
            StartDailyBackup();
        }
        return 0;
    case WM_TIMER:
        if (wParam == kSaveTimer) {
            OnSaveTimer(window);
            return 0;
        }
        break;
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
    const KernelHandle oneServer = ClaimServerMutex(SettingsRootPath());
    if (!oneServer) {
        return kExitAlreadyRunning;
    }
    if (!RegisterServerClass(instance)) {
        return kExitClassFailed;
    }
    RegisterRequestMessages();
    ConnectPetStateToPanels(ScheduleSave);
    const HWND window =
        ::CreateWindowExA(0, kServerClassName, kServerWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return gServer.exitCode;
    }
    gServer.window = window;
    SetPanelOwner(instance, window);
    ::ShowWindow(window, showCommand);
    MeasureSystemFontAscent(window);
    ::PostMessageA(window, kDailyBackupMessage, 0, 0);
    return RunMessageLoop();
}

}  // namespace care
