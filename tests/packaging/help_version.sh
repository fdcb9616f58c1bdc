#!/bin/sh
# --help and --version of every program: exit code 0, the version line, a usage text of one
# screen, answered without a terminal and without touching the PC's home; a write that fails
# ends with 1; and the DOS options still go through to the programs.
#
#   tests/packaging/help_version.sh BUILD_DIRECTORY VERSION
set -eu
. "$(dirname "$0")/programs.sh"
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/lib.sh"
version="$2"
home="$work/home"
export QVT_HOME="$home"
unset QVT_MACHINE
# Without a controlling terminal and with no input: a program that reached for the terminal
# would say so and end with 1.
run() { setsid "$@" </dev/null >"$work/out" 2>"$work/err"; }

# Each program answers under the name it is installed with.
for pair in $programs; do
  name="${pair%%:*}"
  program="$build/${pair#*:}"
  code=0; run "$program" --version || code=$?
  [ "$code" = 0 ] || fail "$name --version: exit code $code"
  [ "$(cat "$work/out")" = "$name (label suite) $version" ] || fail "$name --version: \"$(cat "$work/out")\""
  [ "$(grep -c '' "$work/out")" = 1 ] || fail "$name --version: not one line"
  [ ! -s "$work/err" ] || fail "$name --version wrote to stderr: $(cat "$work/err")"

  code=0; run "$program" --help || code=$?
  [ "$code" = 0 ] || fail "$name --help: exit code $code"
  lines="$(grep -c '' "$work/out")"
  [ "$lines" -le 24 ] || fail "$name --help: $lines lines, more than a screen"
  [ "$(awk 'length > 79' "$work/out")" = "" ] || fail "$name --help: lines wider than 79 columns"
  head -n 1 "$work/out" | grep -q "^Usage: $name" || fail "$name --help: no usage line first"
  grep -q -- "--version" "$work/out" || fail "$name --help does not name --version"
  [ ! -s "$work/err" ] || fail "$name --help wrote to stderr: $(cat "$work/err")"

  # Standard output that cannot take the text: a real device that is always full.
  code=0; setsid "$program" --version </dev/null >/dev/full 2>"$work/err" || code=$?
  [ "$code" = 1 ] || fail "$name --version into /dev/full: exit code $code"
  grep -q "^$name: standard output: " "$work/err" || fail "$name into /dev/full: \"$(cat "$work/err")\""
done
[ ! -e "$home" ] || fail "--help and --version touched the PC's home: $(find "$home")"

# Only the exact words as the first argument are Linux options.
code=0; run "$build/qvt/qvt" /LJ --help || code=$?
[ "$code" = 1 ] && grep -q "needs a terminal" "$work/err" || fail "qvt /LJ --help did not start the PC ($code)"

# CHECKER still takes the whole command tail as the file name.
mkdir -p "$home/c/QVT" "$work/files"
printf 'label' >"$work/files/A.TXT"
(cd "$work/files" && run "$build/checker/checker" A.TXT) || fail "checker A.TXT: exit code $?"
grep -q "^Check value: [0-9A-F]\{4\}" "$work/out" || fail "checker A.TXT: $(cat "$work/out")"
code=0; (cd "$work/files" && run "$build/checker/checker" A.TXT --help) || code=$?
[ "$code" = 1 ] || fail "checker A.TXT --help: exit code $code"
tr -d '\r' <"$work/out" | grep -qx "File not found" || fail "checker A.TXT --help: $(cat "$work/out")"

# PRQUEUE /L: the first run installs the queue, the second lists it, /R removes it.
run "$build/prqueue/prqueue" /L || fail "prqueue /L (installing): exit code $?"
tr -d '\r' <"$work/out" | grep -q "^Options: /LPT1" || fail "prqueue /L did not install: $(cat "$work/out")"
run "$build/prqueue/prqueue" /l || fail "prqueue /l: exit code $?"
tr -d '\r' <"$work/out" | grep -qx "Queue empty" || fail "prqueue /l: $(cat "$work/out")"
run "$build/prqueue/prqueue" /R || fail "prqueue /R: exit code $?"
tr -d '\r' <"$work/out" | grep -qx "PRQUEUE removed" || fail "prqueue /R: $(cat "$work/out")"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "--help, --version and the DOS options: all checks passed"
