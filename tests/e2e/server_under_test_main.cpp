// The server as the end-to-end tests run it: the same code as CareDepot.exe,
// but its registry root comes from CARE_DEPOT_TEST_ROOT so that no test ever
// touches a real pet. The shipped program has no such switch.
//
// CARE_DEPOT_TEST_DATE (YYYY-MM-DD), when set, is the day its backups are
// written for, so a test can step through days. CARE_DEPOT_TEST_DATE_FILE
// names a file holding such a date instead, read again whenever the server
// asks for today, so a test can move a running server past midnight.
//
// It sets an event each time the save timer fires (server_probe.h).
//
// With CARE_DEPOT_TEST_PROBE set, it also publishes a probe (server_probe.h)
// for the soak benchmark: GetGuiResources answers 0 under Wine, so the count
// of live GDI objects comes from the server's own handle owners. Only when
// asked: its thread would otherwise weigh on every start-up that the
// benchmarks time against the transport floor.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "backup/daily_backup.h"
#include "base/handles.h"
#include "server/server_window.h"
#include "server_probe.h"
#include "settings/settings_store.h"
#include "transport/request_messages.h"

namespace {

using care::test::ServerProbe;

// Publishes until stopped; without its mapping, publishes nothing.
class ProbePublisher {
public:
    ProbePublisher()
        : mapping_(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ServerProbe),
                                        care::test::ServerProbeName(::GetCurrentProcessId()).c_str())),
          view_(mapping_ ? ::MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, 0) : nullptr)
    {
        if (view_) {
            thread_ = std::thread(&ProbePublisher::Run, this);
        }
    }
    // Publishes once more when it stops, after the server has finished, so
    // a test that holds the mapping reads the final figures.
    ~ProbePublisher()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
            Publish();
        }
    }
    ProbePublisher(const ProbePublisher&) = delete;
    ProbePublisher& operator=(const ProbePublisher&) = delete;

private:
    void Run()
    {
        while (!stop_) {
            Publish();
            ::Sleep(care::test::kServerProbePeriodMs);
        }
    }

    void Publish()
    {
        probe_.liveGdiObjects = care::LiveGdiObjects();
        probe_.backupWrites = care::DailyBackupWrites();
        ++probe_.updates;
        std::memcpy(view_.Get(), &probe_, sizeof(probe_));
    }

    care::KernelHandle mapping_;
    care::MappedView view_;
    ServerProbe probe_{};
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// Sets the save-timer event as the loop takes a timer message of the
// server's window.
HANDLE gSaveTimerEvent = nullptr;

LRESULT CALLBACK SeeSaveTimer(int code, WPARAM removal, LPARAM message)
{
    const MSG* taken = reinterpret_cast<const MSG*>(message);
    char className[32] = {};
    if (code == HC_ACTION && removal == PM_REMOVE && taken->message == WM_TIMER &&
        ::GetClassNameA(taken->hwnd, className, sizeof(className)) != 0 &&
        std::strcmp(className, care::kServerClassName) == 0) {
        ::SetEvent(gSaveTimerEvent);
    }
    return ::CallNextHookEx(nullptr, code, removal, message);
}

// The test's today, from the file or the variable; false: the local date.
bool TestToday(SYSTEMTIME* today)
{
    char text[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_DATE_FILE", text, sizeof(text));
    std::string date;
    if (length > 0 && length < sizeof(text)) {
        care::KernelHandle file(::CreateFileA(text, GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        length = 0;
        if (file && ::ReadFile(file.Get(), text, 10, &length, nullptr)) {
            date.assign(text, length);
        }
    } else if (length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", text, sizeof(text));
               length > 0 && length < sizeof(text)) {
        date.assign(text, length);
    }
    return care::IsDailyBackupName("pet-" + date + ".json", today);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return 90;  // never fall back to the real pet
    }
    care::RedirectSettingsRootForTests(root);
    care::SetBackupDateSourceForTests(TestToday);
    const care::KernelHandle saveTimerEvent(
        ::CreateEventA(nullptr, FALSE, FALSE, care::test::SaveTimerEventName(::GetCurrentProcessId()).c_str()));
    gSaveTimerEvent = saveTimerEvent.Get();
    const HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, SeeSaveTimer, nullptr, ::GetCurrentThreadId());
    std::optional<ProbePublisher> probe;
    if (::GetEnvironmentVariableA("CARE_DEPOT_TEST_PROBE", nullptr, 0) != 0) {
        probe.emplace();
    }
    const int exitCode = care::RunServer(instance, showCommand);
    ::UnhookWindowsHookEx(hook);
    return exitCode;
}
