#!/bin/sh
# Runs a command on the 8-bit screen that scripts/test.sh starts (a real
# palette device), or on the current one when there is none.
DISPLAY=${CARE_PALETTE_DISPLAY:-$DISPLAY}
export DISPLAY
exec "$@"
