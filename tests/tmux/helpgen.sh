#!/bin/sh
# HELPGEN in a real terminal: tmux runs a shell at 80 x 25, the shell runs HELPGEN on a fresh
# machine holding the shipped help file, the names are typed at its questions, and the manual
# it writes is compared byte for byte with tests/tmux/QVT44.MAN and checked page by page. A
# second run answers the overwrite question. Ends non-zero on the first check that fails.
# An edit of the help file changes the manual: QVT44.MAN is then made anew and looked over.
#
#   tests/tmux/helpgen.sh [build directory]     (default: build)
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
test_name=helpgen
session=hg
. "$top/tests/tmux/lib.sh"
helpgen="$build/helpgen/helpgen"
[ -x "$helpgen" ] || { echo "no HELPGEN binary at $helpgen" >&2; exit 1; }
cp "$build/data/QVT44.HLP" "$home/c/QVT/"
manual="$home/c/QVT/MANUAL.TXT"

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s hg "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" PS1='$ ' sh"
tmux_ set-option -g status off
keys "cd '$home/c/QVT' && clear" Enter
run() {
  keys "clear; QVT_HOME='$home' '$helpgen'; echo \"exit code \$?\"" Enter
  wait_for 5 " Help file name:"
}

# --- the first run: the dialogue and the manual -------------------------------------------
run
[ "$(row 2)" = "                Help File Conversion Utility  (Version 1.00)" ] ||
  fail "title row: \"$(row 2)\""
keys "QVT44.HLP" Enter
wait_for 7 " Manual file name:"
[ "$(row 5)" = " Help file name:   QVT44.HLP" ] || fail "help file row: \"$(row 5)\""
keys "MANUAL.TXT" Enter
wait_for 0 "exit code 0"
lines="$(grep -c '' "$home/c/QVT/QVT44.HLP")"
screen | grep -qx "Processing line: $lines" || fail "no count of $lines lines after the run"

cmp "$manual" "$top/tests/tmux/QVT44.MAN" || fail "the manual differs from tests/tmux/QVT44.MAN"

# Every printed page but the last: 60 lines, the 60th its footer; the pages numbered from 1,
# every other line indented by ten blanks or a single blank.
LC_ALL=C awk '
  { sub(/\r$/, ""); n++ }
  /\f$/ {
    page++
    footer = $0
    sub(/\f$/, "", footer)
    if (footer != sprintf("%35sPage %d", "", page)) { print "page " page ": footer " footer; bad = 1 }
    lines[page] = n
    n = 0
    next
  }
  substr($0, 1, 10) != "          " && $0 != " " { print "page " page + 1 ": " $0; bad = 1 }
  END {
    for (p = 1; p < page; p++) if (lines[p] != 60) { print "page " p ": " lines[p] " lines"; bad = 1 }
    if (page < 2 || n != 0) { print "no footer at the end"; bad = 1 }
    exit bad
  }' "$manual" >&2 || fail "the pages of the manual are not as printed pages must be"

# --- the second run: the manual exists, "y" replaces it -----------------------------------
printf 'old' >"$manual"
run
keys "QVT44.HLP" Enter
wait_for 7 " Manual file name:"
keys "MANUAL.TXT" Enter
wait_for 9 " File exists, overwrite (Y/N)? N"
keys "y" Enter
wait_for 0 "exit code 0"
cmp -s "$manual" "$top/tests/tmux/QVT44.MAN" || fail "the manual was not replaced after \"y\""

finish HELPGEN
