#!/bin/sh
# The installed suite, in a scratch prefix: the programs and man pages under the suite's names;
# qvt gives a new home's C:\QVT every shipped file and the links to the programs, keeps the
# user's files while it brings back what is missing, leaves no cut file on a full disk, and
# draws for its PDF port with the qvt-preview beside it; a qvt in its build tree prepares
# nothing.
#
#   tests/packaging/provision.sh BUILD_DIRECTORY
set -eu
. "$(dirname "$0")/programs.sh"
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/lib.sh"
prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
shipped="$prefix/share/qvt"
unset QVT_MACHINE
# QVT starts without a terminal: it prepares the PC, then the PC says it has no screen.
start() {
  code=0
  QVT_HOME="$1" setsid "$2" </dev/null >/dev/null 2>"$work/err" || code=$?
  [ "$code" = 1 ] && grep -q "needs a terminal" "$work/err" || fail "qvt did not start ($code): $(cat "$work/err")"
}
# Every shipped file in the program directory dir as shipped, except the ones named after it.
files_ok() {
  dir=$1; shift
  for file in "$shipped"/*; do
    name="${file##*/}"
    case " $* " in *" $name "*) continue ;; esac
    cmp -s "$file" "$dir/$name" || fail "$dir/$name is not the shipped file"
  done
}
links_ok() {
  for pair in QVT.EXE:qvt PRQUEUE.COM:qvt-prqueue CHECKER.EXE:qvt-checker HELPGEN.EXE:qvt-helpgen; do
    [ "$(readlink "$1/${pair%%:*}")" = "$prefix/bin/${pair#*:}" ] || fail "$1/${pair%%:*} does not lead to $prefix/bin/${pair#*:}"
  done
}

# The programs are installed under the suite's names only, with their man pages.
for pair in $programs; do
  name="${pair%%:*}" built="${pair#*:}"
  [ -x "$prefix/bin/$name" ] || fail "no program $prefix/bin/$name"
  [ "$name" = "${built##*/}" ] || [ ! -e "$prefix/bin/${built##*/}" ] || fail "$prefix/bin/${built##*/} installed too"
  [ -f "$prefix/share/man/man1/$name.1.gz" ] || fail "no man page $name.1.gz"
done

[ "$(ls "$shipped" | wc -l)" = 10 ] || fail "the installation ships $(ls "$shipped" | wc -l) files, not 10"
home="$work/home"
start "$home" "$prefix/bin/qvt"
files_ok "$home/c/QVT"
links_ok "$home/c/QVT"

# A second start keeps what the user changed or put there, and mends what has gone.
printf 'mine' >"$home/c/QVT/QVT.CFG"
rm "$home/c/QVT/ADDRESS.IDX" "$home/c/QVT/PRQUEUE.COM"
ln -sfn /nowhere "$home/c/QVT/QVT.EXE"
rm "$home/c/QVT/CHECKER.EXE" && printf 'own program' >"$home/c/QVT/CHECKER.EXE"
link="$(stat -c %i "$home/c/QVT/HELPGEN.EXE")"
start "$home" "$prefix/bin/qvt"
[ "$(stat -c %i "$home/c/QVT/HELPGEN.EXE")" = "$link" ] || fail "the right link HELPGEN.EXE was made anew"
[ "$(cat "$home/c/QVT/QVT.CFG")" = mine ] || fail "the user's QVT.CFG was replaced"
[ "$(cat "$home/c/QVT/CHECKER.EXE")" = "own program" ] || fail "the user's CHECKER.EXE was replaced"
files_ok "$home/c/QVT" QVT.CFG
for pair in QVT.EXE:qvt PRQUEUE.COM:qvt-prqueue; do
  [ "$(readlink "$home/c/QVT/${pair%%:*}")" = "$prefix/bin/${pair#*:}" ] || fail "${pair%%:*} was not mended"
done

# The profile's drive C is where the program directory goes.
other="$work/other"
mkdir -p "$other/home" "$other/drive"
printf 'drive.C = %s\n' "$other/drive" >"$other/home/machine.ini"
start "$other/home" "$prefix/bin/qvt"
files_ok "$other/drive/QVT"
[ ! -e "$other/home/c" ] || fail "a drive C of the profile elsewhere still got $other/home/c"

# A drive without its disk or with a write-protected one is left as it is: the folder a profile
# names is never made, a read-only drive never written (not even the default one, nor by root).
for profile in "drive.C = $work/missing" "drive.C = $work/empty|drive.C.readonly = yes" \
  "drive.C.readonly = yes" "drive.C = $work/locked"; do
  rm -rf "$work/drives" "$work/missing" "$work/empty" "$work/locked"
  mkdir -p "$work/drives" "$work/empty" "$work/locked"
  chmod 0555 "$work/locked"
  printf '%s\n' "$profile" | tr '|' '\n' >"$work/drives/machine.ini"
  start "$work/drives" "$prefix/bin/qvt"
  [ ! -e "$work/missing" ] || fail "$profile: the missing folder was made"
  [ -z "$(ls -A "$work/empty")$(ls -A "$work/locked")" ] || fail "$profile: a read-only drive was written"
  [ ! -e "$work/drives/c/QVT" ] || fail "$profile: the read-only default drive was written"
done

# A drive C too small for the shipped files: what is there is whole, and nothing is left half
# copied; once there is room, the next start brings the rest.
mkdir -p "$work/full" "$work/small"
printf 'drive.C = %s\n' "$work/full/c" >"$work/small/machine.ini"
if mount -t tmpfs -o size=64k none "$work/full" 2>/dev/null; then
  mkdir "$work/full/c"
  start "$work/small" "$prefix/bin/qvt"
  dir="$work/full/c/QVT"
  for file in "$dir"/*; do
    [ -L "$file" ] && continue
    cmp -s "$file" "$shipped/${file##*/}" || fail "a cut file on the full disk: ${file##*/}"
  done
  [ -z "$(ls -A "$dir" | grep '^\.')" ] || fail "files left behind on the full disk: $(ls -A "$dir")"
  [ "$(ls "$dir" | grep -v -e '\.EXE$' -e '\.COM$' | wc -l)" -lt 10 ] || fail "the disk of 64k was not full"
  cp -a "$work/full/c" "$work/roomy"
  umount "$work/full"
  printf 'drive.C = %s\n' "$work/roomy" >"$work/small/machine.ini"
  start "$work/small" "$prefix/bin/qvt"
  files_ok "$work/roomy/QVT"
else
  fail "no tmpfs for the full disk (this test runs as root)"
fi

# The PDF port's drawing comes from the preview installed beside qvt, not the build's: the
# profile's paper is asked of it at the start.
mv "$prefix/bin/qvt-preview" "$prefix/bin/qvt-preview.real"
printf '#!/bin/sh\necho "$*" >>"%s"\nexec "%s" "$@"\n' "$work/asked" "$prefix/bin/qvt-preview.real" \
  >"$prefix/bin/qvt-preview"
chmod +x "$prefix/bin/qvt-preview"
mkdir -p "$work/pdf"
printf 'lpt1 = cups:Office\nlpt1.render = pdf\nlpt1.paper = a4\n' >"$work/pdf/machine.ini"
start "$work/pdf" "$prefix/bin/qvt"
grep -q -- "--media --paper a4" "$work/asked" 2>/dev/null || fail "qvt did not ask the installed qvt-preview for the paper"

# In its build tree qvt has no shipped files beside it and leaves the PC alone.
start "$work/built" "$build/qvt/qvt"
[ ! -e "$work/built/c" ] || fail "qvt in its build tree made $work/built/c"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "the installed qvt prepares its PC: all checks passed"
