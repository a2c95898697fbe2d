# Starts a private Xvfb for this script's lifetime and a persistent
# wineserver, so each Wine process starts fast. Sourced after env.sh.
care_start_display() {
  local depth=${1:-24}
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 "1024x768x$depth" -nolisten tcp >/dev/null 2>&1 &
  CARE_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  wineserver -p 60 >/dev/null 2>&1 || true
  # Start Wine's own services now, detached from our output: otherwise the
  # first test starts them and they keep the test runner's pipe open.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  trap care_stop_display EXIT
}
care_stop_display() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${CARE_XVFB_PID:-}" ] && kill "$CARE_XVFB_PID" >/dev/null 2>&1 || true
}
