#!/usr/bin/env bash
# Runs build/Setup.exe with its pages in a scratch Wine prefix on a private
# Xvfb, goes through them as a user would (Next, Next, Install, Finish without
# starting anything), and saves the welcome and finish pages as
# build/demo/setup-welcome-page.png and build/demo/setup-finish-page.png.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
"$here/setup.sh"
"$here/build.sh" >/dev/null
source "$here/env.sh"
demo="$CARE_BUILD_DIR/demo"
# Nobody's pet or installation: a prefix of its own, made fresh.
export WINEPREFIX="$CARE_BUILD_DIR/setup-pages/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d"
rm -rf "$CARE_BUILD_DIR/setup-pages"
mkdir -p "$WINEPREFIX" "$demo"
source "$here/display.sh"
care_start_xvfb 24
export DISPLAY=$CARE_XVFB_DISPLAY
trap 'wineserver -k 2>/dev/null || true; kill $CARE_XVFB_PIDS 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
# Windows show at once with no window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

wine "$CARE_BUILD_DIR/Setup.exe" >"$CARE_BUILD_DIR/setup-pages/setup.log" 2>&1 </dev/null &
setup=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --name '^Care Depot Setup$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "Setup's window did not appear" >&2; exit 1; }

# Saves Setup's window as $demo/$1.png once the page has settled.
save_page() {
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -display "$DISPLAY" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$demo/$1.png"
  echo "saved $demo/$1.png"
}
# Clicks at a point of Setup's window (the pages are a fixed 585 x 386).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

save_page setup-welcome-page
click 424 360  # Next
sleep 2
click 424 360  # Next, with the default folder
sleep 2
click 424 360  # Install, with the ticked components
for _ in $(seq 600); do
  [ -f "$WINEPREFIX/drive_c/Cuddlebug/Uninstall.exe" ] && break
  sleep 0.1
done
save_page setup-finish-page
click 219 175  # untick "Start Care Depot": a picture needs no server
click 219 207  # untick "Start Sample Pet" (20 dialog units below)
click 424 360  # Finish
wait "$setup" || true
