#!/usr/bin/env bash
# Compiles the server and the tools for 32-bit Windows, warnings as errors
# (preset linux-cross-i686): a check that no code assumes 64-bit pointers.
# Nothing is run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$CARE_TOP"
build=$CARE_BUILD_DIR/i686
cmake --preset linux-cross-i686 -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "32-bit build: warning-free"
