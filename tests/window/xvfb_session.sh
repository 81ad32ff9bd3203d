# Sourced by the window tests. start_xvfb_session CLOSER makes a fresh folder $work with
# HOME and the XDG folders in it, starts a private Xvfb display (process $xvfb_pid) and
# exports it as DISPLAY, and has CLOSER (x11_close_window) create the atoms a window
# manager would have made. Returns non-zero when no display came up. When the script
# ends, the program it started as $test_pid (if still running) and the display are
# stopped and $work is removed.
work=""; xvfb_pid=""; test_pid=""; session_closer=""
trap 'kill $test_pid $xvfb_pid 2>/dev/null; [ -n "$work" ] && rm -rf "$work"' EXIT

start_xvfb_session() {
    session_closer="$1"
    work=$(mktemp -d)
    export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache"

    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"

    # Sanitizer builds: what the system libraries keep for the process's lifetime is named
    # in the suppressions; everything else the program under test leaks is reported.
    export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$(dirname "${BASH_SOURCE[0]}")/../sanitizer/lsan.supp"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"

    "$session_closer" --intern
}

# Writes a main settings file $1 that opens the window fixed at 0 0 1280 800 (no window
# manager moves it) without tooltips over the screenshots.
fixed_window_settings() {
    mkdir -p "$(dirname "$1")"
    cat > "$1" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowSavedState" val="0 0 1280 800"/>
  <VALUE name="showToolTips" val="0"/>
</PROPERTIES>
XML
}

# The id of the window titled $1 (default Quillmere), once it has stayed the same mapped
# window for half a second (the framework may replace a window while it sets it up); empty
# when none came within 75 seconds.
find_window() {
    local window="" previous="" title="${1:-Quillmere}"
    for _ in $(seq 150); do
        window=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$title\"" 'index($0, t) { print $1; exit }')
        [ -n "$window" ] && [ "$window" = "$previous" ] && xwininfo -id "$window" 2>/dev/null | grep -q IsViewable && break
        previous="$window"
        sleep 0.5
    done
    echo "$window"
}

# Starts the application ($app) on the photo $work/$1, its output in $work/app.log, and
# sets test_pid and window; then screenshots the window into $2 until check $3 holds for
# the canvas. Non-zero when no window came or the photo never showed as $3 says.
start_app_on() {
    "$app" "$work/$1" >"$work/app.log" 2>&1 &
    test_pid=$!
    window=$(find_window "$1")
    [ -n "$window" ] && shoot_until "$window" "$2" "$3"
}

# "x y width height" of a window on the screen.
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }

# "width height" of what stands out from the canvas's plain background in a screenshot of
# the application's window (below its menu bar): the shown photo with its frame. The scene
# effect paints over the photo differently at each start, but the photo's shape stays.
# The canvas of a screenshot of the editor: below the menu bar and the two tool strips (90
# pixels), left of the adjust panel (256 pixels and its edge) and above the open preset
# drawer (140 pixels and its edge), as a fresh start shows them.
canvas_of() {
    local w h; read -r w h <<<"$(identify -format '%w %h' "$1")"
    convert "$1" -crop "$((w - 260))x$((h - 90 - 145))+0+90" +repage "$2"
}
shown_extent() { canvas_of "$1" "$1.canvas.png"; convert "$1.canvas.png" -fuzz 4% -trim -format '%w %h' info:; }
shows_landscape() { local w h; read -r w h <<<"$(shown_extent "$1")"; [ "$w" -gt $((h * 5 / 4)) ] && [ "$h" -gt 100 ]; }
# Whether two screenshots show the same pixels.
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
shows_portrait() { local w h; read -r w h <<<"$(shown_extent "$1")"; [ "$h" -gt $((w * 5 / 4)) ] && [ "$w" -gt 100 ]; }

# Screenshots window $1 into $2 until the command "$3 $2" succeeds and the window looks the
# same as a quarter of a second before (at most about 30 seconds: a preview render under the
# sanitizers takes a while to reach the screen). Returns non-zero when it never did; $2 then
# holds the last screenshot.
shoot_until() {
    local previous="$2.previous.png"
    rm -f "$previous"
    for _ in $(seq 60); do
        if import -window "$1" "$2" 2>/dev/null && "$3" "$2"; then
            [ -f "$previous" ] && same_picture "$2" "$previous" && return 0
            cp "$2" "$previous"
        fi
        sleep 0.25
    done
    return 1
}

