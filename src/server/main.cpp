// CareDepot.exe: the background server. It takes no command-line options;
// everything it needs is in the registry.
#include <windows.h>

#include "server/server_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    return care::RunServer(instance, showCommand);
}
