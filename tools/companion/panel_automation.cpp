#include "companion/panel_automation.h"

#include <windows.h>

#include <iostream>
#include <string>

#include "companion/server_link.h"

namespace care {

namespace {

// A panel of the server: a window that the server's window owns, with the
// panel's caption.
struct PanelSearch {
    HWND server;
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchPanel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<PanelSearch*>(data);
    char caption[64] = {};
    ::GetWindowTextA(window, caption, sizeof(caption));
    if (::GetWindow(window, GW_OWNER) == search->server && std::string(caption) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int PressPanelButton(PanelId panel, int control)
{
    HWND server = nullptr;
    if (const int found = FindServer(&server); found != kExitOk) {
        return found;
    }
    PanelSearch search{server, kPanelCaptions[panel], nullptr};
    ::EnumWindows(MatchPanel, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return ReportError(kExitFailure, std::string("the ") + search.caption + " panel is not open");
    }
    const HWND button = ::GetDlgItem(search.found, control);
    if (button == nullptr) {
        return ReportError(kExitFailure,
                           std::string("the ") + search.caption + " panel has no control " + std::to_string(control));
    }
    // Posted: the button clicks itself on the server's thread, as under the mouse.
    ::PostMessageA(button, BM_CLICK, 0, 0);
    std::cout << "pressed " << control << " on the " << search.caption << " panel\n";
    return kExitOk;
}

}  // namespace care
