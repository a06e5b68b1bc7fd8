#!/usr/bin/env bash
# The headless run's output cannot be written: a full disk ends the run with one line on
# stderr and status 2; a reader that went away (with SIGPIPE ignored, so the write fails
# instead of ending the process) ends it at once, quietly, with status 2.
#   output_errors_test.sh QUORVEL
set -uo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "output_errors: $*" >&2; exit 1; }

printf 'wait 100\ndump\nquit\n' >"$tmp/script"
"$bin" --headless --data-dir "$tmp/saves" --script "$tmp/script" >/dev/full 2>"$tmp/err"
status=$?
[ "$status" -eq 2 ] || fail "/dev/full: exit status $status, expected 2"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "/dev/full: expected one line on stderr: $(cat "$tmp/err")"
grep -q '^quorvel: cannot write the output: No space left on device$' "$tmp/err" ||
  fail "/dev/full: stderr says: $(cat "$tmp/err")"

# Far more dumps than a pipe holds: the run must end when the reader has gone, not when
# the commands run out.
yes dump | head -n 20000 >"$tmp/many"
(
  trap '' PIPE
  "$bin" --headless --data-dir "$tmp/saves" --script "$tmp/many" 2>"$tmp/err" | head -n 1 >/dev/null
  echo "${PIPESTATUS[0]}" >"$tmp/status"
)
status="$(cat "$tmp/status")"
[ "$status" -eq 2 ] || fail "closed pipe: exit status $status, expected 2"
[ ! -s "$tmp/err" ] || fail "closed pipe: stderr says: $(cat "$tmp/err")"
echo "output_errors: fine"
