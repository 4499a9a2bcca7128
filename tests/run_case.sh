#!/usr/bin/env bash
# Runs one golden case: tests/cases/<area>/<case>/ holds the input files,
# `args` (one argument per line), `expected` (the exact standard output) and
# `status` (the exit status). An optional `argv0` names the program as called.
set -u
buflint=$1
case_dir=$2
cd "$case_dir" || exit 1

args=()
if [ -s args ]; then mapfile -t args < args; fi
expected_status=$(tr -d '[:space:]' < status)

actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
if [ -f argv0 ]; then
  (exec -a "$(cat argv0)" "$buflint" "${args[@]}") > "$actual"
else
  "$buflint" "${args[@]}" > "$actual"
fi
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
