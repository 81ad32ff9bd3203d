#!/usr/bin/env bash
# Starts the application in a real window under a private Xvfb display, finds its window,
# checks that text was drawn into it, and closes it the way a window manager would.
set -u
app="$1"; closer="$2"

source "$(dirname "$0")/xvfb_session.sh"
start_xvfb_session "$closer" || { echo "FAIL: no X display"; exit 1; }

"$app" &
test_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Quillmere"/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "FAIL: no window titled Quillmere"; exit 1; }
# The title text is white on dark grey: a screenshot with a fair number of light pixels
# shows that a font was found and text rendered. A loaded machine may take a while to
# paint the first frame, so keep looking for a few seconds.
light=0
for _ in $(seq 40); do
    if import -window "$window" "$work/shot.png" 2>/dev/null; then
        light=$(convert "$work/shot.png" -colorspace Gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:)
        [ "$light" -gt 200 ] && break
    fi
    sleep 0.25
done
echo "light pixels: $light"
[ "$light" -gt 200 ] || { echo "FAIL: no text rendered"; exit 1; }

"$closer" "$window" || { echo "FAIL: could not ask the window to close"; exit 1; }
for _ in $(seq 50); do
    kill -0 $test_pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $test_pid 2>/dev/null; then echo "FAIL: application did not quit"; exit 1; fi
wait $test_pid; status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "PASS"
