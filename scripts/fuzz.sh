#!/usr/bin/env bash
# fuzz.sh [seconds per target] [processes at once] [target...]
# Builds every libFuzzer target (tests/fuzz, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, writes the seed corpus with the project's own
# seed writers, then runs each target (all of them when none is named) for at most the
# given seconds (default 300) or 10 million executions, whichever comes first, with at most
# the given number of fuzzing processes at once (default 1), each at low priority, from its
# corpus, its seeds and the inputs that once failed it (tests/fuzz/regressions/). Corpora
# grow in build-fuzz/fuzz-corpus/<target>, logs go to build-fuzz/fuzz-logs/<target>.log,
# failing inputs to build-fuzz/fuzz-artifacts/.
# Before a target runs, the inputs earlier runs kept for it are moved to
# fuzz-artifacts/earlier/, and every input of its corpus, seeds and regressions is run once:
# one that now crashes or runs out of memory or time (which the fuzzer's start-up merge
# would skip without a word) is kept as a finding of this run, as
# fuzz-artifacts/<target>-corpus-<name>.
# At the end every input this run kept is run once more with the sanitizers' whole report
# and stacks appended to the target's log. Ends with one line a target: executions,
# coverage (cov, ft) and the crash, leak, out-of-memory and time-out inputs this run kept;
# a target that did not build, did not start, failed in its set-up, ended without fork
# mode's closing line, executed no input or whose every worker failed without keeping an
# input is named there as not run. Exits with 1 when there is any of these, and when no
# target fuzzed at all (every one skipped for the deadline, say).
# Environment: CC/CXX (default clang-14), BUILD_JOBS (default 2), FUZZ_RUNS (default 10000000),
# FUZZ_DEADLINE (a time `date -d` reads, e.g. 18:55 UTC: no run goes on past it, and a target
# whose turn comes with less than 30 s left, or less than its seconds when they are fewer, is
# not started), FUZZ_DIR (where corpora, logs and inputs go), FUZZ_LOG_MB (see capLog).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}; jobs=${2:-1}; shift $(( $# < 2 ? $# : 2 ))
build="$root/build-fuzz"
all=(fuzz_property_set fuzz_image_persistence fuzz_exif_reports fuzz_jpeg_sections fuzz_layer_stack
     fuzz_preset_file fuzz_color_history fuzz_settings_file fuzz_crash_record fuzz_exif_reader fuzz_photo_loader
     fuzz_trace_image_reader)
[ $# -gt 0 ] && targets=("$@") || targets=("${all[@]}")

# The embedded assets come from the release build, so the generator never runs instrumented.
assets="$root/build/resources/embedded"
if [ ! -d "$assets" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j"${BUILD_JOBS:-2}" --target quill_resources
fi
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILL_FUZZ=ON -DQUILL_SANITIZE=ON -DQUILL_BENCHMARKS=OFF -DQUILL_PREBUILT_ASSETS="$assets" >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-2}" --target fuzz_make_seeds fuzz_make_app_seeds fuzz_make_trace_seeds

runs=${FUZZ_DIR:-$build}
mkdir -p "$runs/fuzz-logs"
runs=$(cd "$runs" && pwd)
for target in "${targets[@]}"; do rm -f "$runs/fuzz-logs/$target.log"; done

# A target that does not build is a finding of the run, and the others still run: when the
# build of them all fails, each is built alone, its output going to its log.
unbuilt=" "
if ! cmake --build "$build" -j"${BUILD_JOBS:-2}" --target "${targets[@]}"; then
    for target in "${targets[@]}"; do
        if ! cmake --build "$build" -j"${BUILD_JOBS:-2}" --target "$target" >"$runs/fuzz-logs/$target.log" 2>&1; then
            echo "fuzz.sh: $target did not build; its build output is in its log"
            unbuilt+="$target "
        fi
    done
fi

# Seeds, written with HOME and the settings folders in scratch space.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$build/fuzz-seeds"
(export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share" DISPLAY=:99999
 "$build/tests/fuzz/fuzz_make_seeds" "$build/fuzz-seeds" && "$build/tests/fuzz/fuzz_make_app_seeds" "$build/fuzz-seeds" \
     && "$build/tests/fuzz/fuzz_make_trace_seeds" "$build/fuzz-seeds")

# The name of a target's seeds folder and of its inputs in tests/fuzz/regressions/.
seedsOf() {
    case "$1" in
        fuzz_exif_reader) echo exif ;;
        fuzz_photo_loader) echo photo ;;
        *) echo "${1#fuzz_}" ;;
    esac
}

# The inputs that once failed a target, in a folder of their own: fuzzed from as well as
# replayed, as seeds are.
rm -rf "$build/fuzz-kept"
for target in "${targets[@]}"; do
    mkdir -p "$build/fuzz-kept/$target"
    find "$root/tests/fuzz/regressions" -maxdepth 1 -type f -name "$(seedsOf "$target")-*" \
        -exec cp -t "$build/fuzz-kept/$target" {} +
