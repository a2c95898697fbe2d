#!/usr/bin/env bash
# Compiles the server and the tools for 32-bit Windows, warnings as errors:
# a check that no code assumes 64-bit pointers. Nothing is run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
build=$CARE_BUILD_DIR/i686
cmake -S "$CARE_TOP" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$CARE_TOP/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
  -DCARE_BUILD_TESTS=OFF -DCARE_BUILD_SETUP=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "32-bit build: warning-free"
