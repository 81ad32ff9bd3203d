#!/usr/bin/env bash
# Runs the control kit's window tests (a test executable, then the atom helper) (real windows, real X pointer input through xdotool)
# under a private Xvfb display. The screenshots the tests take go to $QUILL_WINDOW_SHOTS
# when it is set.
set -u
tests="$1"; atoms="$2"; shift 2

work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# A bare Xvfb has none of the window manager's atoms, which the framework looks up.
"$atoms" --intern || { echo "FAIL: no X display"; exit 1; }
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (scripts/install-deps.sh)"; exit 1; }

# As for the application's window test: what Xlib keeps for the process's lifetime shows up
# as leaks once the framework unloads the library, so leak checking is off here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$tests" "$@"
