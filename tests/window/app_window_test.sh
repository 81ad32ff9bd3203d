#!/usr/bin/env bash
# Starts the application in a real window under a private Xvfb display and drives it as a
# person would: a photo path on the command line, a stored window state, the title, the
# menu bar, a move with the mouse's window tools, a second start handing its photo over,
# and closing the window the way a window manager does. Run with the sanitizer build's
# application, the start and the quit must also come out clean.
set -u
app=$(readlink -f "$1"); closer=$(readlink -f "$2"); shots="${3:-}"

work=$(mktemp -d)
app_pid=""; xvfb_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache"
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Sanitizer builds: JUCE opens libX11 with dlopen and closes it at exit, so whatever Xlib
# keeps for the process would be reported in an unnamed module; the suppressions name the
# system libraries' caches.
supp="$(dirname "$0")/../sanitizer/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"

"$closer" --intern || fail "no X display"

# The window titled $1 (default Quillmere), once it has stayed the same window for half a
# second (the framework may replace a window while it is set up). An open photo names it.
find_window() {
    local window="" previous="" title="${1:-Quillmere}"
    for _ in $(seq 150); do
        window=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\"" 'index($0, t) { print $1; exit }')
        [ -n "$window" ] && [ "$window" = "$previous" ] && xwininfo -id "$window" >/dev/null 2>&1 && break
        previous="$window"
        sleep 0.5
    done
    echo "$window"
}

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }

quit_app() {
    "$closer" "$1" || fail "could not ask the window to close"
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "application did not quit"
    wait "$app_pid"; local status=$?
    app_pid=""
    [ $status -eq 0 ] || fail "exit status $status"
    grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|Leaked objects detected" "$work/app.log" \
        && fail "sanitizer or leak-detector report"
    return 0
}

# 1. First start: a stored window state and a photo path with a space (quoted by the
#    framework, trimmed by the application).
mkdir -p "$(dirname "$settings")"
cat > "$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowSavedState" val="130 90 1180 720"/>
</PROPERTIES>
XML
convert -size 600x400 gradient:'#2060c0-#f0d040' "$work/photo one.jpg" || fail "no test photo"
convert -size 300x500 gradient:'#c03020-#20c060' "$work/second.jpg" || fail "no test photo"

"$app" "$work/photo one.jpg" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(find_window "photo one.jpg")
[ -n "$window" ] || fail "no window titled after the photo"
read -r x y w h <<<"$(geometry "$window")"
echo "restored geometry: $x $y $w $h"
[ "$x $y $w $h" = "130 90 1180 720" ] || fail "stored window state not restored"

# The menu bar is drawn dark with light text.
light=0
for _ in $(seq 40); do
    if import -window "$window" "$work/shot.png" 2>/dev/null; then
        light=$(convert "$work/shot.png" -crop 400x20+0+2 -colorspace Gray -threshold 70% -format '%[fx:round(mean*w*h)]' info:)
        [ "$light" -gt 60 ] && break
    fi
    sleep 0.25
done
echo "light menu pixels: $light"
[ "$light" -gt 60 ] || fail "no menu bar text drawn"
[ -n "$shots" ] && cp "$work/shot.png" "$shots/window.png"

# 2. A move is stored at once, with the photo the command line named.
xdotool windowmove "$window" 300 200
for _ in $(seq 50); do grep -q 'windowSavedState" val="300 200 ' "$settings" 2>/dev/null && break; sleep 0.1; done
grep -q 'windowSavedState" val="300 200 ' "$settings" || fail "move not stored"
grep -q "ImagePath\" val=\"$work/photo one.jpg\"" "$settings" || fail "command-line photo did not reach the open hook"

# 3. A second start hands its photo over and quits; the first keeps running.
(cd "$work" && "$app" second.jpg >"$work/second.log" 2>&1); status=$?
[ $status -eq 0 ] || fail "second start exit status $status"
kill -0 "$app_pid" 2>/dev/null || fail "first instance gone"
second_window=$(find_window "second.jpg")
[ "$second_window" = "$window" ] || fail "the second start's photo did not open in the first window"
[ "$(xwininfo -root -tree | grep -cE '"(Quillmere|second.jpg|photo one.jpg)"')" -eq 1 ] || fail "a second window appeared"

# The opened photo is on the canvas (portrait, so it is taller than wide there): its top is
# reddish, its bottom greenish once the render has been shown.
sleep 1
import -window "$window" "$work/photo.png" 2>/dev/null || fail "no screenshot"
[ -n "$shots" ] && cp "$work/photo.png" "$shots/photo.png"
channel_means() { convert "$work/photo.png" -crop "$1" -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)]' info:; }
read -r top_r top_g <<<"$(channel_means 120x40+410+80)"
read -r low_r low_g <<<"$(channel_means 120x40+410+540)"
echo "canvas top red/green: $top_r $top_g, bottom: $low_r $low_g"
[ "$top_r" -gt "$top_g" ] && [ "$low_g" -gt "$low_r" ] || fail "the opened photo is not on the canvas"

quit_app "$window"
grep -q "ImagePath\" val=\"$work/second.jpg\"" "$settings" || fail "second start's photo did not reach the first instance"
grep -q 'lastVersionNumber" val="68608"' "$settings" || fail "version not written"

# 4. The next start opens where the window was moved to.
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(find_window)
[ -n "$window" ] || fail "no window at the second start"
read -r x y w h <<<"$(geometry "$window")"
echo "reopened at: $x $y"
[ "$x $y" = "300 200" ] || fail "moved window state not restored"
quit_app "$window"

echo "PASS"
