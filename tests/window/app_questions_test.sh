#!/usr/bin/env bash
# A first start's window size, and what a person is told, in the application's real window
# under a private Xvfb display: a file that cannot be opened (cut short, a text file, a
# TIFF stating a huge size, a missing path), named on the command line, handed over by a
# second start or dropped, keeps the open photo and brings up a message naming the file
# and why, after which the keys work; quitting with unsaved edits asks first ("Cancel"
# keeps the editor, "Save" writes the photo and then quits, "Don't Save" quits, both on
# their own also after a close request answered Cancel, from the menu or by Ctrl+Q; the
# answered question is gone before the save dialog that Save brings up).
# Screenshots go to $QUILL_WINDOW_SHOTS when it is set.
set -u
app=$(readlink -f "$1"); dropper=$(readlink -f "$3")
shots="${QUILL_WINDOW_SHOTS:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
keep_shot() { [ -n "$shots" ] && import -window root "$shots/$1" 2>/dev/null; return 0; }

convert -size 600x400 gradient:'#2060c0-#f0d040' "$work/photo.jpg" || fail "no test photo"
convert -size 300x200 xc:'#d02020' "$work/whole.png" || fail "no test photo"
head -c 3000 "$work/photo.jpg" >"$work/cut.jpg"
head -c 100 "$work/whole.png" >"$work/cut.png"
echo "a shopping list, not a photo" >"$work/notes.jpg"
# A TIFF whose first directory states 60000 x 60000 pixels and nothing else.
printf 'II*\0\010\0\0\0\002\0\000\001\004\0\001\0\0\0\140\352\0\0\001\001\004\0\001\0\0\0\140\352\0\0\0\0\0\0' >"$work/huge.tif"


# The message for a file that could not be opened: it comes up, is kept in a screenshot
# and is dismissed with its button, and the photo open before is still open.
refused() {
    local name="$1" title="$2" message
    message=$(find_window "Photo not opened")
    [ -n "$message" ] || fail "no message for $name"
    sleep 0.3
    keep_shot "refused-$name.png"
    read -r mx my mw mh <<<"$(geometry "$message")"
    xdotool mousemove $((mx + mw / 2)) $((my + mh - 21)) click 1
    for _ in $(seq 40); do xwininfo -root -tree | grep -qF '"Photo not opened"' || break; sleep 0.25; done
    xwininfo -root -tree | grep -qF '"Photo not opened"' && fail "the message for $name did not go away"
    title_is "$title" || fail "the window's title changed after $name"
}

# 1. A photo cut short on the command line of the first start: the editor opens empty.
"$app" "$work/cut.png" >"$work/app.log" 2>&1 &
test_pid=$!
[ -n "$(find_window "Photo not opened")" ] || fail "no message for cut.png"
# The main window by its title alone (the message carries the program's name as its class).
window=$(xwininfo -root -tree | awk '/ "Quillmere": \(/ { print $1; exit }')
[ -n "$window" ] || fail "no window"
# A first start on a 1600 x 1000 screen: the window at its lower limits, not below them.
read -r _ _ w h <<<"$(geometry "$window")"
[ "$w $h" = "1024 660" ] || fail "first window $w x $h, not 1024 x 660"
refused cut.png Quillmere

# 2. A good photo handed over by a second start opens; then files that cannot be opened,
#    handed over the same way, leave it open and on the canvas.
(cd "$work" && "$app" photo.jpg >"$work/second.log" 2>&1) || fail "second start failed"
[ "$(find_window photo.jpg)" = "$window" ] || fail "the photo did not open"
shoot_until "$window" "$work/opened.png" shows_landscape || fail "the photo is not on the canvas"
for name in notes.jpg huge.tif cut.jpg missing.jpg; do
    (cd "$work" && "$app" "$name" >"$work/second.log" 2>&1) || fail "second start with $name failed"
    refused "$name" photo.jpg
