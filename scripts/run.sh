#!/usr/bin/env bash
# Sets everything up, builds, installs the demo into the Wine prefix, starts
# the server hidden and shows it at work through the companion command line,
# then closes it and prints the state it saved.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
"$here/setup.sh"
"$here/build.sh" >/dev/null
source "$here/env.sh"
source "$here/display.sh"
care_start_display 24

bin="$CARE_BUILD_DIR/bin"
demo="$CARE_BUILD_DIR/demo"
companion() { wine "$bin/companion.exe" "$@" | tr -d '\r'; }
say() { printf '\n== %s\n' "$*"; }
key='HKCU\Software\Tinker Marsh Works\Cuddlebug'

say "installing the demo into C:\\Cuddlebug with Setup.exe (silently)"
mkdir -p "$demo"
# Setup closes a running server of an earlier installation itself, and keeps
# the pet: money, owned objects, statistics and start date carry over.
status=0
wine "$CARE_BUILD_DIR/Setup.exe" /S '/D=C:\Cuddlebug' >"$demo/setup.log" 2>&1 </dev/null || status=$?
if ((status != 0)); then
  # A silent Setup says why only by its exit code; the companion's check of
  # the folder words the reason.
  case $status in
    2) why="it failed while installing and put everything back as it was" ;;
    3) why="C:\Cuddlebug holds files that are not Care Depot's" ;;
    4) why="C:\Cuddlebug cannot take an installation" ;;
    5) why="another Setup or uninstaller of Care Depot is running" ;;
    *) why="it ended with exit code $status" ;;
  esac
  echo "run: Setup.exe refused to install the demo: $why" >&2
  wine "$bin/companion.exe" install 'C:\Cuddlebug' --catalogue "$CARE_BUILD_DIR/setup/catalogue.bin" \
    --media "$CARE_BUILD_DIR/artwork/demo" --check 2>&1 | tr -d '\r' | sed 's/^/  /' >&2 || true
  exit "$status"
fi
echo "  installed: $(wine reg query "$key" /v LocalRoot 2>/dev/null | tr -d '\r' | awk '/LocalRoot/ {print $3}')"

say "starting the server"
companion status >/dev/null 2>&1 && companion quit >/dev/null
# Not through a pipe: the server would inherit it and hold it open.
wine "$bin/companion.exe" start >"$demo/start.log" 2>&1 </dev/null
tr -d '\r' <"$demo/start.log"

say "a pet program listens for PetUpdateShare"
companion watch --count 2 --timeout 30 >"$demo/watch.log" 2>&1 &
watcher=$!
for _ in $(seq 100); do grep -q listening "$demo/watch.log" 2>/dev/null && break; sleep 0.1; done
cat "$demo/watch.log" | tr -d '\r'

say "statistics now"
companion stats
say "object 0 ($(companion object-attr 0)), its effects applied"
companion stats-obj 0
companion stats
say "explicit changes: Happiness +120, Hunger -80"
companion stats-exp 0 120 0 0 0 0 0 0
companion stats-exp 0 0 0 0 -80 0 0 0
companion stats | head -5
say "money: +250"
companion add-money 250
say "object 68 used twice (the pet program hears -1 each time)"
companion use 68
companion use 68
wait "$watcher" || true
tr -d '\r' <"$demo/watch.log"
say "object queries"
companion object-type 0 food
companion params 0
companion days

# Saves the panel captioned $1 as $demo/$2.png: the panel's X window has its
# caption as name, and its geometry is the crop.
save_panel() {
  local geometry
  sleep 1
  geometry=$(xwininfo -root -tree -display "$DISPLAY" 2>/dev/null |
    sed -n "s/.*\"$1\": .* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\) .*/\1/p" | head -n 1)
  if [ -n "$geometry" ] && command -v import >/dev/null; then
    import -display "$DISPLAY" -window root -crop "$geometry" +repage "$demo/$2.png" 2>/dev/null &&
      echo "saved $demo/$2.png ($geometry on the screen)"
  fi
}

say "the sample pet on the desktop (it names itself the pet window, so after the listener is done)"
# Started from the installation when Setup placed it there, else from the build.
pet_exe='C:\Cuddlebug\SamplePet.exe'
[ -f "$(winepath -u "$pet_exe" 2>/dev/null)" ] || pet_exe="$bin/SamplePet.exe"
wine "$pet_exe" </dev/null >"$demo/sample-pet.log" 2>&1 &
for _ in $(seq 100); do
  xwininfo -root -tree -display "$DISPLAY" 2>/dev/null | grep -q '"Sample Pet"' && break
  sleep 0.1
done
save_panel "Sample Pet" sample-pet

say "the Statistics panel"
companion invoke stats
save_panel Statistics statistics-panel

say "the Shop: buying its first object, which the open Owned Items list then shows selected"
companion invoke use
companion invoke shop
companion press shop 1000
save_panel Shop shop-panel
save_panel "Owned Items" owned-items-panel

say "the Info Book, turned to its second page"
companion invoke info
companion press info 1012
save_panel "Info Book" info-book-panel

say "the Photo Album, at its second photo"
companion invoke photo
companion press photo 1012
save_panel "Photo Album" photo-album-panel

say "the Credits"
companion invoke credits
save_panel Credits credits-panel

say "the partner panel"
companion invoke luminary
save_panel Luminary luminary-panel

say "closing the server and the sample pet"
companion quit
# Without /F, taskkill asks the pet's window to close, as a user would.
wine taskkill /IM SamplePet.exe >/dev/null 2>&1 || true

say "the state it saved"
# The owned counts are one binary value: show the objects held, not the bytes.
wine reg query "$key" /s 2>/dev/null | tr -d '\r' | grep -v '^$' | awk '
  function hexbyte(h) { return (index("0123456789abcdef", tolower(substr(h, 1, 1))) - 1) * 16 + index("0123456789abcdef", tolower(substr(h, 2, 1))) - 1 }
  $1 == "ownedItems" {
    hex = $3; held = ""
    for (i = 0; i < length(hex) / 8; i++) {
      v = 0; for (b = 3; b >= 0; b--) v = v * 256 + hexbyte(substr(hex, i * 8 + b * 2 + 1, 2))
      if (v) held = held " object " i ": " v
    }
    printf "    ownedItems    REG_BINARY    %d counts;%s\n", length(hex) / 8, (held == "" ? " none held" : held)
    next
  }
  { print }'
