#!/usr/bin/env bash
# The two colour chips of the application, driven by X input only (xdotool) in a real window
# under a private Xvfb display, every result read from screenshots: the scene's "Tone" chip
# opens its colour selector, a hue and a colour are clicked in it, a click outside closes
# it, and the preview takes the new tone; the preferences' "Background Color" chip does the
# same with the alpha slider too, and the canvas backdrop (seen through the photo's
# transparent half) takes the colour.
#     colour_chips_test.sh APP CLOSER [SHOTS_FOLDER]
set -u
app=$(readlink -f "$1"); shots="${3:-}"

source "$(dirname "$0")/xvfb_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }
start_xvfb_session "$(readlink -f "$2")" || fail "no X display"
command -v convert >/dev/null || fail "ImageMagick is missing (scripts/install-deps.sh)"
export MAGICK_THREAD_LIMIT=1
[ -n "$shots" ] && { rm -rf "$shots"; mkdir -p "$shots"; }
settings="$XDG_CONFIG_HOME/Quillmere/Quillmere.plist"

# A fixed 1280 x 800 window without tooltips; a portrait photo whose lower half is
# transparent, so the canvas shows its backdrop there.
fixed_window_settings "$settings"
convert -size 400x600 xc:none -fill gray60 -draw 'rectangle 0,0 399,299' "$work/photo.png" || fail "no test photo"

# Where things are in the window: the photo stands from x 286 to 737 below y 87; the Tone
# chip at the right of the adjust panel opens its selector to its left; the preferences
# panel comes down over the top bar with its chip, and that selector opens below the chip.
photo_top="300x200+360+120"; photo_bottom="300x200+360+420"
tone_chip="1242 117"; tone_chip_patch="20 8 1232 113"
tone_hue_red="1179 70"; tone_hue_blue="1179 197"; tone_colour_corner="1145 68"
file_menu="24 11"; preferences_item="70 122"; done_button="640 211"
background_chip="692 61"; background_hue_blue="817 245"; background_colour_corner="783 137"; alpha_end="813 370"
outside="800 40"; outside_below="950 560"

click() { xdotool mousemove $1 $2 click 1; }
# The mean colour "r g b" (0-255) of the region w h x y of a screenshot.
mean_colour() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -resize 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# Screenshots the window into $1 until three shots in a row are alike (a render set off
# has reached the screen) and "$2 $1" holds, for at most 45 seconds.
settled_shot() {
    local shot="$1" previous="$work/previous.png" same=0; shift
    rm -f "$previous"
    for _ in $(seq 180); do
        if import -window "$window" "$shot" 2>/dev/null; then
            if [ -f "$previous" ] && [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = "0" ]; then
                same=$((same + 1))
            else
                same=0
            fi
            [ $same -ge 2 ] && "$@" "$shot" && return 0
            cp "$shot" "$previous"
        fi
        sleep 0.25
    done
    return 1
}
# Does the action $2 and waits for "$3 ... <shot>" in the settled screenshot named $1; the
# window refuses input while a preview render runs, so an action that showed nothing is done
# again, at most three times in all.
act() {
    local name="$1" action="$2"; shift 2
    for _ in 1 2 3; do
        eval "$action"
        settled_shot "$work/$name.png" "$@" && { [ -n "$shots" ] && cp "$work/$name.png" "$shots/"; return 0; }
        echo "step $name: not yet, once more"
    done
    [ -n "$shots" ] && cp "$work/$name.png" "$shots/"
    fail "step $name never showed what it should"
}
always() { true; }
# The colour "r g b" of a region: which channel stands out ("red", "blue") or "grey".
dominant() {
    local r g b; read -r r g b <<<"$(mean_colour "$@")"
    if [ $((b - r)) -gt 60 ] && [ $((b - g)) -gt 60 ]; then echo blue
    elif [ $((r - b)) -gt 60 ]; then echo red
    elif [ $((r - g)) -lt 20 ] && [ $((g - r)) -lt 20 ] && [ $((b - r)) -lt 20 ] && [ $((r - b)) -lt 20 ]; then echo grey
    else echo other; fi
}
differs() { [ "$(compare -metric AE -fuzz 4% "$1[$3]" "$2[$3]" null: 2>&1 | cut -d' ' -f1)" -gt 8000 ]; }
# Whether a selector is up: its colour space replaced what stood at x, y.
selector_over() { local before="$1" region="$2"; shift 2; differs "$before" "$1" "$region"; }

"$app" "$work/photo.png" >"$work/app.log" 2>&1 &
test_pid=$!
window=$(find_window "photo.png")
[ -n "$window" ] || fail "no window titled after the photo"
# Shown once the scene's first look (its clouds) lies over the photo's flat grey.
textured() { [ "$(convert "$1" -crop "$photo_top" +repage -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)" -gt 15 ]; }
act 1-opened 'true' textured
[ "$(dominant "$work/1-opened.png" 300 200 360 420)" = grey ] || fail "no backdrop checkerboard under the photo's transparent half"

