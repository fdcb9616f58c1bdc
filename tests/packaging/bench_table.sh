#!/bin/sh
# The README's benchmark table has the rows bench/all.sh makes, in its order, and no others:
# a row added to the script but not to the README (or left in the README after the script
# dropped it) shows the README's figures did not come from one run of the script.
#
#   tests/packaging/bench_table.sh SOURCE_DIRECTORY
set -eu
top="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sh "$top/bench/all.sh" --list >"$work/script"
awk '/^\| measure \| ours \| peer \| ratio \| goal \|$/ { table = 1; next }
     table && /^\|---/ { next }
     table && /^\|/ { sub(/^\| /, ""); sub(/ \|.*/, ""); print; next }
     table { exit }' "$top/README.md" >"$work/readme"
[ -s "$work/script" ] || { echo "FAIL: bench/all.sh --list names no rows" >&2; exit 1; }
if ! diff -u "$work/script" "$work/readme" >&2; then
  echo "FAIL: the README's benchmark table (+) is not the one bench/all.sh makes (-)" >&2
  exit 1
fi
