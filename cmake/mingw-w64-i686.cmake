# Cross build for 32-bit Windows with Debian's MinGW-w64 (posix thread model):
# compiled in CI so that no code assumes 64-bit pointers.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
