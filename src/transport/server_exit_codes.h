// How a server start that never reached its message loop ended: the exit
// code of CareDepot.exe, which the programs that start it can put in words.
#pragma once

namespace care {

constexpr int kExitClassFailed = 2;   // the window class could not be registered
constexpr int kExitWindowFailed = 3;  // the window could not be created
constexpr int kExitNoSettings = 4;    // no root key, LocalRoot or DataBaseFile
constexpr int kExitCataloguePathTooLong = 5;
constexpr int kExitCatalogueUnreadable = 6;  // missing, or cannot be opened or mapped
constexpr int kExitCatalogueMalformed = 7;
constexpr int kExitAlreadyRunning = 8;  // another server runs for this user

}  // namespace care
