#!/usr/bin/env bash
# Reads every file of the real-world corpus and fails on a crash, a hang, an
# internal assertion or a sanitizer report. It asserts nothing about findings.
set -u
buflint=$1
corpus=$2
if [ ! -d "$corpus" ]; then
  echo "corpus not found at $corpus: skipped"
  exit 77
fi

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failures=0
count=0
while IFS= read -r -d '' file; do
  count=$((count + 1))
  case "${file,,}" in
    *.pkg) opt=(-pkg) ;;
    *.ebd) opt=(-ebd) ;;
    *) opt=() ;;
  esac
  timeout 120 "$buflint" -caution "${opt[@]}" "$file" > "$out" 2> "$err"
  status=$?
  problem=""
  if [ $status -eq 124 ]; then problem="hang (timed out)"
  elif [ $status -ge 128 ]; then problem="crashed with status $status"
  elif grep -q 'assertion failed\.' "$out"; then problem="internal assertion"
  elif [ -s "$err" ]; then problem="wrote to standard error"
  elif ! tail -n 1 "$out" | grep -qE '^(File (Passed|Failed)(: .*)?|ERROR .*Exiting\.)$'; then
    problem="did not reach its summary"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $file: $problem"
    head -c 2000 "$err"
    failures=$((failures + 1))
  fi
done < <(find "$corpus" -type f \( -iname '*.ibs' -o -iname '*.pkg' -o -iname '*.ebd' \) -print0 | sort -z)

echo "$count files read, $failures failed"
[ $failures -eq 0 ]
