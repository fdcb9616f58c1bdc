#!/bin/sh
# Where a PC lives for a new user: $QVT_HOME when set, else ~/.qvt when the user has one, else
# $XDG_DATA_HOME/qvt or ~/.local/share/qvt; the running machine's memory in its own private
# folder of $XDG_RUNTIME_DIR/qvt when that is set, else in the home's run folder. Every program
# of one home finds the same memory (a resident PRQUEUE is found), two homes never share one.
#
#   tests/packaging/home_folders.sh BUILD_DIRECTORY
set -eu
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/lib.sh"
prefix="$work/usr"
prqueue="$build/prqueue/prqueue"
cmake --install "$build" --prefix "$prefix" >/dev/null
unset QVT_HOME QVT_MACHINE XDG_DATA_HOME XDG_RUNTIME_DIR

# A new user: an empty home folder of their own.
user=0
new_user() {
  user=$((user + 1))
  u="$work/user$user"
  mkdir -p "$u"
}
# The installed qvt, run by user u with the environment given: it prepares its PC, makes the
# machine's memory, then says it has no terminal.
qvt_as() {
  code=0
  env HOME="$u" "$@" setsid "$prefix/bin/qvt" </dev/null >/dev/null 2>"$work/err" || code=$?
  [ "$code" = 1 ] && grep -q "needs a terminal" "$work/err" || fail "qvt did not start ($code): $(cat "$work/err")"
}
# The PC prepared in home h, and nothing of it anywhere else in the user's folder.
home_is() {
  [ -L "$1/c/QVT/QVT.EXE" ] || fail "no program directory in $1: $(find "$u" -name QVT.EXE)"
  others="$(find "$u" -name QVT.EXE | grep -v "^$1/c/QVT/QVT.EXE$" || true)"
  [ -z "$others" ] || fail "a second PC beside $1: $others"
}

# --- the home ------------------------------------------------------------------------------
new_user
qvt_as
home_is "$u/.local/share/qvt"
[ -f "$u/.local/share/qvt/run/memory" ] || fail "no memory in $u/.local/share/qvt/run"
[ ! -e "$u/.qvt" ] || fail "a new user got ~/.qvt"

new_user
mkdir "$u/.qvt"
qvt_as XDG_DATA_HOME="$u/data"
home_is "$u/.qvt"

new_user
qvt_as XDG_DATA_HOME="$u/data"
home_is "$u/data/qvt"

new_user
(cd "$u" && qvt_as XDG_DATA_HOME=data)
home_is "$u/.local/share/qvt"

new_user
mkdir "$u/.qvt"
qvt_as QVT_HOME="$u/chosen" XDG_DATA_HOME="$u/data"
home_is "$u/chosen"

# --- the memory in the runtime folder -------------------------------------------------------
new_user
mkdir -m 0700 "$u/runtime"
qvt_as XDG_RUNTIME_DIR="$u/runtime"
home_is "$u/.local/share/qvt"
[ ! -e "$u/.local/share/qvt/run" ] || fail "the home has a run folder beside the runtime folder"
memory="$(find "$u/runtime" -name memory)"
case "$memory" in
  "$u/runtime/qvt/"????????????????"/memory") ;;
  *) fail "the memory is not in a machine's folder of $u/runtime/qvt: \"$memory\"" ;;
esac
for folder in "$u/runtime/qvt" "${memory%/memory}"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder")"
done
[ "$(stat -c %a "$memory")" = 600 ] || fail "$memory has mode $(stat -c %a "$memory")"

# A relative XDG_RUNTIME_DIR counts for nothing: the memory stays in the home.
new_user
(cd "$u" && qvt_as XDG_RUNTIME_DIR=runtime)
[ -f "$u/.local/share/qvt/run/memory" ] && [ ! -e "$u/runtime" ] || fail "a relative XDG_RUNTIME_DIR was used"

# The suite's folder in the runtime folder is as private as the machine's own, and the runtime
# folder itself is the system's to make.
new_user
runtime="$u/runtime"
for setup in "mkdir -m 0755 $runtime/qvt|other users may use it" \
  "ln -s $u $runtime/qvt|it is a symbolic link" \
  "rmdir $runtime|No such file or directory"; do
  rm -rf "$runtime" && mkdir -m 0700 "$runtime"
  ${setup%%|*}
  code=0
  HOME="$u" XDG_RUNTIME_DIR="$runtime" setsid "$build/checker/checker" A.TXT </dev/null >/dev/null 2>"$work/err" || code=$?
  [ "$code" = 1 ] && [ "$(grep -c '' "$work/err")" = 1 ] && grep -q "${setup#*|}" "$work/err" ||
    fail "${setup%%|*}: exit code $code, \"$(cat "$work/err")\""
  [ -z "$(find "$u" -name memory)" ] || fail "${setup%%|*}: memory made at $(find "$u" -name memory)"
done

# --- one memory for each home ---------------------------------------------------------------
new_user
mkdir -m 0700 "$u/runtime"
ln -s "$u/.local/share/qvt" "$u/link"
pq() { (cd "$u" && env HOME="$u" XDG_RUNTIME_DIR="$u/runtime" "$@" "$prqueue" /L </dev/null) | tr -d '\r'; }
pq | grep -q "^Options: /LPT1" || fail "PRQUEUE did not install"
# The same home named outright, through a link, with a last slash: the resident is found.
for home in "$u/.local/share/qvt" "$u/link" "$u/.local/share/qvt/"; do
  pq QVT_HOME="$home" | grep -qx "Queue empty" || fail "QVT_HOME=$home did not find the resident"
done
# Another home is another PC: its first run installs a queue of its own.
pq QVT_HOME="$u/other" | grep -q "^Options: /LPT1" || fail "the PC of another home found the first one's queue"
[ "$(residents | wc -l)" = 2 ] || fail "not one resident for each home: $(residents)"
pq QVT_HOME="$u/other" | grep -qx "Queue empty" || fail "the other home's resident is not found"
for home in "$u/.local/share/qvt" "$u/other"; do
  (cd "$u" && HOME="$u" XDG_RUNTIME_DIR="$u/runtime" QVT_HOME="$home" "$prqueue" /R </dev/null) |
    tr -d '\r' | grep -qx "PRQUEUE removed" || fail "PRQUEUE of $home was not removed"
done
n=0
while [ -n "$(residents)" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
[ -z "$(residents)" ] || fail "residents left: $(residents)"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "the PC's home and run folders: all checks passed"
