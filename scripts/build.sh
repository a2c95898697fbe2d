#!/usr/bin/env bash
# Configures and builds the Windows binaries with the MinGW-w64 cross toolchain.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cmake -S "$CARE_TOP" -B "$CARE_BUILD_DIR" \
  -DCMAKE_TOOLCHAIN_FILE="$CARE_TOP/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$CARE_BUILD_DIR" -j "$(nproc)"
