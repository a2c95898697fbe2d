#include "transport/server_mutex.h"

#include <windows.h>

namespace care {

std::string ServerMutexName(const char* rootPath)
{
    std::string name = "Local\\CareDepotServer:";
    for (const char* c = rootPath; *c != '\0'; ++c) {
        name.push_back(*c == '\\' ? '/' : *c);
    }
    return name;
}

KernelHandle ClaimServerMutex(const char* rootPath)
{
    KernelHandle mutex(::CreateMutexA(nullptr, TRUE, ServerMutexName(rootPath).c_str()));
    if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        return {};
    }
    return mutex;
}

bool ServerMutexHeld(const char* rootPath)
{
    // The named object lives exactly as long as a holder keeps a handle to it.
    KernelHandle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, ServerMutexName(rootPath).c_str()));
    return static_cast<bool>(mutex) || ::GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace care
