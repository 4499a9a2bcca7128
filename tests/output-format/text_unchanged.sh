#!/usr/bin/env bash
# Every golden case prints exactly its expected output, with the same exit
# status, when --format=text is added anywhere among its arguments.
set -u
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$here/run_cases.sh" "$1" "$2" "$out" --format=text rotate || exit 1
failed=0
total=0
for status in "$out"/*.status; do
  n=${status%.status}
  case_dir=$(cat "$n.case")
  total=$((total + 1))
  if ! cmp -s "$n.out" "$case_dir/expected" ||
     [ "$(cat "$status")" != "$(tr -d '[:space:]' < "$case_dir/status")" ]; then
    echo "FAIL $case_dir"
    diff -u "$case_dir/expected" "$n.out" | head -20
    failed=$((failed + 1))
  fi
done
echo "$((total - failed)) passed, $failed failed"
[ $failed -eq 0 ] && [ $total -gt 0 ]
