#!/bin/sh
# Builds the Debian package of a build directory, has lintian --pedantic find no error and no
# warning in it, and proves it on a fresh Debian 12: a minimal root made with debootstrap (kept
# under the build directory, installed into a fresh copy each run), the package installed there
# with apt-get so that its Depends must hold, then the programs run inside it with chroot under
# the suite's names: every --version, qvt-checker on a file, qvt-preview making a PDF, QVT
# finding it for its PDF port, QVT in tmux up to its main menu and out through Quit, CHECKER
# and HELPGEN through QVT's links in C:\QVT. Any step that fails ends the run with a message
# and exit code 1.
#
#   packaging/test_deb.sh BUILD_DIRECTORY       (as root; QVT_DEBIAN_MIRROR names the mirror)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
cache="$build/packaging/debian"
mirror="${QVT_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
begun=$(date +%s)
say() { echo "test_deb: $* ($(($(date +%s) - begun)) s)"; }
die() {
  echo "test_deb: FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" = 0 ] || die "debootstrap, mount and chroot need root"

# A root is removed only once nothing is mounted inside it any more: rm -rf must never reach
# through to the host's /proc.
unmount_under() {
  for point in $(findmnt -rn -o TARGET | grep -F "$1/" | sort -r); do
    umount "$point" || umount -l "$point" || true
  done
}
remove_root() {
  [ -e "$1" ] || return 0
  unmount_under "$1"
  [ -z "$(findmnt -rn -o TARGET | grep -F "$1/")" ] || die "still mounted inside $1"
  rm -rf "$1"
}

# --- the package -------------------------------------------------------------------------
made="$(cd "$build" && cpack -G DEB 2>&1)" || die "cpack: $made"
deb="$(echo "$made" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')"
[ -f "$deb" ] || die "cpack made no package: $made"
. "$top/tests/packaging/programs.sh"
installed="$(dpkg-deb -c "$deb" | awk '$6 ~ /^\.\/usr\/bin\/./ { sub(/.*\//, "", $6); print $6 }')"
for pair in $programs; do
  echo "$installed" | grep -qx "${pair%%:*}" || die "the package has no /usr/bin/${pair%%:*}"
done
# The programs answer with the suite's version, the package's without its Debian revision.
version="$(dpkg-deb -f "$deb" Version)"
upstream="${version%-*}"
say "built $(basename "$deb"): $(echo $installed)"

# Every tag at the levels error and warning is a fault; those below are shown.
command -v lintian >/dev/null || die "no lintian (tools/deps.sh installs it)"
report="$build/packaging/lintian.log"
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$report" 2>&1 ||
  die "lintian finds faults in the package: $(grep -v '^running with root' "$report")"
grep -v '^running with root' "$report" || true
# Debian's hardening and stripping, which lintian reports only for information, are kept too.
! grep -E 'hardening-|binary-has-unneeded-section' "$report" >/dev/null ||
  die "the programs lack Debian's hardening or stripping: $(grep -E 'hardening-|unneeded-section' "$report")"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/labelsuite/changelog.Debian.gz | gzip -dc |
  head -n 1 | grep -q "^labelsuite ($version) " || die "the changelog's latest entry is not of version $version"
say "lintian --pedantic: no error, no warning"

# --- the Debian 12 root ------------------------------------------------------------------
mkdir -p "$cache/archives"
# A root older than a week is made anew, before the mirror has moved on from its lists.
if [ ! -d "$cache/root" ] || [ -n "$(find "$cache/root" -maxdepth 0 -mtime +7)" ]; then
  remove_root "$cache/root.new"
  remove_root "$cache/root"
  rm -f "$cache/archives/"*.deb
  debootstrap --variant=minbase bookworm "$cache/root.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; die "debootstrap (log: $cache/debootstrap.log)"; }
  # The base system's own packages need not go into every copy.
  rm -f "$cache/root.new/var/cache/apt/archives/"*.deb
  mv "$cache/root.new" "$cache/root"
  say "made a Debian 12 root"
fi

root="$cache/fresh.$$"
test_name=deb
session=deb
. "$top/tests/tmux/lib.sh"
trap 'cleanup; remove_root "$root"' EXIT
cp -a "$cache/root" "$root"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
# The packages downloaded by earlier runs; apt still checks each against its lists.
find "$cache/archives" -name '*.deb' -exec cp {} "$root/var/cache/apt/archives/" \;
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  >"$cache/apt.log" 2>&1 || { tail -n 20 "$cache/apt.log" >&2; die "apt-get install (log: $cache/apt.log)"; }
find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp {} "$cache/archives/" \;
say "installed in a fresh copy of the root"

# --- the programs inside -----------------------------------------------------------------
for name in $installed; do
  answer="$(in_root "$name" --version)" || die "$name --version: exit code $?"
  [ "$answer" = "$name (label suite) $upstream" ] || die "$name --version: \"$answer\""
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || die "no man page for $name"
done
for name in QVT.CFG QVT44.DIC QVT49.DIC QVT44.HLP ADDRESS.LBL ADDRESS.IDX CLUB.LBL CLUB.IDX OLDLIST.LBL OLDLIST.IDX; do
  cmp -s "$build/data/$name" "$root/usr/share/qvt/$name" || die "/usr/share/qvt/$name is not the shipped file"
