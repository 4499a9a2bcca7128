#!/usr/bin/env bash
# Runs one golden case: tests/cases/<area>/<case>/ holds the input files,
# `args` (one argument per line), `expected` (the exact standard output) and
# `status` (the exit status). An optional `argv0` names the program as called.
# A case whose input is too large to keep has a `generate` script instead: it
# runs with bash in a scratch copy of the case and writes the input files
# there (and `expected`, when that is as large). An optional `memory_mb`
# bounds the program's address space where BUFLINT_MEMORY_LIMITS is set (the
# sanitizers reserve more than any such bound).
set -u
buflint=$1
case_dir=$2
scratch=""
actual=$(mktemp)
trap 'rm -f "$actual"; [ -n "$scratch" ] && rm -rf "$scratch"' EXIT
if [ -f "$case_dir/generate" ]; then
  scratch=$(mktemp -d)
  cp -r "$case_dir"/. "$scratch"
  (cd "$scratch" && bash generate) || { echo "generate failed"; exit 1; }
  case_dir=$scratch
fi
cd "$case_dir" || exit 1

args=()
if [ -s args ]; then mapfile -t args < args; fi
expected_status=$(tr -d '[:space:]' < status)

limit=""
if [ -f memory_mb ] && [ -n "${BUFLINT_MEMORY_LIMITS:-}" ]; then
  limit=$(( $(tr -d '[:space:]' < memory_mb) * 1024 ))
fi
(
  if [ -n "$limit" ]; then ulimit -v "$limit" || exit 125; fi
  if [ -f argv0 ]; then exec -a "$(cat argv0)" "$buflint" "${args[@]}"; fi
  exec "$buflint" "${args[@]}"
) > "$actual"
status=$?

fail=0
if ! diff -u expected "$actual"; then
  echo "output differs from expected (- expected, + actual)"
  fail=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  fail=1
fi
exit $fail
