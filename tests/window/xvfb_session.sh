# Sourced by the window tests. start_xvfb_session CLOSER makes a fresh folder $work with
# HOME and the XDG folders in it, starts a private Xvfb display (process $xvfb_pid) and
# exports it as DISPLAY, and has CLOSER (x11_close_window) create the atoms a window
# manager would have made. Returns non-zero when no display came up. When the script
# ends, the program it started as $test_pid (if still running) and the display are
# stopped and $work is removed.
work=""; xvfb_pid=""; test_pid=""
trap 'kill $test_pid $xvfb_pid 2>/dev/null; [ -n "$work" ] && rm -rf "$work"' EXIT

start_xvfb_session() {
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

    "$1" --intern
}
