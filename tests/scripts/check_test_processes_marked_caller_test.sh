#!/usr/bin/env bash
# scripts/check-test-processes started with the run's mark in its own environment, and
# from a shell that carries it: the mark reaches the check's own subshells and its
# caller, and none of them may be listed or signalled. A run that left nothing passes
# and lists nothing; a marked `sleep` left behind is the one process listed, and ended.
#
#   check_test_processes_marked_caller_test.sh SCRIPTS_DIR
set -uo pipefail
check="$1/check-test-processes"
mark="check-test-processes-caller-test-$$-$(date +%s%N)"
# shellcheck source=marked_leftovers.sh
source "$(dirname "$0")/marked_leftovers.sh"
# The process numbers in the check's listing, one a line, in order.
listed() { grep -oE '^ *[0-9]+ ' "$1" | tr -d ' ' | sort -n; }

# The check, bounded: a check that hangs fails here instead of holding up the run.
checkDirectly() { timeout -k 5 60 env "QUILLMARSH_TEST_SUITE_RUN=$mark" "$check" "$mark"; }
# The shell stays the check's parent (a command follows it) and carries the mark.
checkFromShell() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    timeout -k 5 60 env "QUILLMARSH_TEST_SUITE_RUN=$mark" bash -c '"$0" "$1"; exit $?' "$check" "$mark"
}

# how the check starts | leftovers | exit status
cases=(
    "checkDirectly 0 0"
    "checkDirectly 1 1"
    "checkFromShell 0 0"
    "checkFromShell 1 1"
)
for c in "${cases[@]}"; do
    read -r how leftovers expected <<<"$c"
    name="$how with $leftovers leftover(s)"
    left=()
    for _ in $(seq "$leftovers"); do
        env -i "QUILLMARSH_TEST_SUITE_RUN=$mark" PATH="$PATH" sleep 300 &
        pids+=($!)
        left+=($!)
        disown
    done

    "$how" 2>"$work/err"
    status=$?
    [ "$status" -eq "$expected" ] || fail "$name: exit $status, not $expected: $(cat "$work/err")"
    expectedList=$(printf '%s\n' "${left[@]}" | sed '/^$/d' | sort -n)
    [ "$(listed "$work/err")" = "$expectedList" ] \
        || fail "$name: listed $(listed "$work/err" | paste -sd' '), not ${left[*]:-nothing}: $(cat "$work/err")"
    for pid in "${left[@]}"; do
        alive "$pid" && fail "$name: leftover $pid was left running"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "check-test-processes: neither its own processes nor its caller counted as leftovers"
