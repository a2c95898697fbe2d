// What the sample pet's tests share: the pet program as a process (the test
// build, on the test's scratch root) and a fixture that installs a small pet
// and starts the test build of the server beside it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/handles.h"
#include "care_depot/client.h"
#include "sample_pet.h"
#include "scratch_registry.h"
#include "server_process.h"
#include "settings/stat_value_names.h"

namespace care::test {

constexpr DWORD kWaitMs = 20000;

// Polls until the condition holds or the time is up; the last answer.
inline bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds = kWaitMs)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    while (!condition()) {
        if (::GetTickCount64() >= end) {
            return condition();
        }
        ::Sleep(50);
    }
    return true;
}

// The pet program as a process (the test build, on the same root).
class PetProcess {
public:
    ~PetProcess() { Stop(); }

    // Starts it and waits for its window; false when it ended without one.
    bool Start(const std::string& registryRoot)
    {
        return Launch(registryRoot) && WaitFor([this] {
                   window_ = FindProcessWindow(processId_, pet::kPetClassName, nullptr);
                   return window_ != nullptr || ::WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
               }) &&
               window_ != nullptr;
    }

    bool Launch(const std::string& registryRoot)
    {
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", registryRoot.c_str());
        const std::string program = ExecutableFolder() + "SamplePetUnderTest.exe";
        std::string commandLine = program;  // the program is named apart; no arguments follow

        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started{};
        if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started)) {
            return false;
        }
        process_.Reset(started.hProcess);
        KernelHandle thread(started.hThread);
        processId_ = started.dwProcessId;
        return true;
    }

    // The exit code, or STILL_ACTIVE when it has not ended in time.
    DWORD WaitForExit(DWORD milliseconds = kWaitMs)
    {
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(process_.Get(), milliseconds) == WAIT_OBJECT_0) {
            ::GetExitCodeProcess(process_.Get(), &code);
        }
        return code;
    }

    void Stop()
    {
        if (process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            ::PostMessageA(window_, WM_COMMAND, pet::kCommandQuit, 0);
            if (WaitForExit() == STILL_ACTIVE) {
                ::TerminateProcess(process_.Get(), 1);
            }
        }
        process_.Reset();
    }

    HWND Window() const { return window_; }
    DWORD ProcessId() const { return processId_; }
    int Expression() const { return static_cast<int>(::GetWindowLongPtrA(window_, GWLP_USERDATA)); }
    // The last object heard of, or -1.
    int32_t LastObject() const
    {
        return static_cast<int32_t>(reinterpret_cast<INT_PTR>(::GetPropA(window_, pet::kObjectProperty))) - 1;
    }
    int32_t Notices() const
    {
        return static_cast<int32_t>(reinterpret_cast<INT_PTR>(::GetPropA(window_, pet::kNoticesProperty)));
    }

private:
    KernelHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

class SamplePet : public ScratchRegistry {
protected:
    // Two objects, the second owned three times, every statistic at 900.
    void Install()
    {
        const std::vector<FixtureObject> objects = {
            {"Food", "Apple", "Crisp.", "EF", 10, {5, 0, 0, 0, 100}, {1, 2, 3, 4}},
            {"Toy", "Ball", "Round.", "ABC", 20, {0, 50}, {5, 6, 7, 8}},
        };
        InstallCatalogue(folder_, objects);
        StorePet(900, std::nullopt, objects.size(), {{1, 3}});
    }

    void StartBoth()
    {
        Install();
        ASSERT_TRUE(server_.Start(root_));
        ASSERT_TRUE(pet_.Start(root_));
    }

    // Using an object, even one the pet has none of, makes the server
    // notify the pet window: the pet hearing it shows the server named it.
    bool HearsFromServer(DWORD milliseconds = kWaitMs)
    {
        const int32_t before = pet_.Notices();
        return WaitFor([&] { return cd_use_object(0) == CD_OK && pet_.Notices() > before; }, milliseconds);
    }

    // Opening Owned Items selects its first object and tells the pet window.
    bool HearsOfOwnedItems()
    {
        return cd_invoke_use() == CD_OK && WaitFor([&] { return pet_.LastObject() == 1; });
    }

    uint32_t OwnedCount(size_t object)
    {
        std::vector<uint8_t> owned;
        if (!ReadRaw("", "ownedItems", &owned) || owned.size() < (object + 1) * 4) {
            return UINT32_MAX;
        }
        return owned[object * 4] | owned[object * 4 + 1] << 8 | owned[object * 4 + 2] << 16 |
               static_cast<uint32_t>(owned[object * 4 + 3]) << 24;
    }

    // A root value as a DWORD, or UINT32_MAX when it is not one.
    uint32_t SettingValue(const char* name)
    {
        std::vector<uint8_t> bytes;
        DWORD type = 0;
        if (!ReadRaw("", name, &bytes, &type) || type != REG_DWORD || bytes.size() != 4) {
            return UINT32_MAX;
        }
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }

    ScratchFolder folder_;
    ServerProcess server_;
    PetProcess pet_;
};

}  // namespace care::test
