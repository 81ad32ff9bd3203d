#!/usr/bin/env bash
# Drops files on the application's window under a private Xvfb display the way a file
# manager does (an XDND drag source offering a text/uri-list): of two photos dropped
# together only the first opens; a file whose name is not a photo's is refused even when it
# holds a photo; a photo dropped afterwards still opens. Screenshots go to $QUILL_WINDOW_SHOTS
# when it is set.
set -u
app=$(readlink -f "$1"); dropper=$(readlink -f "$3")
shots="${QUILL_WINDOW_SHOTS:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"

mkdir -p "$work/drop folder"
convert -size 300x200 xc:'#d02020' "$work/drop folder/red photo.png" || fail "no test photo"
convert -size 200x300 xc:'#20c040' "$work/drop folder/green.png" || fail "no test photo"
convert -size 200x300 xc:'#2040d0' "$work/blue.jpg" || fail "no test photo"
cp "$work/drop folder/green.png" "$work/notes.txt"   # a photo, but not by its name

"$app" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window)
[ -n "$window" ] || fail "no window"
read -r x y w h <<<"$(geometry "$window")"
drop_x=$((x + w / 2)); drop_y=$((y + h / 2))

# The photos differ in shape: the first is landscape, the others portrait (the scene effect
# paints over a photo differently at each start, but its shape stays).
keep_shot() { [ -n "$shots" ] && cp "$1" "$shots/$2"; return 0; }

drop() {
    local answer
    answer=$("$dropper" "$drop_x" "$drop_y" "$@") || fail "drop of $* ended with: $answer"
}

# 1. Two photos at once: the first opens, names the window and reaches the canvas.
drop "$work/drop folder/red photo.png" "$work/drop folder/green.png"
[ "$(find_window "red photo.png")" = "$window" ] || fail "the first dropped photo did not open"
shoot_until "$window" "$work/first.png" shows_landscape || { keep_shot "$work/first.png" drop-first.png; fail "the first photo is not on the canvas"; }
keep_shot "$work/first.png" drop-first.png

# 2. A ".txt" file is refused by its name: the photo it holds does not open and the canvas
#    stays as it was.
drop "$work/notes.txt"
sleep 1
import -window "$window" "$work/refused.png" 2>/dev/null || fail "no screenshot"
keep_shot "$work/refused.png" drop-refused.png
[ -n "$(xwininfo -root -tree | grep -F '"red photo.png"')" ] || fail "the window's title changed after a refused drop"
[ -z "$(xwininfo -root -tree | grep -F '"notes.txt"')" ] || fail "a dropped .txt file was opened"
same_picture "$work/refused.png" "$work/first.png" || fail "the canvas changed after a refused drop"

# 3. A photo dropped next at the same place still opens: the window forgot the refused drag.
drop "$work/blue.jpg"
[ "$(find_window "blue.jpg")" = "$window" ] || fail "a later drop did not open"
shoot_until "$window" "$work/later.png" shows_portrait || { keep_shot "$work/later.png" drop-later.png; fail "the later photo is not on the canvas"; }
keep_shot "$work/later.png" drop-later.png

quit_app "$window" "$work/app.log"
grep -q "ImagePath\" val=\"$work/blue.jpg\"" "$settings" || fail "the dropped photo's path was not recorded"
echo "PASS"
