#!/usr/bin/env bash
# The program's file dialog in a real window under a private Xvfb display, driven with X
# input the way a person would: the open dialog lists its four types, choosing "PNG" hides
# the folder's ".jpg" file and the remaining file can be opened; a save dialog opened on a
# ".png" file has "PNG" selected and completes a name typed without an extension.
# Screenshots are kept in $QUILL_SHOTS when it is set.
set -u
probe="$1"; closer="$2"

source "$(dirname "$0")/xvfb_session.sh"
start_xvfb_session "$closer" || { echo "FAIL: no X display"; exit 1; }
shots="${QUILL_SHOTS:-}"
[ -n "$shots" ] && mkdir -p "$shots"

fail() { echo "FAIL: $*"; echo "--- probe output:"; cat "$work/out" "$work/err" 2>/dev/null | tail -n 40; exit 1; }

# Waits until the probe's last state line matches the pattern.
wait_state() {
    for _ in $(seq 100); do
        grep '^state ' "$work/out" 2>/dev/null | tail -1 | grep -Eq "$1" && return 0
        sleep 0.1
    done
    fail "the dialog never showed: $1"
}

# A rectangle of the last state line as "x y w h".
rect() {
    local r
    r=$(grep '^state ' "$work/out" | tail -1 | grep -Eo " $1=[0-9-]+,[0-9-]+,[0-9]+,[0-9]+" | cut -d= -f2)
    [ -n "$r" ] || fail "no $1 in the state"
    echo "${r//,/ }"
}

# The centre of a rectangle as "x y"; with a count n and an index k, the centre of the
# k-th of n equal rows of it.
centre() {
    read -r x y w h <<<"$(rect "$1")"
    local n="${2:-1}" k="${3:-0}"
    echo "$((x + w / 2)) $((y + h * (2 * k + 1) / (2 * n)))"
}

# The first row of the file list (rows are 22 pixels high below a 1-pixel outline).
first_row() {
    read -r x y w h <<<"$(rect list)"
    echo "$((x + w / 2)) $((y + 12))"
}

click() { xdotool mousemove $1 $2 click 1; sleep 0.15; }

# Clicks the k-th of n rows of the open menu until the state matches the pattern. A menu
# takes no click in the first moments after it appears, which a loaded machine can reach
# before it has drawn the menu; the click is made again only while the menu is still open.
choose_from_popup() {
    local n="$1" k="$2" pattern="$3"
    sleep 0.3
    for _ in 1 2 3; do
        click $(centre popup "$n" "$k")
        for _ in $(seq 30); do
            grep '^state ' "$work/out" | tail -1 | grep -Eq "$pattern" && return 0
            sleep 0.1
        done
        grep '^state ' "$work/out" | tail -1 | grep -q ' popup=' || break
    done
    wait_state "$pattern"
}
# Clicks the type box until its menu is open. On a loaded machine the dialog can list its
# state before its window takes clicks; the click is made again only while no menu is open.
open_types_menu() {
    for _ in 1 2 3; do
        click $(centre combo)
        for _ in $(seq 30); do
            grep '^state ' "$work/out" | tail -1 | grep -q ' popup=' && return 0
            sleep 0.1
        done
    done
    wait_state ' popup='
}
shot() { [ -z "$shots" ] || { sleep 0.3; import -window root "$shots/$1.png" 2>/dev/null; }; }

wait_chosen() {
    for _ in $(seq 100); do
        kill -0 $test_pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $test_pid 2>/dev/null && fail "the dialog did not close"
    wait $test_pid || fail "the probe failed"
    test_pid=""
    grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|Leaked objects detected" "$work/err" \
        && fail "sanitizer or leak-detector report"
    grep -qx "chosen $1" "$work/out" || fail "expected the choice $1"
}

photos="$work/photos"
mkdir -p "$photos"
touch "$photos/a.jpg" "$photos/b.png"
patterns="*.jpg;*.jpeg;*.png;*.tiff;*.tif"

# Open: all four types, "All" first; "PNG" hides a.jpg; the one file left is opened.
"$probe" open "$photos" "$patterns" >"$work/out" 2>"$work/err" &
test_pid=$!
wait_state 'types=All\|JPG\|PNG\|TIFF selected=All rows=2 '
shot open-all
open_types_menu
shot open-types
choose_from_popup 4 2 'selected=PNG rows=1 '
shot open-png
click $(first_row)
click $(centre action)
wait_chosen "$photos/b.png"

# Save: opened on a .png file, "PNG" is selected; a name typed without an extension is
# completed with it.
"$probe" save "$photos/photo.png" "$patterns" >"$work/out" 2>"$work/err" &
test_pid=$!
wait_state 'types=JPG\|PNG\|TIFF selected=PNG '
shot save-png
click $(centre name)
xdotool key ctrl+a
xdotool type --delay 50 out
shot save-typed
xdotool key Return
wait_chosen "$photos/out.png"

echo "PASS"
