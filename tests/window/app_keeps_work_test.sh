#!/usr/bin/env bash
# The editor keeps a person's work, in the real application under a private Xvfb display
# driven by X input only:
#   1. after the photo chooser and the save chooser close, chosen or cancelled, the keys
#      work without a click: Tab toggles the panels, Ctrl+S brings up the save chooser;
#      Tab pressed during a save toggles the panels once, when the save has ended;
#   2. a photo handed over by a second start over unsaved edits asks "Save changes?":
#      Cancel keeps the edited photo on the canvas, a second hand-over answered Don't Save
#      opens the new photo, and the keys work after either answer;
#   3. Ctrl+Q while a save renders asks nothing during the save; the save's chooser writes
#      the photo, and the editor then quits on its own, with no question and no second
#      save chooser;
#   4. after the Save Preset dialog (Ctrl+Shift+S) closes by Escape or by Return, the keys
#      work without a click.
#     app_keeps_work_test.sh APP CLOSER PHOTO_TOOL [SHOTS_FOLDER]
set -u
app=$(readlink -f "$1"); photo_tool=$(readlink -f "$3"); shots="${4:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; shot failure; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
export MAGICK_THREAD_LIMIT=1
[ -n "$shots" ] && { rm -rf "$shots"; mkdir -p "$shots"; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png" 2>/dev/null; }
fixed_window_settings "$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"
convert -size 600x400 gradient:'#2060c0-#f0d040' "$work/photo.jpg" || fail "no test photo"
"$photo_tool" "$work/large.jpg" 4500 3000 || fail "no test photo"
convert -size 400x600 gradient:'#20c060-#f04080' "$work/tall.png" || fail "no test photo"

# Whether a window titled $1 is on the screen now.
showing() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\""; }
# Waits until no window titled $1 is left (10 s at most).
gone() { for _ in $(seq 40); do showing "$1" || return 0; sleep 0.25; done; return 1; }
# Whether screenshot $1 of the window shows the adjust panel: the stretch below its sliders
# is the panel's plain dark grey (52, 52, 52), where the canvas shows instead when it is hidden.
adjust_panel_shown() {
    local w h
    read -r w h <<<"$(identify -format '%w %h' "$1")"
    [ "$(convert "$1" -crop "200x100+$((w - 220))+$((h - 300))" +repage \
        -format '%[fx:round(255*mean)] %[fx:round(255*standard_deviation)]' info:)" = "52 0" ]
}
adjust_panel_hidden() { ! adjust_panel_shown "$1"; }
# Tab toggles the panels with no click before it ($1 names the moment).
keys_work() {
    tab_toggles_panels || fail "Tab did nothing $1"
    [ -n "$shots" ] && cp "$work/no-panels.png" "$shots/tab-$1.png"
}
# The file dialog titled $1 closed with its Cancel key.
cancel_dialog() {
    local d; d=$(dialog_titled "$1")
    [ -n "$d" ] || fail "no \"$1\" dialog"
    sleep 0.3
    xdotool key Escape
    gone "$1" || fail "\"$1\" did not close on Escape"
}

# 1. The keys after the choosers.
start_app_on photo.jpg "$work/start.png" shows_landscape || fail "the photo did not open on the canvas"
xdotool mousemove 800 40 click 1   # the one click: on an empty stretch of the top bar
sleep 0.3
xdotool key ctrl+o
cancel_dialog "Image Selection"
shot 1a-open-chooser-cancelled
keys_work "after the photo chooser was cancelled"
xdotool key ctrl+o
chooser=$(dialog_titled "Image Selection")
[ -n "$chooser" ] || fail "Ctrl+O brought up no photo chooser"
sleep 0.3
fill_save_dialog "$chooser" tall.png
[ -n "$(find_window tall.png)" ] || fail "the chosen photo did not open"
shoot_until "$window" "$work/tall-shown.png" shows_portrait || fail "the chosen photo is not on the canvas"
shot 1b-photo-chosen
xdotool key ctrl+s
cancel_dialog "Save Image Location"
shot 1c-save-chooser-cancelled
keys_work "after the save chooser was cancelled"
# Tab pressed while the save renders waits for the save, as the other commands do, and
# then hides the panels once; a second toggle as the save ended would show them again.
shoot_until "$window" "$work/before-save-tab.png" adjust_panel_shown || fail "the adjust panel is not shown before the save"
xdotool key ctrl+s Tab
[ -n "$(dialog_titled "Save Image Location")" ] || fail "Ctrl+S brought up no save chooser after a cancelled one"
sleep 1.5   # a person reads the chooser for a moment
xdotool key Escape
gone "Save Image Location" || fail "the save chooser did not close"
sleep 1.5   # a second toggle would have begun by now
shoot_until "$window" "$work/after-save-tab.png" adjust_panel_hidden \
    || fail "Tab pressed during the save left the panels shown (it acted twice, or not at all)"
