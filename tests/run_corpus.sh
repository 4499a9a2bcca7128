#!/usr/bin/env bash
# Reads every file of the real-world corpus in each output format and fails on
# a crash, a hang, an internal assertion, a sanitizer report or an output that
# does not reach its end. It asserts nothing about findings, except that a file
# of IBIS 5.0 to 7.2, read again with --accept-newer, is checked to its summary
# and none of its keywords is refused as invalid or unknown.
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
newer=0
while IFS= read -r -d '' file; do
  count=$((count + 1))
  case "${file,,}" in
    *.pkg) opt=(-pkg) ;;
    *.ebd) opt=(-ebd) ;;
    *) opt=() ;;
  esac
  for format in text jsonl sarif; do
    timeout 120 "$buflint" -caution "--format=$format" "${opt[@]}" "$file" > "$out" 2> "$err"
    status=$?
    last=$(tail -n 1 "$out")
    problem=""
    if [ $status -eq 124 ]; then problem="hang (timed out)"
    elif [ $status -ge 128 ]; then problem="crashed with status $status"
    elif grep -q 'assertion failed\.' "$out"; then problem="internal assertion"
    elif [ -s "$err" ]; then problem="wrote to standard error"
    elif [ $format = text ] && ! grep -qE '^(File (Passed|Failed)(: .*)?|ERROR .*Exiting\.)$' <<< "$last"; then
      problem="did not reach its summary"
    elif [ $format = jsonl ] && [[ $last != '{"kind":"summary",'* ]]; then
      problem="did not reach its summary object"
    elif [ $format = sarif ] && [[ $last != *'}}]}' ]]; then
      problem="did not close its SARIF log"
    fi
    if [ -n "$problem" ]; then
      echo "FAIL $file ($format): $problem"
      head -c 2000 "$err"
      failures=$((failures + 1))
    fi
  done

  # The version the file declares on its first keyword line.
  declared=$(grep -m 1 -E '^[[:space:]]*\[' "$file" |
             sed -nE 's/^[[:space:]]*\[IBIS[ _]Ver\][[:space:]]*([0-9][^[:space:]|]*).*/\1/Ip')
  if [[ $declared =~ ^[5-7] ]]; then
    timeout 120 "$buflint" -caution --accept-newer "${opt[@]}" "$file" > "$out" 2> "$err"
    status=$?
    problem=""
    if [ $status -ne 0 ]; then problem="status $status"
    elif [ -s "$err" ]; then problem="wrote to standard error"
    elif ! grep -qE '^File (Passed|Failed)$' <<< "$(tail -n 1 "$out")"; then
      problem="did not reach its summary"
    elif ! grep -q "^NOTE - IBIS $declared file: keywords newer than 4.2" "$out"; then
      problem="was not read as a file of IBIS $declared"
    elif grep -qE 'Invalid Keyword|Data for unknown keyword|Unknown current keyword' "$out"; then
      problem="refused a keyword: $(grep -m 1 -E 'Invalid Keyword|unknown keyword' "$out")"
    fi
    if [ -n "$problem" ]; then
      echo "FAIL $file (--accept-newer): $problem"
      failures=$((failures + 1))
    fi
    newer=$((newer + 1))
  fi
done < <(find "$corpus" -type f \( -iname '*.ibs' -o -iname '*.pkg' -o -iname '*.ebd' \) -print0 | sort -z)

echo "$count files read ($newer of IBIS 5.0 to 7.2 also with --accept-newer), $failures failed"
[ $failures -eq 0 ]
