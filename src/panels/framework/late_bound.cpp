/*
 * Forwards calls to two system functions through pointers kept in one process-wide record. The
 * first call of either wrapper looks its function up and stores the outcome; later calls go
 * straight through the stored pointer, or return the wrapper's failure value when it is null.
 */
#include "panels/framework/late_bound.h"

#include <cstdio>

namespace care {

namespace {

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
using PlaySoundFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

// The library from the system folder only (never one dropped beside the
// program), kept loaded for the rest of the process; the function or null.
template <typename Function>
Function BindFromSystem(const char* library, const char* name)
{
    char path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(path, MAX_PATH);
    // On success the length excludes the terminator; a buffer too small gives the size needed
    // instead, so both 0 and MAX_PATH or more mean there is no usable path.
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    const int written = std::snprintf(path + length, MAX_PATH - length, "\\%s", library);
    // snprintf returns the length it wanted, so a result equal to the room left is already cut
    // short: after a 19-character folder 241 bytes remain, and at most 240 characters fit.
    if (written < 0 || written >= static_cast<int>(MAX_PATH - length)) {
        return nullptr;
    }
    const HMODULE module = ::LoadLibraryA(path);
    if (module == nullptr) {
        return nullptr;
    }
    // Through the generic function type, which converts to any other.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

struct Bound {
    bool shellTried = false;
    ShellExecuteFunction shellExecute = nullptr;
    bool soundTried = false;
    PlaySoundFunction playSound = nullptr;
};

Bound gBound;

}  // namespace

HINSTANCE ShellExecuteLate(HWND owner, const char* verb, const char* file, const char* parameters,
                           const char* directory, int show)
{
    // The flag, not the pointer, records the attempt, so a failed lookup is not repeated.
    if (!gBound.shellTried) {
        gBound.shellTried = true;
        gBound.shellExecute = BindFromSystem<ShellExecuteFunction>("shell32.dll", "ShellExecuteA");
    }
    return gBound.shellExecute != nullptr ? gBound.shellExecute(owner, verb, file, parameters, directory, show)
                                          : nullptr;
}

BOOL PlaySoundLate(const char* sound, HMODULE module, DWORD flags)
{
    if (!gBound.soundTried) {
        gBound.soundTried = true;
        gBound.playSound = BindFromSystem<PlaySoundFunction>("winmm.dll", "PlaySoundA");
    }
    return gBound.playSound != nullptr ? gBound.playSound(sound, module, flags) : FALSE;
}

}  // namespace care