done

# Copies its input to the file named, up to FUZZ_LOG_MB megabytes; past that it keeps only
# the last 400 lines (a sanitizer's report, the final statistics) and writes them at the end.
capLog() {
    LC_ALL=C awk -v cap=$(( ${FUZZ_LOG_MB:-64} * 1048576 )) -v out="$1" '
        n < cap { n += length($0) + 1; print > out; fflush(out); next }
        !capped { print "fuzz.sh: log capped at " cap " bytes; its last lines follow" > out; fflush(out); capped = 1 }
        { tail[t++ % 400] = $0 }
        END { for (i = (t > 400 ? t - 400 : 0); i < t; ++i) print tail[i % 400] > out }'
}

# Eight frames of each allocation's stack, not thirty: recording them is a good part of
# an input's cost in the targets that build many small objects; a kept input is replayed
# with whole stacks by the unit tests' sanitizer build.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:malloc_context_size=8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp
mkdir -p "$runs/fuzz-logs" "$runs/fuzz-artifacts/earlier"
artifacts="$runs/fuzz-artifacts"

# This run's findings only: what earlier runs kept for these targets is moved aside.
for target in "${targets[@]}"; do
    find "$artifacts" -maxdepth 1 -type f -name "$target-*" -exec mv -t "$artifacts/earlier" {} +
done

