// The transport and nothing else: the same class, title and twenty
// registrations as the server; a block request opens, maps, copies and closes
// its block and answers 0. Benchmarks compare the server against this floor,
// so it speaks the raw transport on purpose, not through the client library.
#include <windows.h>

#include <cstring>

#include "transport/request_messages.h"

namespace {

bool IsBlockRequest(int request) { return request <= care::kPetGetObjectAttr || request == care::kPetParamGet; }

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int request = care::FindRequest(message);
    // A negative result means the message is no request and goes on to the ordinary window
    // handling.
    if (request >= 0) {
        if (IsBlockRequest(request)) {
            // The sender creates the block under the request's name before sending. If it cannot
            // be opened, the request is still answered with 0.
            HANDLE mapping = ::OpenFileMappingA(FILE_MAP_WRITE, FALSE, care::kRequestNames[request]);
            if (mapping != nullptr) {
                void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
                if (view != nullptr) {
                    // Copies 36 bytes out and back, so the floor includes one read and one write
                    // of the block.
                    unsigned char copy[36];
                    std::memcpy(copy, view, sizeof(copy));
                    std::memcpy(view, copy, sizeof(copy));
                    ::UnmapViewOfFile(view);
                }
                ::CloseHandle(mapping);
            }
        }
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = care::kServerClassName;
    if (::RegisterClassA(&windowClass) == 0) {
        return 2;
    }
    care::RegisterRequestMessages();
    HWND window =
        ::CreateWindowExA(0, care::kServerClassName, care::kServerWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 3;
    }
    ::ShowWindow(window, showCommand);
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
