#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under Wine and Xvfb, then
# (unless the arguments narrow ctest) a short native fuzz run of each parser.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
"$here/setup.sh"
"$here/build.sh"
source "$here/env.sh"
source "$here/display.sh"
care_start_display 24
(cd "$CARE_BUILD_DIR" && ctest --output-on-failure --timeout 600 "$@")
if (($# == 0)); then
  "$here/fuzz.sh" "${CARE_FUZZ_SECONDS:-20}"
fi
