#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing, then
# prepares a reusable Wine prefix. Safe to run again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

packages=(
  cmake make
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  nsis
  wine wine64
  xvfb xauth x11-utils xdotool
  googletest nlohmann-json3-dev libcli11-dev
  imagemagick python3 python3-pil
  fonts-dejavu-core fonts-dejavu-extra  # the artwork's faces; its italic serif is in -extra
  clang libclang-rt-14-dev clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Bump when the prefix's settings below change, so existing prefixes get them.
ready="$WINEPREFIX/.care-ready-2"
if [ ! -f "$ready" ]; then
  echo "setup: preparing the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  # No window manager under Xvfb: unmanaged windows show at once.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # On an 8-bit screen, a colour map of our own: every entry but the
  # system's reserved ones is free for the panels' palettes.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v PrivateColorMap /t REG_SZ /d Y /f >/dev/null 2>&1
  # A crash must end the process, not wait in a crash dialog.
  for view in /reg:64 /reg:32; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'no-debugger' /f $view >/dev/null 2>&1 || true
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f $view >/dev/null 2>&1 || true
  done
  wineserver -w
  touch "$ready"
fi
