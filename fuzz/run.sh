#!/usr/bin/env bash
# Runs every fuzz target (or those named) for a fixed time each:
#   fuzz/run.sh <build dir> <seconds per target> [target...]
# New inputs are kept in <build dir>/fuzz/corpus/<target>/, seeded from
# <build dir>/fuzz/seeds/. A finding stops its target; the run goes on with
# the next one, and at the end every finding's input is printed in base64
# with the command that reproduces it, and the status is 1.
set -u
build=$1
seconds=$2
shift 2
dir=$build/fuzz
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_ibs fuzz_pkg fuzz_ebd fuzz_reader fuzz_values fuzz_json)

# Inputs larger than a block of the line reader (64 KB) reach its refills;
# the other targets find more per second with smaller inputs, and the text
# services work on one line at a time.
max_len() {
  case $1 in
    fuzz_reader) echo 140000 ;;
    fuzz_values | fuzz_json) echo 8192 ;;
    *) echo 65536 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
artifacts=$dir/artifacts
mkdir -p "$artifacts"
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target"
  rm -f "$artifacts/$target"-*
  echo "== $target: $seconds s"
  "$dir/$target" "$dir/corpus/$target" "$dir/seeds" -dict="$dir/buflint.dict" \
    -max_len="$(max_len "$target")" -timeout=60 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" 2>&1 |
    sed -e '/^#[0-9]*.*\(NEW\|REDUCE\|pulse\)/d' -e '/^#* Recommended dictionary/,/^#* End of recommended/d'
  [ "${PIPESTATUS[0]}" -ne 0 ] && failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "== findings in: ${failed[*]}"
  for found in "${failed[@]/#/$artifacts/}"-*; do
    [ -f "$found" ] || continue
    echo "-- $found ($(wc -c < "$found") bytes); reproduce with:"
    echo "   base64 -d > finding <<'END' && $dir/$(basename "$found" | sed 's/-\(crash\|leak\|timeout\|oom\|slow-unit\)-.*//') finding"
    base64 "$found"
    echo "END"
  done
  exit 1
fi
