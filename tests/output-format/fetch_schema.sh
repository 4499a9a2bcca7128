#!/usr/bin/env bash
# Fetches the SARIF 2.1.0 JSON schema into <dir>: Microsoft's SARIF SDK
# publishes it in the npm package @microsoft/jest-sarif. The file is checked
# against its known digest before it is used.
#   fetch_schema.sh <dir>
set -euo pipefail
dir=$1
schema=sarif-2.1.0-rtm.5.json
digest=2d99159ae54a3eea97f81781cff48780548657c35949f4b7f25e99a2ba4de4f8
mkdir -p "$dir"
if [ -f "$dir/$schema" ] && echo "$digest  $dir/$schema" | sha256sum -c --status; then exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent @microsoft/jest-sarif@1.0.0-beta.0 > /dev/null)
tar -xzf "$work"/microsoft-jest-sarif-1.0.0-beta.0.tgz -C "$work" "package/lib/schemas/$schema"
echo "$digest  $work/package/lib/schemas/$schema" | sha256sum -c --status
cp "$work/package/lib/schemas/$schema" "$dir/$schema"
echo "SARIF schema in $dir/$schema"
