#!/usr/bin/env bash
# Starts the application in a real window under a private Xvfb display, finds its window,
# checks that text was drawn into it, and closes it the way a window manager would.
set -u
app="$1"; closer="$2"

work=$(mktemp -d)
trap 'kill $app_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# JUCE loads and unloads libX11 itself; what Xlib keeps for the process's lifetime shows
# up as leaks in unknown modules once the library is gone, so leak checking is off for the
# application process (the headless suites keep it).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

"$closer" --intern || { echo "FAIL: no X display"; exit 1; }
"$app" &
app_pid=$!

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
    kill -0 $app_pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $app_pid 2>/dev/null; then echo "FAIL: application did not quit"; exit 1; fi
wait $app_pid; status=$?
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "PASS"