done
doc="$root/usr/share/doc/labelsuite"
[ -f "$doc/README.md" ] || die "no README in /usr/share/doc/labelsuite"
# What the README links to beside itself (pictures, other files) came with it.
for target in $(grep -o '](\([^)]*\))' "$doc/README.md" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:\|^#'); do
  [ -f "$doc/$target" ] || die "the installed README links to $target, which the package lacks"
done

# CHECKER inside says what the checker of the build says about the same file.
expected="$(QVT_HOME="$home" "$build/checker/checker" "$build/data/QVT44.HLP")" || die "the build's checker"
answer="$(in_root qvt-checker /usr/share/qvt/QVT44.HLP)" || die "qvt-checker: exit code $?"
[ "$answer" = "$expected" ] || die "qvt-checker /usr/share/qvt/QVT44.HLP: \"$answer\", not \"$expected\""
echo "$answer" | grep -q "^Check value: [0-9A-F]\{4\}" || die "qvt-checker gave no check value: \"$answer\""

# qvt-preview inside draws a job as a PDF: cairo and the font came with the package's Depends.
printf '\033@Ann Lee\r\n1 Elm St\r\n' >"$root/tmp/job.prn"
in_root qvt-preview --pdf /tmp/job.pdf /tmp/job.prn || die "qvt-preview --pdf: exit code $?"
[ "$(head -c 5 "$root/tmp/job.pdf")" = "%PDF-" ] || die "qvt-preview made no PDF"
text="$(pdftotext "$root/tmp/job.pdf" - 2>/dev/null)" || die "pdftotext could not read the PDF"
echo "$text" | grep -q "Ann Lee" || die "the PDF does not hold the label: \"$text\""

# QVT's PDF port asks the qvt-preview beside it for the profile's paper as it starts: found,
# QVT goes on to the screen it lacks here (exit code 1); else the profile stops it (2).
mkdir -p "$root/tmp/pdf"
printf 'lpt1 = cups:Office\nlpt1.render = pdf\nlpt1.paper = a4\n' >"$root/tmp/pdf/machine.ini"
code=0
in_root QVT_HOME=/tmp/pdf setsid qvt </dev/null >/dev/null 2>"$root/tmp/pdf/err" || code=$?
[ "$code" = 1 ] && grep -q "needs a terminal" "$root/tmp/pdf/err" ||
  die "QVT with a PDF port did not find qvt-preview ($code): $(cat "$root/tmp/pdf/err")"

# QVT on a terminal: the first start prepares a new user's home, /root/.local/share/qvt, opens
# the sample file, Quit leaves.
tmux_ -f /dev/null new-session -d -x 80 -y 25 -s deb \
  "chroot '$root' env -i HOME=/root PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' sh"
tmux_ set-option -g status off
keys "qvt; echo \"exit code \$?\"" Enter
wait_for 3 "Main menu" || die "QVT showed no main menu"
wait_for 25 'File: C:\QVT\ADDRESS' || die "QVT did not open the sample file ADDRESS"
save main_menu
keys q Enter
wait_for 0 "exit code 0" || die "QVT did not end with exit code 0 after Quit"
screen | grep -qx "Thank you for using QVT." || die "no farewell line after QVT"
[ ! -e "$root/root/.qvt" ] || die "a new user got ~/.qvt"
dir="$root/root/.local/share/qvt/c/QVT"
for pair in QVT.EXE:qvt PRQUEUE.COM:qvt-prqueue CHECKER.EXE:qvt-checker HELPGEN.EXE:qvt-helpgen; do
  [ "$(readlink "$dir/${pair%%:*}")" = "/usr/bin/${pair#*:}" ] || die "C:\\QVT\\${pair%%:*} does not lead to /usr/bin/${pair#*:}"
done
cmp -s "$dir/QVT44.HLP" "$root/usr/share/qvt/QVT44.HLP" || die "C:\\QVT\\QVT44.HLP is not the installed help file"
answer="$(in_root sh -c 'cd /root/.local/share/qvt/c/QVT && ./CHECKER.EXE QVT44.HLP')" || die "CHECKER.EXE: exit code $?"
[ "$answer" = "$expected" ] || die "CHECKER.EXE QVT44.HLP in C:\\QVT: \"$answer\", not \"$expected\""

# HELPGEN, through its link, turns the installed help file, as the PC got it, into the manual
# the tests know.
keys "clear; cd /root/.local/share/qvt/c/QVT && ./HELPGEN.EXE; echo \"exit code \$?\"" Enter
wait_for 5 " Help file name:" || die "HELPGEN asked for no help file"
keys "QVT44.HLP" Enter
wait_for 7 " Manual file name:" || die "HELPGEN asked for no manual file"
keys "MANUAL.TXT" Enter
wait_for 0 "exit code 0" || die "HELPGEN did not end with exit code 0"
cmp -s "$dir/MANUAL.TXT" "$top/tests/tmux/QVT44.MAN" || die "HELPGEN's manual differs from tests/tmux/QVT44.MAN"

[ "$failures" = 0 ] || die "$failures checks failed"
say "the package installs and runs on Debian 12: all checks passed"
