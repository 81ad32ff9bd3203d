#!/usr/bin/env bash
# Starts the application in a real window under a private Xvfb display and drives it as a
# person would: a photo path on the command line, a stored window state, the title, the
# menu bar, a move with the mouse's window tools, a second start handing its photo over,
# and closing the window the way a window manager does. Run with the sanitizer build's
# application, the start and the quit must also come out clean.
set -u
app=$(readlink -f "$1"); shots="${3:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"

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
test_pid=$!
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
kill -0 "$test_pid" 2>/dev/null || fail "first instance gone"
second_window=$(find_window "second.jpg")
[ "$second_window" = "$window" ] || fail "the second start's photo did not open in the first window"
[ "$(xwininfo -root -tree | grep -cE '"(Quillmere|second.jpg|photo one.jpg)"')" -eq 1 ] || fail "a second window appeared"

# The opened photo is on the canvas: portrait, so it stands taller than wide there. The
# render runs on its own thread after the open: the screenshot is taken again until it shows.
shoot_until "$window" "$work/photo.png" shows_portrait
echo "shown on the canvas: $(shown_extent "$work/photo.png")"
[ -n "$shots" ] && cp "$work/photo.png" "$shots/photo.png"
shows_portrait "$work/photo.png" || fail "the opened photo is not on the canvas"

quit_app "$window" "$work/app.log"
grep -q "ImagePath\" val=\"$work/second.jpg\"" "$settings" || fail "second start's photo did not reach the first instance"
grep -q 'lastVersionNumber" val="68608"' "$settings" || fail "version not written"

# 4. The next start opens where the window was moved to.
"$app" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window)
[ -n "$window" ] || fail "no window at the second start"
read -r x y w h <<<"$(geometry "$window")"
echo "reopened at: $x $y"
[ "$x $y" = "300 200" ] || fail "moved window state not restored"
quit_app "$window" "$work/app.log"

echo "PASS"