done
shows_landscape "$work/opened.png" || fail "the photo left the canvas"

# 3. A dropped file that cannot be opened says so too.
read -r x y w h <<<"$(geometry "$window")"
"$dropper" $((x + w / 2)) $((y + h / 2)) "$work/cut.jpg" >/dev/null || fail "the drop failed"
refused dropped-cut.jpg photo.jpg
# The keys work once the message has gone: Tab hides the panels, and shows them again.
tab_toggles_panels || fail "Tab did nothing after the message closed"
[ -n "$shots" ] && cp "$work/no-panels.png" "$shots/tab-after-message.png"

quit_from_menu() {
    read -r x y w h <<<"$(geometry "$window")"
    xdotool mousemove $((x + 24)) $((y + 12)) click 1
    sleep 0.7
    xdotool mousemove $((x + 44)) $((y + 155)) click 1
}
# Closing the window with an edit asks; Cancel keeps the editor open.
cancel_close() {
    "$session_closer" "$window" || fail "could not ask the window to close"
    answer_quit_question "$(quit_question)" cancel
    sleep 1
    keep_shot "question-cancelled.png"
    kill -0 "$test_pid" 2>/dev/null || fail "the editor quit after Cancel"
    title_is photo.jpg || fail "the window went away after Cancel"
}
# 4. A close request answered Cancel.
edit_with_slider
cancel_close

# 5. Quit from the menu, Save: the save dialog, a name, Return: the photo is written and
#    the editor quits.
quit_from_menu
q=$(quit_question)
keep_shot "question.png"
answer_quit_question "$q" save
dialog=$(save_dialog)
[ -n "$dialog" ] || fail "Save did not bring up the save dialog"
sleep 0.5
# The answered question has left the screen: the chooser it leads to stands alone.
keep_shot "save-dialog-after-question.png"
answered=$(xwininfo -root -tree | awk -v t='"Save changes?"' 'index($0, t) { print $1; exit }')
[ -n "$answered" ] && xwininfo -id "$answered" 2>/dev/null | grep -q IsViewable \
    && fail "the answered question is still on the screen behind the save dialog"
fill_save_dialog "$dialog" kept.jpg
for _ in $(seq 120); do [ -s "$work/kept.jpg" ] && break; sleep 0.25; done
[ -s "$work/kept.jpg" ] || { keep_shot "save-dialog.png"; fail "Save did not write the photo"; }
# No further input: the editor quits on its own once the photo is written.
wait_for_quit "$work/app.log"
identify "$work/kept.jpg" >/dev/null 2>&1 || fail "the saved photo does not read back"

# The next start, with the photo shown and an edit made.
start_and_edit() {
    start_app_on photo.jpg "$work/again.png" shows_landscape || fail "the photo did not open on the canvas at the next start"
    edit_with_slider
}
# Don't Save: the editor quits on its own and writes nothing.
quits_without_writing() {
    local question
    question=$(quit_question) || fail "no question before quitting with unsaved edits"
    answer_quit_question "$question" dont
    wait_for_quit "$work/app.log"
    [ "$(ls "$work"/*.jpg | wc -l)" -eq 4 ] || fail "Don't Save wrote a file"
}

# 6. Ctrl+Q, Don't Save.
start_and_edit
xdotool key ctrl+q
quits_without_writing

# 7. A close request answered Cancel, then quit from the menu, Don't Save.
start_and_edit
cancel_close
quit_from_menu
quits_without_writing

# 8. A close request answered Cancel leaves the editor's keys working: Tab hides the
#    panels and shows them again, Ctrl+Q asks again, Don't Save.
start_and_edit
cancel_close
tab_toggles_panels || fail "Tab did nothing after Cancel"
[ -n "$shots" ] && cp "$work/no-panels.png" "$shots/tab-after-cancel.png"
xdotool key ctrl+q
quits_without_writing
echo "PASS"
