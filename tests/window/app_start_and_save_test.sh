#!/usr/bin/env bash
# The way in and a save that nothing interrupts, in the real application under a private
# Xvfb display driven by X input only:
#   1. with no photo open, the top bar's photo button opens the photo chooser, and the
#      photo named there opens;
#   2. a photo named on the command line is fitted into the canvas the panels leave once
#      they have slid in (its top and bottom are not cut off);
#   3. Ctrl+S on a large photo while two second starts hand other photos over, one as soon
#      as the save has begun and one while the save chooser is open: the file is written
#      at the large photo's full size with its resolution, Exif block and comment, and the
#      handed-over photos open once the save has returned.
#     app_start_and_save_test.sh APP CLOSER PHOTO_TOOL [SHOTS_FOLDER]
# Run with the sanitizer builds' application, the starts and quits must come out clean.
set -u
app=$(readlink -f "$1"); photo_tool=$(readlink -f "$3"); shots="${4:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
export MAGICK_THREAD_LIMIT=1
[ -n "$shots" ] && { rm -rf "$shots"; mkdir -p "$shots"; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png" 2>/dev/null; }
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"
fixed_window_settings "$settings"
# Photos written by the program's own JPEG writer, stored on their side (they show upright
# as portraits) with 300 dots per inch, an Exif description and a comment.
"$photo_tool" "$work/small.jpg" 600 400 || fail "no test photo"
"$photo_tool" "$work/large.jpg" 4500 3000 || fail "no test photo"
"$photo_tool" "$work/second.jpg" 300 200 || fail "no test photo"
"$photo_tool" "$work/third.jpg" 360 240 || fail "no test photo"

# The canvas of the 1280 x 800 window with both panels open.
canvas="1020x570+0+90"
# "width height top" of the photo shown inside the canvas (its faint frame shadow, which
# reaches the canvas's edges, left out).
photo_box() { convert "$1[$canvas]" +repage -fuzz 15% -trim -format '%w %h %Y' info: | tr -d '+'; }
# The whole photo is on the canvas, a portrait: neither its top nor its foot is cut off.
shows_whole_portrait() {
    local w h y; read -r w h y <<<"$(photo_box "$1")"
    [ "$h" -gt $((w * 5 / 4)) ] && [ "$w" -gt 200 ] && [ "$y" -ge 3 ] && [ $((y + h)) -le 567 ]
}

# 1. No photo open: a click on the photo button, the top bar's first, opens the chooser.
"$app" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window)
[ -n "$window" ] || fail "no window at a start without a photo"
sleep 1   # the panels' start-up slides
chooser=""
for _ in 1 2 3; do
    xdotool mousemove 41 40 click 1
    chooser=$(dialog_titled "Image Selection")
    [ -n "$chooser" ] && break
done
[ -n "$chooser" ] || { shot 1-no-chooser; fail "the photo button opened no photo chooser"; }
sleep 0.3
shot 1-photo-chooser
fill_save_dialog "$chooser" small.jpg
[ -n "$(find_window small.jpg)" ] || fail "the photo chosen there did not open"
shoot_until "$window" "$work/small.png" shows_whole_portrait || { [ -n "$shots" ] && cp "$work/small.png" "$shots/1-not-shown.png"; fail "the chosen photo is not on the canvas: $(photo_box "$work/small.png")"; }
[ -n "$shots" ] && cp "$work/small.png" "$shots/1-opened.png"
quit_app "$window" "$work/app.log"

# 2. A photo named on the command line, fitted once the panels have slid in.
"$app" "$work/large.jpg" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window large.jpg)
[ -n "$window" ] || fail "no window titled after the command line's photo"
shoot_until "$window" "$work/large.png" shows_whole_portrait || { [ -n "$shots" ] && cp "$work/large.png" "$shots/2-cut.png";
                                                                fail "the photo is not fitted into the canvas: $(photo_box "$work/large.png")"; }
echo "fitted at start: $(photo_box "$work/large.png")"
[ -n "$shots" ] && cp "$work/large.png" "$shots/2-fitted.png"

# 3. Ctrl+S; as soon as the save shows (its busy panel, or already its chooser) a second
#    start hands a photo over, and a third one while the save chooser is open.
middle="200x100+410+325"
save_begun() {
    [ -n "$(xwininfo -root -tree 2>/dev/null | grep '"Save Image Location"')" ] && return 0
    import -window "$window" "$work/now.png" 2>/dev/null \
        && [ "$(compare -metric AE -fuzz 3% "$work/large.png[$middle]" "$work/now.png[$middle]" null: 2>&1 | cut -d' ' -f1)" -gt 200 ]
}
begun=""
for _ in 1 2 3; do
    # A click on an empty stretch of the top bar gives the window the keyboard.
    xdotool mousemove 800 40 click 1
    sleep 0.2
    xdotool key ctrl+s
    for _ in $(seq 40); do save_begun && { begun=1; break; }; sleep 0.1; done
    [ -n "$begun" ] && break
done
[ -n "$begun" ] || fail "Ctrl+S started no save"
(cd "$work" && "$app" second.jpg >"$work/second.log" 2>&1) || fail "the second start failed"
shot 3a-handed-over-during-the-save
dialog=$(dialog_titled "Save Image Location")
[ -n "$dialog" ] || fail "no save dialog"
(cd "$work" && "$app" third.jpg >"$work/third.log" 2>&1) || fail "the third start failed"
sleep 0.5
shot 3b-handed-over-at-the-chooser
[ -n "$(xwininfo -root -tree | grep '"large.jpg"')" ] || fail "a handed-over photo opened during the save"
fill_save_dialog "$dialog" saved.jpg
saved="$work/saved.jpg"
for _ in $(seq 120); do [ -s "$saved" ] && break; sleep 0.25; done
[ -s "$saved" ] || fail "no photo saved"
sleep 0.5
identify -verbose "$saved" >"$work/saved.txt" 2>&1 || fail "the saved photo does not read back"
field() { grep -m1 -E "^ *$1: " "$work/saved.txt" | sed -E "s/^ *$1: //"; }
echo "saved: $(field Geometry), resolution $(field Resolution)"
[ "$(field Geometry)" = "3000x4500+0+0" ] || fail "the saved photo is not the large photo at full size: $(field Geometry)"
[ "$(field Resolution)" = "300x300" ] || fail "resolution not kept: $(field Resolution)"
[ "$(field comment)" = "Quillmere whole-road comment" ] || fail "comment not kept"
[ "$(field 'exif:ImageDescription')" = "Quillmere whole road" ] || fail "Exif description not kept"

# After the save the handed-over photos open in turn: the third one stays.
[ -n "$(find_window third.jpg)" ] || fail "the handed-over photos did not open after the save"
shoot_until "$window" "$work/third.png" shows_whole_portrait || fail "the last handed-over photo is not on the canvas"
[ -n "$shots" ] && cp "$work/third.png" "$shots/3c-after-the-save.png"
quit_app "$window" "$work/app.log"
grep -q "ImagePath\" val=\"$work/third.jpg\"" "$settings" || fail "the last handed-over photo is not the recorded one"
echo "PASS in ${SECONDS} s"