shot 1d-tab-during-save
xdotool key Tab
shoot_until "$window" "$work/tab-after-save.png" adjust_panel_shown || fail "Tab after the save did not show the panels again"

# 2. A hand-over over unsaved edits: Cancel keeps them, Don't Save opens the new photo.
edit_with_slider
shoot_until "$window" "$work/edited.png" shows_portrait || fail "the edited photo is not on the canvas"
(cd "$work" && "$app" photo.jpg >"$work/second.log" 2>&1) || fail "the second start failed"
question=$(quit_question)
shot 2a-question-over-edits
answer_quit_question "$question" cancel
gone "Save changes?" || fail "the question did not close on Cancel"
sleep 1
import -window "$window" "$work/after-cancel.png"
shot 2b-cancelled
title_is tall.png || fail "the handed-over photo replaced the edited one after Cancel"
canvas_of "$work/edited.png" "$work/edited-canvas.png"
canvas_of "$work/after-cancel.png" "$work/after-cancel-canvas.png"
# The same picture, but for the rounding of the part the question covered when it is drawn again.
changed=$(compare -metric AE -fuzz 4% "$work/edited-canvas.png" "$work/after-cancel-canvas.png" null: 2>&1 | cut -d' ' -f1)
[ "$changed" -lt 100 ] || fail "the edited photo changed on the canvas after Cancel ($changed pixels)"
keys_work "after the question was answered Cancel"
(cd "$work" && "$app" photo.jpg >"$work/second.log" 2>&1) || fail "the second start failed"
answer_quit_question "$(quit_question)" dont
[ -n "$(find_window photo.jpg)" ] || fail "the handed-over photo did not open after Don't Save"
shoot_until "$window" "$work/replaced.png" shows_landscape || fail "the handed-over photo is not on the canvas"
shot 2c-dont-save
keys_work "after the question was answered Don't Save"
quit_app "$window" "$work/app.log"
[ "$(ls "$work" | grep -c '^saved')" -eq 0 ] || fail "a photo was written without Save"

# 3. Ctrl+Q while the save of a large photo with an edit renders.
start_app_on large.jpg "$work/large.png" shows_portrait || fail "the large photo did not open on the canvas"
edit_with_slider
shoot_until "$window" "$work/large-edited.png" shows_portrait || fail "the edited photo is not on the canvas"
# The two keys at once: Ctrl+Q comes while the save's render holds the window; it waits for
# the save, so nothing is asked while the chooser is up.
xdotool key ctrl+s ctrl+q
dialog=$(dialog_titled "Save Image Location")
[ -n "$dialog" ] || fail "the save brought up no chooser"
sleep 0.5
showing "Save changes?" && fail "Ctrl+Q during the save asked a question while the save ran"
shot 3a-only-the-save-chooser
fill_save_dialog "$dialog" saved.jpg
for _ in $(seq 120); do [ -s "$work/saved.jpg" ] && break; sleep 0.25; done
[ -s "$work/saved.jpg" ] || fail "the photo was not saved"
# Nothing is left unsaved: no question and no second chooser; the editor quits on its own.
for _ in $(seq 20); do
    showing "Save Image Location" && fail "a second save chooser came up"
    showing "Save changes?" && fail "the quit asked to save changes that are saved"
    sleep 0.1
done
wait_for_quit "$work/app.log"
[ "$(identify -format '%w %h' "$work/saved.jpg")" = "3000 4500" ] || fail "the saved photo is not the large photo at full size"

# 4. The keys after the Save Preset dialog, closed by Escape and by Return with a name.
start_app_on photo.jpg "$work/preset-start.png" shows_landscape || fail "the photo did not open on the canvas"
xdotool mousemove 800 40 click 1   # the one click: on an empty stretch of the top bar
sleep 0.3
xdotool key ctrl+shift+s
sleep 1.2
shot 4a-save-preset-dialog
xdotool key Escape
sleep 1.2
keys_work "after the Save Preset dialog closed on Escape"
xdotool key ctrl+shift+s
sleep 1.2
xdotool type --delay 20 "Kept Keys"
xdotool key Return
sleep 1.5
shot 4b-preset-saved
find "$XDG_CONFIG_HOME" "$HOME" -name 'Kept Keys*' 2>/dev/null | grep -q . || fail "the preset was not saved on Return"
keys_work "after the Save Preset dialog closed on Return"
quit_app "$window" "$work/app.log"
echo "PASS in ${SECONDS} s"
