# What the tests of scripts/check-test-processes share, sourced after `mark` is set: a
# folder of their own, the pids they start (in `pids`), a clean-up that ends those that
# still carry the mark, and fail/alive. The run exits 1 at the end when `failures` is
# not 0.
work="$(mktemp -d)"
pids=()
# Only what still carries the mark: the number of a process that ended may be another
# process's by now.
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        grep -qsxzF -- "QUILLMARSH_TEST_SUITE_RUN=$mark" "/proc/$pid/environ" && kill -9 "$pid"
    done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
alive() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
