// The server's single-instance mutex: one server per user and settings root.
// Whoever holds it may write the pet's lasting state; an import holds it too,
// so that no server can start and overwrite what it writes.
#pragma once

#include <string>

#include "base/handles.h"

namespace care {

// "Local\CareDepotServer:" followed by the root key's path below
// HKEY_CURRENT_USER, backslashes as slashes (a backslash would name a
// namespace). Local is the user's session.
std::string ServerMutexName(const char* rootPath);

// Creates and owns the mutex; empty when it already exists (a server or an
// import holds it) or cannot be created. Held until the handle closes.
KernelHandle ClaimServerMutex(const char* rootPath);

// Whether some process holds the mutex now, without claiming it.
bool ServerMutexHeld(const char* rootPath);

}  // namespace care
