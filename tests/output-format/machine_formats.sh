#!/usr/bin/env bash
# Runs every golden case as JSON Lines and as SARIF, then checks the outputs.
#   machine_formats.sh match <buflint> <cases dir>
#   machine_formats.sh schema <buflint> <cases dir> <SARIF schema file>
set -u
here=$(dirname "$0")
mode=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! command -v python3 >/dev/null; then
  echo "python3 is not installed: skipped"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
# The schema check needs jsonschema: take the first python3 that has it (a
# Debian package installs it for the system's python3, which may not be the
# first on PATH).
python=python3
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import jsonschema' 2>/dev/null; then python=$candidate; break; fi
done
mkdir "$out/jsonl" "$out/sarif"
"$here/run_cases.sh" "$2" "$3" "$out/sarif" --format=sarif first || exit 1
if [ "$mode" = schema ]; then
  "$python" "$here/check_formats.py" schema "$4" "$out/sarif"
else
  "$here/run_cases.sh" "$2" "$3" "$out/jsonl" --format=jsonl last || exit 1
  python3 "$here/check_formats.py" match "$out/jsonl" "$out/sarif"
fi
