# Starts a private Xvfb for this script's lifetime and a persistent
# wineserver, so each Wine process starts fast. Sourced after env.sh.

# Starts an Xvfb of the given depth on a free display number, named in
# CARE_XVFB_DISPLAY; fails with a message when it does not come up.
# CARE_XVFB_FIRST moves the first number tried, so that test runs side by
# side in other checkouts never share a screen (focus and hit tests would
# see each other's windows).
care_start_xvfb() {
  local depth=$1 n first=${CARE_XVFB_FIRST:-90}
  for n in $(seq "$first" $((first + 50))); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 "1024x768x$depth" -nolisten tcp >/dev/null 2>&1 &
  CARE_XVFB_PIDS="${CARE_XVFB_PIDS:-} $!"
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  # Without its screen every window test would fail for a reason it cannot name.
  if [ ! -e "/tmp/.X11-unix/X$n" ]; then
    echo "display: Xvfb :$n ($depth-bit) did not come up within 10 s" >&2
    return 1
  fi
  CARE_XVFB_DISPLAY=":$n"
}

# A true-colour screen as DISPLAY and, for the palette tests, an 8-bit one
# as CARE_PALETTE_DISPLAY.
care_start_display() {
  care_start_xvfb "${1:-24}"
  export DISPLAY=$CARE_XVFB_DISPLAY
  care_start_xvfb 8
  export CARE_PALETTE_DISPLAY=$CARE_XVFB_DISPLAY
  wineserver -p 60 >/dev/null 2>&1 || true
  # Start Wine's own services now, detached from our output: otherwise the
  # first test starts them and they keep the test runner's pipe open.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  trap care_stop_display EXIT
}
care_stop_display() {
  wineserver -k >/dev/null 2>&1 || true
  local pid
  for pid in ${CARE_XVFB_PIDS:-}; do kill "$pid" >/dev/null 2>&1 || true; done
}
