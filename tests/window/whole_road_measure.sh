#!/usr/bin/env bash
# A measurement, not a test: the application opened on a 6000 x 4000 photo (stored on its
# side, as the whole-road test's) under a private Xvfb display, pinned to two cores. Prints
# the time from the start to the first rendered preview on the canvas, the time of a save
# (the full-resolution render before the save dialog plus the write after it; typing the
# name is not counted) and the process's peak memory, before the save and after it.
#     whole_road_measure.sh BUILD_FOLDER [CORES]     (CORES default 2,3)
set -u
build=$(readlink -f "$1"); cores="${2:-2,3}"
source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; exit 1; }
start_xvfb_session "$build/tests/x11_close_window" || fail "no X display"
export MAGICK_THREAD_LIMIT=1
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"
mkdir -p "$(dirname "$settings")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowSavedState" val="0 0 1280 800"/>\n  <VALUE name="showToolTips" val="0"/>\n</PROPERTIES>\n' >"$settings"
"$build/tests/whole_road_photo" "$work/big.jpg" 6000 4000 || fail "no photo"
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

started=$(now)
taskset -c "$cores" "$build/app/Quillmere" "$work/big.jpg" >"$work/app.log" 2>&1 &
test_pid=$!
# The canvas is plain grey until the first preview reaches it.
for _ in $(seq 1200); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"big.jpg"/ { print $1; exit }')
    if [ -n "$window" ] && import -window "$window" "$work/shot.ppm" 2>/dev/null; then
        spread=$(convert "$work/shot.ppm" -crop 400x300+300+150 +repage -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
        [ "$spread" -gt 30 ] && break
    fi
    sleep 0.05
done
shown=$(now)
echo "start to first preview: $(seconds "$started" "$shown") s"

sleep 2
echo "peak memory before the save: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$test_pid/status")"
xdotool mousemove 500 400 click 1   # the window takes the keyboard
sleep 0.5
asked=$(now)
xdotool key ctrl+s
for _ in $(seq 2400); do dialog=$(xwininfo -root -tree | awk '/"Save Image Location"/ { print $1; exit }'); [ -n "$dialog" ] && break; sleep 0.05; done
[ -n "$dialog" ] || fail "no save dialog"
dialog_up=$(now)
rendered_peak=$(awk '/VmHWM/ { print $2, $3 }' "/proc/$test_pid/status")
read -r gx gy _ _ <<<"$(geometry "$dialog")"
xdotool mousemove $((gx + 343)) $((gy + 389)) click 1 key ctrl+a
xdotool type --delay 5 "out.jpg"
confirmed=$(now)
xdotool key Return
for _ in $(seq 2400); do
    [ -s "$work/out.jpg" ] && ! xwininfo -root -tree | grep -q '"Save Image Location"' && break
    sleep 0.02
done
written=$(now)
echo "save: $(awk -v a="$(seconds "$asked" "$dialog_up")" -v b="$(seconds "$confirmed" "$written")" 'BEGIN { printf "%.2f", a + b }') s (render $(seconds "$asked" "$dialog_up") s, write $(seconds "$confirmed" "$written") s)"
echo "peak memory after the render: $rendered_peak"
identify "$work/out.jpg"
grep -E "VmHWM" "/proc/$test_pid/status"
quit_app "$window" "$work/app.log"
