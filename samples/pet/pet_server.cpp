/*
 * Launches the starter from this executable's own folder, and names the pet window to the server
 * once per server window, remembering the last handle so that repeated calls stay cheap.
 */
#include "pet_server.h"

#include <string>

#include "base/handles.h"
#include "care_depot/client.h"

namespace pet {

namespace {

constexpr DWORD kStarterWaitMs = 30000;

std::string OwnFolder()
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    // A length equal to the buffer size means a truncated path; the empty result makes StartServer
    // return false.
    if (length == 0 || length >= sizeof(path)) {
        return {};
    }
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

bool StartServer(const StartOptions& options)
{
    const std::string folder = OwnFolder();
    if (options.starter == nullptr || folder.empty()) {
        return false;
    }
    const std::string program = folder + options.starter;
    std::string commandLine = "\"" + program + "\" " + options.starterArguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          folder.c_str(), &startup, &started)) {
        return false;
    }
    const care::KernelHandle process(started.hProcess);
    const care::KernelHandle thread(started.hThread);
    // A starter still running after 30 seconds yields false but is not stopped.
    return ::WaitForSingleObject(process.Get(), kStarterWaitMs) == WAIT_OBJECT_0;
}

bool ServerLink::Register(HWND window)
{
    HWND server = nullptr;
    if (cd_find_server(&server) != CD_OK) {
        server_ = nullptr;
        return false;
    }
    // The handle is stored only once naming succeeds, so a failed attempt is repeated on the next
    // call.
    if (server != server_ && cd_main_window(window) == CD_OK) {
        server_ = server;
    }
    return true;
}

}  // namespace pet
