#!/bin/sh
# Checks that the built interface library defines every function of the list under its C name.
# Usage: check_interface_symbols.sh <library> <function list>
set -eu
library=$1
list=$2
defined=$(nm --defined-only "$library" | awk '$2 == "T" { print $3 }')
missing=0
for name in $(grep -v '^#' "$list"); do
  if ! printf '%s\n' "$defined" | grep -qx "$name"; then
    echo "missing: $name"
    missing=$((missing + 1))
  fi
done
echo "$(grep -vc '^#' "$list") functions listed, $missing missing"
[ "$missing" -eq 0 ]