# 1. The Tone chip: a hue far from the scene's random first tone, then the colour space's
#    brightest, most saturated corner, then a click outside.
if [ "$(dominant "$work/1-opened.png" $tone_chip_patch)" = blue ]; then hue="$tone_hue_red"; want=red; else hue="$tone_hue_blue"; want=blue; fi
echo "tone chip before: $(mean_colour "$work/1-opened.png" $tone_chip_patch), choosing $want"
act 2a-tone-selector 'click $tone_chip' selector_over "$work/1-opened.png" "200x150+930+80"
act 2b-tone-hue 'click $hue' always
chip_is() { [ "$(dominant "$1" $tone_chip_patch)" = "$want" ]; }
act 2c-tone-colour 'click $tone_colour_corner' chip_is
closed_again() { ! differs "$work/1-opened.png" "$1" "170x90+1030+140"; }
act 2d-tone-chosen 'click $outside' closed_again
chip_is "$work/2d-tone-chosen.png" || fail "the Tone chip does not show the chosen colour"
echo "photo's upper half: before $(mean_colour "$work/1-opened.png" 300 200 360 120), after $(mean_colour "$work/2d-tone-chosen.png" 300 200 360 120)"
# The photo's upper half moves towards the chosen colour: the direction of its colour away
# from grey comes closer to the chip's. A count of changed pixels missed it when the scene's
# first tone was weak and already near the chosen one, and the difference of two channels
# when the first tone lay on the far side of the chosen hue (cyan to violet-blue raises red).
towards() {
    local r0 g0 b0 r1 g1 b1 rc gc bc
    read -r r0 g0 b0 <<<"$(mean_colour "$1" 300 200 360 120)"
    read -r r1 g1 b1 <<<"$(mean_colour "$2" 300 200 360 120)"
    read -r rc gc bc <<<"$(mean_colour "$2" $tone_chip_patch)"
    awk -v r0="$r0" -v g0="$g0" -v b0="$b0" -v r1="$r1" -v g1="$g1" -v b1="$b1" \
        -v rc="$rc" -v gc="$gc" -v bc="$bc" '
        function alignment (r, g, b,    m, cm, dot, len, lenc) {
            m = (r + g + b) / 3; cm = (rc + gc + bc) / 3
            dot = (r - m) * (rc - cm) + (g - m) * (gc - cm) + (b - m) * (bc - cm)
            len = sqrt ((r - m) ^ 2 + (g - m) ^ 2 + (b - m) ^ 2)
            lenc = sqrt ((rc - cm) ^ 2 + (gc - cm) ^ 2 + (bc - cm) ^ 2)
            return len < 1 || lenc < 1 ? 0 : dot / (len * lenc)
        }
        BEGIN {
            before = alignment(r0, g0, b0); after = alignment(r1, g1, b1)
            printf "alignment with the chip: before %.2f, after %.2f\n", before, after
            exit !(after - before >= 0.02)
        }'
}
towards "$work/1-opened.png" "$work/2d-tone-chosen.png" || fail "the preview's tone did not move towards the chosen colour"

# 2. Preferences, "Background Color": blue at full alpha, a click outside, "Done".
panel_down() { differs "$work/2d-tone-chosen.png" "$1" "300x100+500+30"; }
act 3a-preferences 'click $file_menu; sleep 0.5; click $preferences_item' panel_down
act 3b-background-selector 'click $background_chip' selector_over "$work/3a-preferences.png" "200x150+560+130"
act 3c-background-hue 'click $background_hue_blue' always
act 3d-background-colour 'click $background_colour_corner' always
background_chip_blue() { [ "$(dominant "$1" 14 10 685 56)" = blue ]; }
act 3e-background-alpha 'click $alpha_end' background_chip_blue
selector_gone() { ! differs "$work/3a-preferences.png" "$1" "200x110+560+240"; }
act 3f-background-chosen 'click $outside_below' selector_gone
panel_up() { ! differs "$work/2d-tone-chosen.png" "$1" "300x100+500+30"; }
act 4-backdrop 'click $done_button' panel_up
echo "backdrop under the photo: before $(mean_colour "$work/1-opened.png" 300 200 360 420), after $(mean_colour "$work/4-backdrop.png" 300 200 360 420)"
[ "$(dominant "$work/4-backdrop.png" 300 200 360 420)" = blue ] || fail "the canvas backdrop did not take the chosen colour"
grep -q 'backgroundColor.alpha" val="255"' "$settings" || fail "the background colour's alpha is not in the settings file"

# The tone is an edit not saved: the quit asks first.
quit_app_discarding "$window" "$work/app.log"
echo "PASS in ${SECONDS} s"