# Runs every input of the folders named once, in groups, at low priority; an input that
# crashes, runs out of memory or time (the target exits non-zero, libFuzzer having named it
# last with "Running:") is copied to the artifacts as <target>-corpus-<name>, and the rest of
# its group goes on. Leaks are not looked for here: found only when the process ends, they
# could not be told apart by input.
replayCorpus() {
    local target=$1; shift
    local files=() scratch out i=0 failed
    mapfile -t files < <(find "$@" -type f 2>/dev/null | sort)
    scratch=$(mktemp -d)
    out="$scratch/output"
    while [ "$i" -lt "${#files[@]}" ]; do
        local group=("${files[@]:i:200}")
        if ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" nice -n 19 "$build/tests/fuzz/$target" -timeout=25 \
               -rss_limit_mb=2560 -close_fd_mask=1 -artifact_prefix="$scratch/" "${group[@]}" >"$out" 2>&1; then
            i=$((i + ${#group[@]}))
            continue
        fi
        failed=$(grep -a '^Running: ' "$out" | tail -1 | cut -c10- || true)
        if [ -z "$failed" ]; then
            echo "fuzz.sh: the corpus replay stopped without naming an input; its last lines:"
            tail -40 "$out"
            break
        fi
        echo "fuzz.sh: corpus input $failed fails"
        cp "$failed" "$artifacts/$target-corpus-$(basename "$failed")"
        # On from the input after the one that failed.
        local k=0
        while [ "$k" -lt "${#group[@]}" ] && [ "${group[k]}" != "$failed" ]; do k=$((k + 1)); done
        i=$((i + k + 1))
    done
    rm -rf "$scratch"
}

# Fork mode prints no statistics of its own at the end (it asks its workers for theirs): its
# statistics are the progress lines, one after each job ("#<executions>: cov: <n> ft: <n>
# corp: ... oom/timeout/crash: <a>/<b>/<c> time: <n>s job: <n> ..."; a job's own failure is
# counted in the next one), and once it has fuzzed to its end it says so in this line, with
# the exit code of its last job.
finalLine='^INFO: exiting: -?[0-9]+ time: [0-9]+s'

run() {
    local target=$1 corpus="$runs/fuzz-corpus/$1" seeds="$build/fuzz-seeds/$(seedsOf "$1")"
    local kept="$build/fuzz-kept/$1" limit=$seconds log="$runs/fuzz-logs/$1.log"
    [[ $unbuilt == *" $target "* ]] && return
    : >"$log"   # a target that prints nothing still has a log to read
    if [ -n "${FUZZ_DEADLINE:-}" ]; then
        # Only the time left decides: a run is cut to it, and one shorter than 30 s (or than
        # its seconds, when they are fewer) is not started.
        local left=$(( $(date -d "$FUZZ_DEADLINE" +%s) - $(date +%s) ))
        if [ "$left" -lt "$(( seconds < 30 ? seconds : 30 ))" ]; then
            if [ "$left" -gt 0 ]; then
                echo "not run: $left s left to the deadline $FUZZ_DEADLINE" >"$log"
            else
                echo "not run: the deadline $FUZZ_DEADLINE had passed" >"$log"
            fi
            return
        fi
        [ "$left" -lt "$limit" ] && limit=$left
    fi
    mkdir -p "$corpus" "$seeds" "$kept"
    {
        replayCorpus "$target" "$corpus" "$seeds" "$kept"
        nice -n 19 "$build/tests/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
            -max_total_time="$limit" -runs="${FUZZ_RUNS:-10000000}" -timeout=25 -rss_limit_mb=2560 -max_len=65536 \
            -close_fd_mask=1 -artifact_prefix="$artifacts/$target-" "$corpus" "$seeds" "$kept" 2>&1 || true
    } 2>&1 | capLog "$log" || true

    # Fork mode keeps only each failure's "ERROR:" line: every input kept is run once more,
    # alone, with whole allocation stacks, and its report goes to the log (at most 4 MB each).
    local input scratch
    scratch=$(mktemp -d)
    find "$artifacts" -maxdepth 1 -type f -name "$target-*" | sort | while IFS= read -r input; do
        {
            echo "fuzz.sh: replaying $input"
            ASAN_OPTIONS=${ASAN_OPTIONS/malloc_context_size=8/malloc_context_size=30} \
                timeout 600 nice -n 19 "$build/tests/fuzz/$target" -timeout=25 -rss_limit_mb=2560 -close_fd_mask=1 \
                -artifact_prefix="$scratch/" "$input" 2>&1 | head -c $((4 << 20)) || true
            echo "fuzz.sh: end of the replay of $input"
        } >>"$log"
    done
    rm -rf "$scratch"
}
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run "$target" &
    running=$((running + 1))
done
wait

found=0 unrun=0 fuzzed=0
for target in "${targets[@]}"; do
    log="$runs/fuzz-logs/$target.log"
    last=$(grep -aE '^#[0-9]+: cov:' "$log" 2>/dev/null | tail -1 || true)
    execs=$(echo "$last" | grep -oE '^#[0-9]+' | tr -d '#' || true)
    jobCount=$(echo "$last" | grep -oE 'job: [0-9]+' | grep -oE '[0-9]+' || true)
    # The jobs that failed: those the last progress line counts, and the last job itself
    # when fork mode ended with a code other than 0.
    failed=$(echo "$last" | grep -oE 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' | grep -oE '[0-9/]+$' \
                 | awk -F/ '{ print $1 + $2 + $3 }' || true)
    code=$(grep -aE "$finalLine" "$log" 2>/dev/null | tail -1 | awk '{ print $3 }' || true)
    [ -n "$code" ] && [ "$code" != 0 ] && failed=$(( ${failed:-0} + 1 ))
    count() { find "$artifacts" -maxdepth 1 -type f -name "$target-$1" | wc -l; }
    crashes=$(count 'crash-*') leaks=$(count 'leak-*') ooms=$(count 'oom-*') timeouts=$(count 'timeout-*')
    corpus=$(count 'corpus-*')
    kept=$((crashes + leaks + ooms + timeouts + corpus))
    earlier=$(find "$artifacts/earlier" -maxdepth 1 -type f -name "$target-*" | wc -l)
    found=$((found + kept))
    # A target that never fuzzed keeps no input: that it did not run is the finding.
    why=
    if [[ $unbuilt == *" $target "* ]]; then
        why="did not build"
    elif skipped=$(grep -a '^not run: ' "$log"); then
        why="${skipped#not run: } (not counted)"
    elif grep -aq '^fuzz.sh: the corpus replay stopped without naming an input' "$log"; then
        why="its corpus replay failed before or without an input (see its log)"
    elif [ -z "$last" ] || [ -z "$code" ]; then
        why="no final statistics: it did not start, failed in its set-up or was stopped (see its log)"
    elif [ "${execs:-0}" -eq 0 ]; then
        why="it executed no input: its workers did not start or failed in their set-up (see its log)"
    elif [ "$kept" -eq 0 ] && [ "${failed:-0}" -ge "${jobCount:-0}" ]; then
        why="every one of its ${jobCount:-0} worker(s) failed without keeping an input (see its log)"
    fi
    if [ -n "$why" ]; then
        [[ $why == *"(not counted)" ]] || unrun=$((unrun + 1))
        printf '%-26s NOT RUN: %s; this run: %s failing input(s)\n' "$target" "$why" "$kept"
        continue
    fi
    fuzzed=$((fuzzed + 1))
    printf '%-26s execs %-10s %s; this run: %s crash, %s leak, %s oom, %s time-out, %s failing corpus input(s)%s\n' \
        "$target" "${execs:-?}" "$(echo "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo 'no statistics')" \
        "$crashes" "$leaks" "$ooms" "$timeouts" "$corpus" \
        "$([ "$earlier" -gt 0 ] && echo " ($earlier from earlier runs in fuzz-artifacts/earlier)")"
done
if [ "$found" -gt 0 ]; then
    echo "fuzz.sh: $found failing input(s) kept in $artifacts; each target's log ends with their reports"
fi
if [ "$unrun" -gt 0 ]; then
    echo "fuzz.sh: $unrun target(s) did not run to their end; each one's log says why"
fi
if [ "$fuzzed" -eq 0 ]; then
    echo "fuzz.sh: no target fuzzed: this run tested nothing"
fi
if [ "$found" -gt 0 ] || [ "$unrun" -gt 0 ] || [ "$fuzzed" -eq 0 ]; then
    exit 1
fi
