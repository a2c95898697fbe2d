// Owners for the Win32 handles the server holds. Each is uncopyable and
// movable, releases exactly once, and treats its "no handle" value as empty,
// so no path through a function can leak one or free one twice.
#pragma once

#include <windows.h>

#include <atomic>
#include <utility>

namespace care {

template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) { Acquired(handle); }
    ~UniqueHandle() { Reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            Replace(other.Release());
        }
        return *this;
    }

    Handle Get() const { return handle_; }
    bool Valid() const { return !Traits::IsEmpty(handle_); }
    explicit operator bool() const { return Valid(); }

    // For APIs that return the handle through an out parameter (registry and
    // kernel handles; GDI objects are counted and must come in by Reset).
    Handle* Receive()
    {
        Reset();
        return &handle_;
    }

    Handle Release() { return std::exchange(handle_, Traits::Empty()); }

    // Takes ownership of a new handle (or none), releasing the old one.
    void Reset(Handle handle = Traits::Empty())
    {
        Acquired(handle);
        Replace(handle);
    }

private:
    void Replace(Handle handle)
    {
        Handle old = std::exchange(handle_, handle);
        if (!Traits::IsEmpty(old)) {
            Traits::Close(old);
        }
    }

    // Traits that count their live handles say so with an Opened hook.
    static void Acquired(Handle handle)
    {
        if constexpr (requires { Traits::Opened(handle); }) {
            if (!Traits::IsEmpty(handle)) {
                Traits::Opened(handle);
            }
        }
    }

    Handle handle_ = Traits::Empty();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool IsEmpty(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

// Most handles: null when there is none, released by one call.
template <typename NullableHandle, auto kClose>
struct NullableTraits {
    using Handle = NullableHandle;
    static Handle Empty() { return nullptr; }
    static bool IsEmpty(Handle h) { return h == nullptr; }
    static void Close(Handle h) { kClose(h); }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsEmpty(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};

// How many bitmaps and palettes our owners hold right now. GetGuiResources
// says nothing under Wine, so leak checks count here.
inline std::atomic<int> gLiveGdiObjects{0};
inline int LiveGdiObjects() { return gLiveGdiObjects; }

template <typename GdiHandle>
struct GdiObjectTraits {
    using Handle = GdiHandle;
    static Handle Empty() { return nullptr; }
    static bool IsEmpty(Handle h) { return h == nullptr; }
    static void Opened(Handle) { ++gLiveGdiObjects; }
    static void Close(Handle h)
    {
        --gLiveGdiObjects;
        ::DeleteObject(h);
    }
};

// A file handle from CreateFileA: INVALID_HANDLE_VALUE counts as empty.
using KernelHandle = UniqueHandle<KernelHandleTraits>;
using RegKey = UniqueHandle<NullableTraits<HKEY, ::RegCloseKey>>;
using MappedView = UniqueHandle<NullableTraits<void*, ::UnmapViewOfFile>>;
// A module loaded with LoadLibraryExA, for instance to read another
// program's resources.
using LoadedModule = UniqueHandle<NullableTraits<HMODULE, ::FreeLibrary>>;
using IconHandle = UniqueHandle<NullableTraits<HICON, ::DestroyIcon>>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using BitmapHandle = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using PaletteHandle = UniqueHandle<GdiObjectTraits<HPALETTE>>;
using MemoryDc = UniqueHandle<NullableTraits<HDC, ::DeleteDC>>;

// A window's device context from GetDC (client area) or GetWindowDC (the
// whole window), released with ReleaseDC on the same window.
template <HDC(WINAPI* Acquire)(HWND)>
class BorrowedDc {
public:
    explicit BorrowedDc(HWND window) : window_(window), dc_(Acquire(window)) {}
    ~BorrowedDc()
    {
        if (dc_ != nullptr) {
            ::ReleaseDC(window_, dc_);
        }
    }
    BorrowedDc(const BorrowedDc&) = delete;
    BorrowedDc& operator=(const BorrowedDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

using WindowDc = BorrowedDc<::GetDC>;
using WholeWindowDc = BorrowedDc<::GetWindowDC>;

// Restores whatever SelectObject replaced when the scope ends.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectedObject()
    {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            ::SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace care