# Asks window $1 to close as a window manager does and waits for $test_pid to quit with
# status 0 and a clean log $2 (no sanitizer or leak-detector report).
quit_app() {
    "$session_closer" "$1" || fail "could not ask the window to close"
    wait_for_quit "$2"
}

# Waits for $test_pid to quit (at most 30 s) with status 0 and a clean log $1.
wait_for_quit() {
    for _ in $(seq 300); do kill -0 "$test_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$test_pid" 2>/dev/null && fail "application did not quit"
    wait "$test_pid"; local status=$?
    test_pid=""
    [ $status -eq 0 ] || fail "exit status $status"
    grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|Leaked objects detected" "$1" \
        && fail "sanitizer or leak-detector report"
    return 0
}

# "x y width height" of the question asked before quitting with unsaved edits, once it is up.
quit_question() {
    local question; question=$(find_window "Save changes?")
    [ -n "$question" ] || fail "no question before quitting with unsaved edits"
    sleep 0.3
    geometry "$question"
}

# Clicks the button $2 (save, dont or cancel) of the quit question at "$1" (quit_question):
# Save, Don't Save and Cancel stand in a row at its foot.
answer_quit_question() {
    local qx qy qw qh
    read -r qx qy qw qh <<<"$1"
    case "$2" in
        save) xdotool mousemove $((qx + qw * 21 / 100)) $((qy + qh - 22)) click 1 ;;
        dont) xdotool mousemove $((qx + qw * 48 / 100)) $((qy + qh - 22)) click 1 ;;
        cancel) xdotool mousemove $((qx + qw * 76 / 100)) $((qy + qh - 22)) click 1 ;;
    esac
}

# quit_app for a window with edits not saved: the question is answered "Don't Save".
quit_app_discarding() {
    "$session_closer" "$1" || fail "could not ask the window to close"
    answer_quit_question "$(quit_question)" dont
    wait_for_quit "$2"
}

# The id of the program's save dialog once it is up; empty when none came within 15 s.
save_dialog() {
    local dialog=""
    for _ in $(seq 60); do
        dialog=$(xwininfo -root -tree 2>/dev/null | awk '/"Save Image Location"/ { print $1; exit }')
        [ -n "$dialog" ] && break
        sleep 0.25
    done
    echo "$dialog"
}

# Types the name $2 into the file field of file dialog $1 (to open or to save), replacing
# what it held, and presses Return.
fill_save_dialog() {
    local gx gy
    read -r gx gy _ _ <<<"$(geometry "$1")"
    xdotool mousemove $((gx + 343)) $((gy + 389)) click 1 key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
}

# The top-level window titled $1 once it is mapped; empty after 20 s without one.
dialog_titled() {
    local d
    for _ in $(seq 80); do
        d=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\"" 'index($0, t) { print $1; exit }')
        [ -n "$d" ] && xwininfo -id "$d" 2>/dev/null | grep -q IsViewable && { echo "$d"; return; }
        sleep 0.25
    done
}

# Whether the title of window $window is $1.
title_is() { xwininfo -id "$window" | head -n 2 | grep -qF "\"$1\""; }

# An edit in window $window as a person makes it: two clicks on the first scene slider's
# track (the adjust panel is on the window's right).
edit_with_slider() {
    local x y w h
    read -r x y w h <<<"$(geometry "$window")"
    xdotool mousemove $((x + w - 106)) $((y + 116)) click 1
    sleep 0.5
    xdotool mousemove $((x + w - 200)) $((y + 116)) click 1
    sleep 1.5
}

# Tab, pressed with no click before it, hides the panels of window $window and shows them
# again; non-zero when the first press changed nothing. $work/no-panels.png keeps the
# window with its panels hidden.
tab_toggles_panels() {
    import -window "$window" "$work/panels.png"
    xdotool key Tab
    sleep 1.5
    import -window "$window" "$work/no-panels.png"
    xdotool key Tab
    sleep 1.5
    ! same_picture "$work/panels.png" "$work/no-panels.png"
}
