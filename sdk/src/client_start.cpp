// Starting the server when none answers: the installed one or a given
// program, hidden, and ready once it answers a harmless request.
#include <windows.h>

#include <string>

#include "base/handles.h"
#include "client_link.h"
#include "settings/settings_store.h"
#include "transport/server_exit_codes.h"

namespace care::sdk {

namespace {

constexpr char kServerProgram[] = "\\CareDepot.exe";
constexpr DWORD kPollMs = 50;

// The installed server's path (the folder that Setup records under the
// product's key), or the system's reason why there is none.
DWORD InstalledServer(std::string* program)
{
    char folder[MAX_PATH];
    DWORD size = sizeof(folder);
    const LSTATUS read =
        ::RegGetValueA(HKEY_CURRENT_USER, kProductRootPath, kRootValue, RRF_RT_REG_SZ, nullptr, folder, &size);
    if (read != ERROR_SUCCESS) {
        return read == ERROR_MORE_DATA ? ERROR_FILENAME_EXCED_RANGE : static_cast<DWORD>(read);
    }
    if (folder[0] == '\0') {
        return ERROR_FILE_NOT_FOUND;
    }
    *program = std::string(folder) + kServerProgram;
    return ERROR_SUCCESS;
}

// Whether a server window answers now. Its window can be found while the
// server still loads its catalogue (and may yet refuse), so only an answer
// from a window that is still there counts.
cd_result Answers(const Deadline& deadline)
{
    const HWND server = FindServerWindow();
    if (server == nullptr) {
        return CD_NO_SERVER;
    }
    const cd_result sent = SendToServer(RequestMessageOf(kPetGetDays), 0, deadline, nullptr);
    return sent == CD_OK && !::IsWindow(server) ? CD_NO_ANSWER : sent;
}

cd_result Start(const std::string& program, const Deadline& deadline, uint32_t* detail)
{
    std::string commandLine = "\"" + program + "\"";
    // The server shows its window with the show state it is given.
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        *detail = ::GetLastError();
        return CD_NO_PROGRAM;
    }
    const KernelHandle process(started.hProcess);
    const KernelHandle thread(started.hThread);
    for (;;) {
        if (Answers(deadline) == CD_OK) {
            return CD_OK;
        }
        if (::WaitForSingleObject(process.Get(), kPollMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(process.Get(), &code);
            // Another server claimed the user's lock first: it counts if it answers.
            if (code == static_cast<DWORD>(kExitAlreadyRunning) && Answers(deadline) == CD_OK) {
                return CD_OK;
            }
            *detail = code;
            return CD_START_FAILED;
        }
        if (deadline.Passed()) {
            return CD_NO_ANSWER;
        }
    }
}

}  // namespace

}  // namespace care::sdk

using namespace care::sdk;

extern "C" {

cd_result CD_CALL cd_start_server(const char* program, uint32_t* detail)
{
    uint32_t ignored = 0;
    uint32_t* const said = detail != nullptr ? detail : &ignored;
    *said = 0;
    if (program != nullptr && program[0] == '\0') {
        return CD_BAD_ARGUMENT;
    }
    const Deadline deadline;
    // A silent server is not replaced: a second one would only exit.
    if (const cd_result running = Answers(deadline); running != CD_NO_SERVER) {
        return running;
    }
    std::string path;
    if (program != nullptr) {
        path = program;
    } else if (const DWORD missing = InstalledServer(&path); missing != ERROR_SUCCESS) {
        *said = missing;
        return CD_NO_PROGRAM;
    }
    return Start(path, deadline, said);
}
}
