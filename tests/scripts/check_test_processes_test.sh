#!/usr/bin/env bash
# scripts/check-test-processes against stand-in leftovers with the run's mark first in a
# large environment: 30 KB after it, as ctest's children carry, and 1 MB, where reading
# the environment through a pipe misses the mark almost every time. Every one must be
# found, named, asked to end and, if it will not, killed; a run that left nothing
# passes at once.
#
#   check_test_processes_test.sh SCRIPTS_DIR
set -uo pipefail
check="$1/check-test-processes"
mark="check-test-processes-test-$$-$(date +%s%N)"
# shellcheck source=marked_leftovers.sh
source "$(dirname "$0")/marked_leftovers.sh"

kilobytes() { head -c "${1}000" /dev/zero | tr '\0' x; }
# shellcheck disable=SC2034 # read through standIn's name reference
small=("PADDING=$(kilobytes 30)")
large=()
for n in $(seq 10); do large+=("PADDING$n=$(kilobytes 100)"); done
# A stand-in runs with nothing but the mark, then the padding given, then PATH.
standIn() {
    local -n padding=$1
    shift
    env -i "QUILLMARSH_TEST_SUITE_RUN=$mark" "${padding[@]}" PATH="$PATH" "$@" &
    pids+=($!)
    disown
}

# Nothing carries the mark yet.
start=$(date +%s)
"$check" "$mark" 2>"$work/clean.err" || fail "a run that left nothing failed: $(cat "$work/clean.err")"
[ $(($(date +%s) - start)) -le 5 ] || fail "a run that left nothing waited"

# Twenty that end when asked (two of them with 1 MB), one that says it was asked, one
# that will not end.
for _ in $(seq 18); do standIn small sleep 300; done
for _ in $(seq 2); do standIn large sleep 300; done
standIn small bash -c "trap 'touch $work/asked; exit 0' TERM; sleep 300 & wait"
asked=${pids[-1]}
standIn small bash -c "trap '' TERM; exec sleep 300"
stubborn=${pids[-1]}
sleep 0.5

"$check" "$mark" 2>"$work/left.err"
status=$?
[ "$status" -eq 1 ] || fail "leftovers: exit $status, not 1"
for pid in "${pids[@]}"; do
    grep -qE "^ *$pid " "$work/left.err" || fail "process $pid was not listed"
    alive "$pid" && fail "process $pid was left running"
done
[ -e "$work/asked" ] || fail "process $asked was killed without being asked to end"
alive "$stubborn" && fail "process $stubborn, which will not end when asked, was not killed"
# What the trapping stand-in started carries the mark too.
"$check" "$mark" 2>"$work/after.err" || fail "something carrying the mark is still running: $(cat "$work/after.err")"

if [ "$failures" -gt 0 ]; then
    echo "check-test-processes listed:" >&2
    cat "$work/left.err" >&2
    exit 1
fi
echo "check-test-processes: every leftover found, asked to end and ended"
