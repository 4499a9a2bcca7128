#!/usr/bin/env bash
# Runs every golden case with one more argument and keeps what it printed.
#   run_cases.sh <buflint> <cases dir> <out dir> <extra argument> <position>
# Position "rotate" puts the argument at a different place in each case (first,
# between the others, last), since the option may stand anywhere.
# Cases that choose a format themselves are left out, and so are the cases
# whose input is generated (huge inputs, run by their own test). Writes <out dir>/<n>.out,
# <n>.status and <n>.case (the case folder).
set -u
buflint=$1
cases=$2
out=$3
extra=$4
position=$5
n=0
while IFS= read -r -d '' case_args; do
  case_dir=$(dirname "$case_args")
  if grep -q -- '^--format=' "$case_args"; then continue; fi
  if [ -f "$case_dir/generate" ]; then continue; fi
  args=()
  if [ -s "$case_args" ]; then mapfile -t args < "$case_args"; fi
  at=${#args[@]}
  if [ "$position" = rotate ]; then at=$((n % (${#args[@]} + 1))); fi
  if [ "$position" = first ]; then at=0; fi
  args=("${args[@]:0:$at}" "$extra" "${args[@]:$at}")
  (
    cd "$case_dir" || exit 1
    if [ -f argv0 ]; then
      (exec -a "$(cat argv0)" "$buflint" "${args[@]}")
    else
      "$buflint" "${args[@]}"
    fi
  ) > "$out/$n.out"
  echo $? > "$out/$n.status"
  echo "$case_dir" > "$out/$n.case"
  n=$((n + 1))
done < <(find "$cases" -mindepth 3 -maxdepth 3 -name args -print0 | sort -z)
echo "$n cases run with $extra"
