# Shared settings of the setup, run and test scripts. Sourced, not run.
CARE_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CARE_TOP
export CARE_BUILD_DIR=${CARE_BUILD_DIR:-$CARE_TOP/build}
export WINEPREFIX=${CARE_WINEPREFIX:-$HOME/.cache/care-depot/wineprefix}
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers: this machine has no network, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
