#!/usr/bin/env bash
# Installs the build into an empty prefix, checks that exactly the program and
# its manual page arrive, that the page renders without warnings, and that the
# installed program checks the examples.
set -u
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail=0

cmake --install "$build" --prefix "$prefix" > /dev/null || { echo "install failed"; exit 1; }
installed=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
if [ "$installed" != "./bin/buflint ./share/man/man1/buflint.1 " ]; then
  echo "installed files: $installed"
  fail=1
fi

if command -v man > /dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/buflint.1" 2>&1 > /dev/null)
  if [ -n "$warnings" ]; then
    echo "man page warnings:"
    echo "$warnings"
    fail=1
  fi
fi

cd "$source/examples" || exit 1
out=$("$prefix/bin/buflint" buffer.ibs)
status=$?
if [ $status -ne 0 ] || ! grep -q '^File Passed$' <<< "$out"; then
  echo "installed buflint on buffer.ibs: status $status"
  echo "$out"
  fail=1
fi
out=$("$prefix/bin/buflint" bad.ibs)
if ! grep -q '^File Failed$' <<< "$out"; then
  echo "installed buflint on bad.ibs did not fail it"
  fail=1
fi
exit $fail
