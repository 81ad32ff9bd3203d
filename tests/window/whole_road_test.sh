#!/usr/bin/env bash
# The whole road in the real application: started with a fresh home under a private Xvfb
# display and driven only by X input (xdotool), as a person would, with every result read
# from outside (screenshots compared region by region, the file written, the settings
# file). A portrait photo stored on its side opens upright; "Darken Scene" is dragged; an
# object is placed from "Halloween Objects" and moved; undo and redo step back and forward;
# a built-in preset changes the look; a square crop keeps the placed objects; Ctrl+S writes
# the cropped photo with its resolution and metadata; the window's close request quits
# cleanly and leaves the window state in the settings file.
#     whole_road_test.sh APP CLOSER PHOTO_TOOL SHOTS_FOLDER
# The screenshots of every step are kept in SHOTS_FOLDER.
set -u
app=$(readlink -f "$1"); photo_tool=$(readlink -f "$3"); shots="$4"

source "$(dirname "$0")/xvfb_session.sh"
keep_shots() { ls "$shots"/*.ppm >/dev/null 2>&1 && mogrify -format png "$shots"/*.ppm && rm -f "$shots"/*.ppm; }
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; keep_shots; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
command -v identify >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh)"
rm -rf "$shots"; mkdir -p "$shots"
export MAGICK_THREAD_LIMIT=1   # many small ImageMagick calls on a busy machine
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"

# A fixed window (no window manager moves it) and no tooltips over the screenshots.
fixed_window_settings "$settings"
"$photo_tool" "$work/photo.jpg" 3000 2000 || fail "no test photo"

# Where things are in the 1280 x 800 window: the canvas left of the adjust panel
# (x from 1024) and above the preset drawer (y from 660), below the tool strips.
canvas="1020x570+0+90"
# The portrait photo fitted into the canvas the opened panels leave: about 362 wide from
# x 331 and 544 high from y 101; its middle.
photo_middle_x=512; photo_middle_y=375
tab_scene="1082 72"; tab_objects="1120 72"
darken_row=165; panel_left=1036; panel_right=1266
ghost_thumbnail="1151 258"; placement_tool="104 72"; reset_objects="1196 124"
crop_button="390 40"; square_segment="440 540"; apply_button="389 578"
preset_row=729; preset_first=43; preset_step=81
rest_point="800 40"   # an empty stretch of the top bar: no hover frame, no tooltip

png() { echo "$shots/$1.ppm"; }   # turned into PNG files when the script ends
click() { xdotool mousemove $1 $2 click 1; }
rest() { xdotool mousemove $rest_point; }
# A drag from $1,$2 to $3,$4 at a person's pace: the window refuses input while a preview
# render runs (a moved object renders its region), so the pointer goes in steps and rests
# at the end before the button is released.
drag() {
    xdotool mousemove $1 $2 mousedown 1
    for k in 1 2 3 4 5 6; do
        xdotool mousemove $(($1 + ($3 - $1) * k / 6)) $(($2 + ($4 - $2) * k / 6)); sleep 0.1
    done
    sleep 0.4; xdotool mousemove $(($3 + 1)) $4; sleep 0.2; xdotool mousemove $3 $4; sleep 0.3
    xdotool mouseup 1
}
differs_enough() { differs_from "$1" "$2" 4000; }
# Step $1: drags the object that step $2's picture lacks from $3,$4 to $5,$6. A drag cut
# short by refused input leaves the object on the way; a person drags it on from there
# (at most three drags). Leaves the object's box in mw mh mx my.
move_object() {
    local name="$1" without="$2" from_x=$3 from_y=$4 to_x=$5 to_y=$6 before
    before=$(png "$7")
    for _ in 1 2 3; do
        act "$name" 'drag $from_x $from_y $to_x $to_y; rest' differs_enough "$before"
        read -r mw mh mx my <<<"$(changed_box "$(png "$without")" "$(png "$name")")"
        from_x=$((mx + mw / 2)); from_y=$((my + mh / 2))
        [ $((from_x - to_x)) -gt -60 ] && [ $((from_x - to_x)) -lt 60 ] && [ $((from_y - to_y)) -gt -60 ] \
            && [ $((from_y - to_y)) -lt 60 ] && return 0
        echo "step $name: the object stopped on the way at $from_x,$from_y, dragged on"
        before=$(png "$name"); cp "$before" "$work/before.ppm"; before="$work/before.ppm"
    done
    return 1
}

# Pixels of the canvas region that differ by more than 3 % between two screenshots.
canvas_difference() { compare -metric AE -fuzz 3% "$1[$canvas]" "$2[$canvas]" null: 2>&1 | cut -d' ' -f1; }
# The box "w h x y" (window coordinates) of what differs between two screenshots' canvases.
changed_box() {
    convert "$1[$canvas]" "$2[$canvas]" +repage -compose difference -composite -colorspace Gray \
        -threshold 6% -format '%@' info: | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/' \
        | awk '{ print $1, $2, $3, $4 + 90 }'
}
# The mean colour "r g b" (0-255) of a w x h patch at x, y.
patch_colour() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -resize 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# Screenshots the window as step $2 until the picture has stayed the same for a while
# and "$3 <shot>" holds, for at most $1 seconds; the step's screenshot is kept as $2.png.
# Non-zero when it never did.
wait_shot_within() {
    local deadline=$((SECONDS + $1)) name="$2" raw="$work/shot.ppm" previous="$work/previous.ppm" same=0; shift 2
    rm -f "$previous"
    while [ $SECONDS -lt $deadline ]; do
        if import -window "$window" "$raw" 2>/dev/null; then
            if [ -f "$previous" ] && cmp -s "$raw" "$previous"; then same=$((same + 1)); else same=0; fi
            # Three shots alike in a row: a render that a change set off has reached the screen.
            # A much slower build (ThreadSanitizer) renders longer than that with the screen
            # still, and asks for more with QUILL_SETTLE_SHOTS.
            if [ $same -ge "${QUILL_SETTLE_SHOTS:-2}" ] && "$@" "$raw"; then
                mv "$raw" "$(png "$name")"
                return 0
            fi
            mv "$raw" "$previous"
        fi
        sleep 0.2
    done
    [ -f "$previous" ] && mv "$previous" "$(png "$name")"
    return 1
}
# The same for at most a minute (the first render of a large photo under the sanitizers
# takes a while), failing the test when it never showed.
wait_shot() { wait_shot_within 60 "$@" || fail "step $1 never showed what it should"; }
# Does the action $2 (a command line), then waits as wait_shot does for step $1. The window
# refuses input while a preview render runs; an action that changed nothing within 15
# seconds was refused and is done again, at most three times in all.
act() {
    local name="$1" action="$2"; shift 2
    for try in 1 2 3; do
        eval "$action"
        wait_shot_within 15 "$name" "$@" && return 0
        echo "step $name: nothing happened, once more"
    done
    fail "step $name never showed what it should"
}
differs_from() { [ "$(canvas_difference "$1" "$2")" -gt "$3" ]; }
changed_from() { differs_from "$2" "$(png "$1")" 4000; }
same_as() { ! differs_from "$2" "$(png "$1")" 600; }
# An object comes at a random place, its centre anywhere on the photo's upper left five
# sixths: by the photo's top edge all but a few rows of its foot are cut off, so any
# change shows it came (taking it for a refused click would place a second one).
placed_on() { differs_from "$2" "$(png "$1")" 100; }

# --------------------------------------------------------------------------------------
# 1. The photo named on the command line opens upright and fitted, with the "Scene" page
#    and the drawer's 16 built-in presets.
"$app" "$work/photo.jpg" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window "photo.jpg")
[ -n "$window" ] || fail "no window titled after the photo"
[ "$(geometry "$window")" = "0 0 1280 800" ] || fail "the stored window state was not used: $(geometry "$window")"
rest
teal_in_panel() {   # pixels of the sliders' teal tracks in the adjust panel's top part
    convert "$1" -crop "$((panel_right - panel_left))x210+${panel_left}+90" +repage -fuzz 8% -fill white -opaque 'rgb(79,195,212)' \
        -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:
}
photo_shown() {
    # Upright: the photo stored lying on its side (3000 x 2000) stands taller than wide,
    # fitted to the canvas's height, its frame from the canvas's top. The scene's random first
    # look tints it; its colours are checked in the crop panel, which shows it as opened.
    # The adjust panel beside it shows the "Scene" page's sliders.
    local w y
    read -r w y <<<"$(convert "$1[$canvas]" +repage -fuzz 4% -trim -format '%w %Y' info: 2>/dev/null | tr -d '+')"
    [ "$w" -gt 300 ] && [ "$w" -lt 560 ] && [ "$y" -le 2 ] && [ "$(teal_in_panel "$1")" -gt 400 ]
}
wait_shot 1-opened photo_shown
tab_lit() {   # whether the tab icon at $2 $3 is drawn orange (the current page's)
    local r g b
    read -r r g b <<<"$(patch_colour "$1" 3 3 $(($2 - 1)) $(($3 - 1)))"
    [ $((r - b)) -gt 70 ]
}
tab_lit "$(png 1-opened)" $tab_scene || fail "the Scene tab is not the highlighted one"
presets="$XDG_CONFIG_HOME/Quillmere/EffectPresets/Quillmere"
[ "$(ls "$presets"/*.pre 2>/dev/null | wc -l)" -eq 16 ] || fail "not 16 built-in presets in $presets"
# A thumbnail is a picture: the grey levels of a 16 x 30 patch at each place spread out.
tiles=$(convert "$(png 1-opened)" -crop "1280x30+0+$((preset_row - 15))" +repage -colorspace Gray -depth 8 txt:- |
    awk -F'[,:() ]+' -v first=$preset_first -v step=$preset_step '
        NR > 1 { for (i = 0; i < 16; ++i) { x = i < 15 ? first + i * step : 1262
                                              if ($1 >= x - 8 && $1 < x + 8) { s[i] += $3; q[i] += $3 * $3; n[i]++ } } }
        END { for (i = 0; i < 16; ++i) { m = s[i] / n[i]; if (q[i] / n[i] - m * m > 100) c++ }; print c + 0 }')
[ "$tiles" -eq 16 ] || fail "the drawer shows $tiles preset thumbnails, not 16"

# 2. "Darken Scene" dragged from its knob to the far end and released: the picture changes.
knob=$(convert "$(png 1-opened)" -crop "$((panel_right - panel_left))x1+${panel_left}+${darken_row}" +repage -colorspace Gray \
       -threshold 90% txt:- | awk -F'[,:]' -v l=$panel_left '/#FFFFFF/ { s += $1; n++ } END { if (n > 3) print l + int(s / n) }')
[ -n "$knob" ] || fail "no knob on the Darken Scene slider"
target=$(( knob > (panel_left + panel_right) / 2 ? panel_left + 6 : panel_right - 6 ))
act 2-darkened 'drag $knob $darken_row $target $darken_row; rest' changed_from 1-opened

# 3. "Halloween Objects": a click on the ghost's thumbnail places a ghost; with the object
#    tool it is dragged elsewhere and moves there.
objects_page_shown() { tab_lit "$1" $tab_objects && ! tab_lit "$1" $tab_scene; }
act 3a-objects-page 'click $tab_objects; rest' objects_page_shown
act 3b-object-placed 'click $ghost_thumbnail; rest' placed_on 2-darkened
read -r ow oh ox oy <<<"$(changed_box "$(png 2-darkened)" "$(png 3b-object-placed)")"
# By the photo's top edge only the ghost's foot shows, a few rows high.
[ "$ow" -gt 30 ] && [ "$ow" -lt 400 ] && { [ "$oh" -gt 30 ] || [ "$oy" -le 104 ]; } && [ "$oh" -lt 400 ] \
    || fail "the placed object is not ghost-sized: $ow x $oh at $ox,$oy"
grab_x=$((ox + ow / 2)); grab_y=$((oy + oh / 2))
# Towards the middle of the photo's visible part: an object's centre stays on the photo.
dx=$(( grab_x < photo_middle_x ? 150 : -150 )); dy=$(( grab_y < photo_middle_y ? 140 : -140 ))
object_tool_chosen() { tab_lit "$1" $placement_tool; }
act 3c-object-tool 'click $placement_tool; rest' object_tool_chosen
move_object 3d-object-moved 2-darkened $grab_x $grab_y $((grab_x + dx)) $((grab_y + dy)) 3c-object-tool
# The moved ghost, its frame and handles now differ from the darkened picture around the
# new place (the ghost may have been cut by the photo's edge where it came, so its centre
# is only near), and where it was grabbed the darkened picture shows again.
moved_x=$((mx + mw / 2 - grab_x)); moved_y=$((my + mh / 2 - grab_y))
echo "object placed at $grab_x,$grab_y, moved by $moved_x,$moved_y (dragged $dx,$dy)"
[ $((moved_x - dx)) -gt -60 ] && [ $((moved_x - dx)) -lt 60 ] && [ $((moved_y - dy)) -gt -60 ] && [ $((moved_y - dy)) -lt 60 ] \
    || fail "the object did not move with the drag (box $mw x $mh at $mx,$my)"
left_behind=$(compare -metric AE -fuzz 3% "$(png 2-darkened)[20x20+$((grab_x - 10))+$((grab_y - 10))]" \
              "$(png 3d-object-moved)[20x20+$((grab_x - 10))+$((grab_y - 10))]" null: 2>&1 | cut -d' ' -f1)
[ "$left_behind" -lt 40 ] || fail "the object is still where it was grabbed"

# 4. Ctrl+Z twice (the move, then the object) and Ctrl+Shift+Z once (the object again).
act 4a-undo-move 'xdotool key ctrl+z' changed_from 3d-object-moved
act 4b-undo-object 'xdotool key ctrl+z' same_as 2-darkened
act 4c-redo-object 'xdotool key ctrl+shift+z' placed_on 4b-undo-object
read -r rw rh rx ry <<<"$(changed_box "$(png 2-darkened)" "$(png 4c-redo-object)")"
[ $((rx + rw / 2 - grab_x)) -gt -30 ] && [ $((rx + rw / 2 - grab_x)) -lt 30 ] && [ $((ry + rh / 2 - grab_y)) -gt -30 ] \
    && [ $((ry + rh / 2 - grab_y)) -lt 30 ] || fail "redo did not bring the object back where it was placed"

# 5. A built-in preset ("Torch Light", the 14th) changes the look.
act 5-preset 'click $((preset_first + 13 * preset_step)) $preset_row; rest' changed_from 4c-redo-object

#    A ghost placed on the preset's look stays with it through the crop.
#    It comes at a random place; the object tool drags it to the middle of the photo, which
#    the square crop keeps.
act 5b-preset-and-ghost 'click $ghost_thumbnail; rest' placed_on 5-preset
read -r ow oh ox oy <<<"$(changed_box "$(png 5-preset)" "$(png 5b-preset-and-ghost)")"
move_object 5c-ghost-in-the-middle 5-preset $((ox + ow / 2)) $((oy + oh / 2)) $photo_middle_x 420 5b-preset-and-ghost \
    || fail "the ghost did not go to the middle of the photo"

# 6. Crop "Square" and Apply: the photo turns square and the placed objects are still
#    there: the reset button of the object tools takes them away (the picture changes
#    where they stood, and the white of the ghost goes) and Ctrl+Z brings them back.
act 6a-crop-open 'click $crop_button' changed_from 5c-ghost-in-the-middle
# The panel shows the photo as opened, upright: its red corner block at the top right.
read -r r g b <<<"$(patch_colour "$(png 6a-crop-open)" 16 16 482 128)"
read -r r2 g2 b2 <<<"$(patch_colour "$(png 6a-crop-open)" 16 16 282 128)"
echo "crop panel corners: top right $r $g $b, top left $r2 $g2 $b2"
[ "$r" -gt 150 ] && [ "$g" -lt 80 ] && [ "$b2" -gt "$r2" ] || fail "the crop panel does not show the photo upright"
act 6b-crop-square 'click $square_segment' changed_from 6a-crop-open
square_shown() {
    # The photo with its frame: the portrait one stood about 490 wide, a square one fills
    # the canvas's height (the frame's top and bottom edges reach just past the region).
    local w h
    read -r w h <<<"$(convert "$1[$canvas]" +repage -fuzz 4% -trim -format '%w %h' info: 2>/dev/null)"
    [ "$w" -gt 520 ] && [ $((w - h)) -gt -10 ] && [ $((w - h)) -lt 20 ]
}
white_pixels() { convert "$1[$canvas]" +repage -channel RGB -threshold 75% -separate -evaluate-sequence min -format '%[fx:int(mean*w*h)]' info:; }
# Square and rendered: the working copy the view shows while a slow (sanitizer) build still
# renders the cropped photo has neither the moon's nor the ghost's white.
square_rendered() { square_shown "$1" && [ "$(white_pixels "$1")" -gt 4000 ]; }
act 6c-cropped 'click $apply_button; rest' square_rendered
act 6d-objects-reset 'click $reset_objects; rest' changed_from 6c-cropped
read -r cw ch cx cy <<<"$(changed_box "$(png 6c-cropped)" "$(png 6d-objects-reset)")"
echo "after the crop the objects covered $cw x $ch at $cx,$cy"
[ "$cw" -gt 30 ] && [ "$ch" -gt 30 ] || fail "no placed object was left after the crop"
ghost_white=$(( $(white_pixels "$(png 6c-cropped)") - $(white_pixels "$(png 6d-objects-reset)") ))
echo "white of the ghost after the crop: $ghost_white pixels"
[ "$ghost_white" -gt 2000 ] || fail "the placed ghost was not left after the crop"
# Back as they were, only no longer selected (the ghost's frame is not drawn).
objects_back() { changed_from 6d-objects-reset "$1" && ! differs_from "$1" "$(png 6c-cropped)" 6000; }
act 6e-objects-back 'xdotool key ctrl+z' objects_back

# 7. Ctrl+S, a name typed in the save dialog, Return: the cropped photo is written at full
#    resolution with its resolution and metadata, upright (orientation 1).
dialog=""
for _ in 1 2 3; do
    xdotool key ctrl+s
    dialog=$(save_dialog)
    [ -n "$dialog" ] && break
done
[ -n "$dialog" ] || fail "no save dialog"
sleep 0.5
import -window root "$shots/7a-save-dialog.png" 2>/dev/null
fill_save_dialog "$dialog" "whole road.jpg"
saved="$work/whole road.jpg"
for _ in $(seq 120); do [ -s "$saved" ] && break; sleep 0.25; done
[ -s "$saved" ] || fail "no photo saved"
sleep 0.5
identify -verbose "$saved" >"$shots/7b-saved-identify.txt" 2>&1 || fail "the saved photo does not read back"
convert "$saved" -resize 400x400 "$shots/7c-saved.png"
field() { grep -m1 -E "^ *$1: " "$shots/7b-saved-identify.txt" | sed -E "s/^ *$1: //"; }
read -r sw sh <<<"$(field Geometry | sed -E 's/^([0-9]+)x([0-9]+).*/\1 \2/')"
echo "saved: ${sw} x ${sh}, resolution $(field Resolution), orientation $(field Orientation)"
[ "$sw" = "$sh" ] || fail "the saved photo is not square: $sw x $sh"
[ "$sw" -ge 1560 ] && [ "$sw" -le 1640 ] || fail "the saved photo is not the cropped photo's full resolution: $sw"
[ "$(field Resolution)" = "300x300" ] || fail "resolution not kept: $(field Resolution)"
[ "$(field comment)" = "Quillmere whole-road comment" ] || fail "comment not kept"
[ "$(field 'exif:ImageDescription')" = "Quillmere whole road" ] || fail "Exif description not kept"
grep -q "Profile-xmp:" "$shots/7b-saved-identify.txt" || fail "XMP not kept"
[ "$(field Orientation)" = "TopLeft" ] || fail "orientation not 1 (TopLeft)"
# Upright: the warm evening sky along the top, the green hill along the bottom (a photo
# turned a quarter would have sky and hill side by side in both bands).
read -r r g b <<<"$(patch_colour "$saved" "$sw" $((sh / 7)) 0 0)"
read -r r2 g2 b2 <<<"$(patch_colour "$saved" "$sw" $((sh / 7)) 0 $((sh - sh / 7)))"
echo "saved photo: top $r $g $b, bottom $r2 $g2 $b2"
[ "$r" -gt $((g + 10)) ] && [ "$g2" -ge "$r2" ] || fail "the saved photo is not upright"

# After the save the canvas shows the edited photo as before it (objects and all).
rest
saved_view() { ! differs_from "$1" "$(png 6e-objects-back)" 6000; }
wait_shot 7d-after-save saved_view

# 8. The window's close request: a clean exit, and the window state in the settings file.
quit_app "$window" "$work/app.log"
grep -q 'windowSavedState" val="0 0 1280 800"' "$settings" || fail "the window state is not in the settings file"
grep -q "ImagePath\" val=\"$work/photo.jpg\"" "$settings" || fail "the opened photo's path is not in the settings file"
cp "$settings" "$shots/8-settings.plist"
keep_shots
echo "PASS in ${SECONDS} s"
