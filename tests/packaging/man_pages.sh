#!/bin/sh
# The man pages: each renders without a warning from man, and names every option that its
# program's --help names (a program not built here, such as a missing preview, is passed by).
#
#   tests/packaging/man_pages.sh SOURCE_DIRECTORY BUILD_DIRECTORY
set -eu
pages="$(cd "$1/packaging/man" && pwd)"
build="$(cd "$2" && pwd)"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for page in "$pages"/*.1; do
  name="$(basename "$page" .1)"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$name.1: $warnings"
  program="$(find "$build" -name "$name" -type f -perm -u+x | head -n 1)"
  [ -n "$program" ] || continue
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b)"
  for option in $("$program" --help | awk '/^  [-\/]/ { print $1 }'); do
    echo "$text" | grep -qF -- "$option" || fail "$name.1 does not name $option"
  done
done
[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "the man pages: all checks passed"
