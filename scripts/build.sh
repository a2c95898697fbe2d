#!/usr/bin/env bash
# Configures (preset linux-cross of CMakePresets.json) and builds the Windows
# binaries with the MinGW-w64 cross toolchain.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$CARE_TOP"
cmake --preset linux-cross -B "$CARE_BUILD_DIR" >/dev/null
cmake --build "$CARE_BUILD_DIR" -j "$(nproc)"
