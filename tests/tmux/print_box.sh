#!/bin/sh
# The print run in a real terminal: tmux runs QVT at 80 x 25 on a PC whose LPT1 is a printer
# device that takes nothing (/dev/full), so the run stops with a device error. Checked: the
# print box with its question and values in their columns, the pause box over it with the
# printer state on row 25, Esc cancelling the run, and the screen it leaves.
#
#   tests/tmux/print_box.sh [build directory]     (default: build)
#
# The captures stay in $CAPTURE_DIR when it is set.
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }

home="$(mktemp -d)"
server="qvt-print-$$"
captures="${CAPTURE_DIR:-$home/captures}"
cleanup() {
  tmux -L "$server" kill-server 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/c/QVT" "$captures"
for file in QVT.CFG QVT44.DIC ADDRESS.LBL ADDRESS.IDX; do cp "$build/data/$file" "$home/c/QVT/"; done
echo "lpt1 = device:/dev/full" >"$home/machine.ini"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

tmux_() { tmux -L "$server" "$@"; }
keys() { tmux_ send-keys -t qvt "$@"; }
screen() { tmux_ capture-pane -p -t qvt; }
row() { screen | sed -n "$1p"; }
save() { screen >"$captures/$1.txt"; tmux_ capture-pane -e -p -t qvt >"$captures/$1.ansi"; }
# The characters of row r from column a to column b (1-based): a UTF-8 sequence is one cell,
# and the blanks tmux leaves off the end of a row count too.
cut_row() {
  row "$1" | LC_ALL=C awk -v a="$2" -v b="$3" '{
    n = 0; cell = ""; out = ""
    for (i = 1; i <= length($0) + 1; i++) {
      c = substr($0, i, 1)
      if (c >= "\200" && c < "\300") { cell = cell c; continue }
      if (cell != "") { n++; if (n >= a && n <= b) out = out cell }
      cell = c
    }
    for (n++; n <= b; n++) if (n >= a) out = out " "
    printf "%s", out
  }'
}
# Waits up to ten seconds for a text on row n.
wait_for() {
  n=0
  while ! row "$1" | grep -qF -- "$2"; do
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then
      fail "row $1 never showed \"$2\""
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}
cursor() { tmux_ display-message -p -t qvt '#{cursor_y},#{cursor_x}'; }
# A frame's four corners and its sides.
frame() {
  t=$1 l=$2 b=$3 r=$4 corners=$5 side=$6
  [ "$(cut_row "$t" "$l" "$l")$(cut_row "$t" "$r" "$r")$(cut_row "$b" "$l" "$l")$(cut_row "$b" "$r" "$r")" = "$corners" ] ||
    fail "the corners of the frame at $t,$l are not $corners"
  i=$((t + 1))
  while [ "$i" -lt "$b" ]; do
    [ "$(cut_row "$i" "$l" "$l")$(cut_row "$i" "$r" "$r")" = "$side$side" ] || fail "row $i of the frame at $t,$l is open"
    i=$((i + 1))
  done
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "cd '$home/c/QVT' && env -i PATH=\"$PATH\" TERM=xterm-256color QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"; sleep 30"
tmux_ set-option -g status off
wait_for 3 "Main menu"
keys l Enter
wait_for 3 "Label records"
keys p Enter
wait_for 18 "Print the current label or the marked labels?"
save print_box

# The print box: its frame, the question with the answer field after "(C/M)", and the four
# values in the two columns the language file gives them.
frame 16 2 23 79 "╔╗╚╝" "║"
[ "$(cut_row 18 4 63)" = "Print the current label or the marked labels?          (C/M)" ] ||
  fail "question: \"$(cut_row 18 4 63)\""
[ "$(cursor)" = "17,64" ] || fail "the cursor is at $(cursor) (0-based), not on the answer at 18,65"
[ "$(cut_row 20 4 29)" = "Left margin      (0-99) 02" ] || fail "left margin: \"$(row 20)\""
[ "$(cut_row 20 40 66)" = "Copies            (1-99) 01" ] || fail "copies: \"$(row 20)\""
[ "$(cut_row 21 4 29)" = "Print style      (0-96) 00" ] || fail "print style: \"$(row 21)\""
[ "$(cut_row 21 40 65)" = "Labels across      (1-4) 1" ] || fail "labels across: \"$(row 21)\""

# 99 copies of the label overflow the printer's buffer: the run stops.
keys c Enter
sleep 0.3
keys Enter
sleep 0.3
keys Delete Delete 9 9 Enter
sleep 0.3
keys Enter
sleep 0.3
keys Enter
wait_for 12 "Printing has stopped."
save pause_box

# The pause box over the print box, its text inside it, the printer's state on row 25.
frame 11 41 22 70 "╒╕╘╛" "│"
[ "$(cut_row 12 43 68)" = "Printing has stopped.     " ] || fail "pause text: \"$(row 12)\""
[ "$(cut_row 16 43 68)" = "Esc to cancel the run.    " ] || fail "pause text: \"$(row 16)\""
[ "$(cut_row 25 43 67)" = "Printer at LPT1 not ready" ] || fail "printer state: \"$(row 25)\""

# Enter goes on and meets the full printer again; Esc cancels.
keys Enter
sleep 0.5
wait_for 12 "Printing has stopped."
keys Escape
wait_for 3 "Cancelled"
save cancelled
for r in 16 17 18 19 20 21 23; do
  [ -z "$(row "$r" | tr -d ' ')" ] || fail "row $r is not cleared after the run: \"$(row "$r")\""
done
[ "$(cut_row 22 2 35)" = "Print the current or marked labels" ] || fail "row 22: \"$(row 22)\""

keys r Enter
wait_for 3 "Main menu"
keys q Enter
n=0
until screen | grep -q "exit code 0"; do
  n=$((n + 1))
  [ "$n" -le 100 ] || { fail "QVT did not end with exit code 0"; break; }
  sleep 0.1
done

if [ "$failures" -ne 0 ]; then
  [ -n "${CAPTURE_DIR:-}" ] || cp -r "$captures" "${TMPDIR:-/tmp}/qvt-print-captures.$$"
  echo "$failures checks failed; captures in ${CAPTURE_DIR:-${TMPDIR:-/tmp}/qvt-print-captures.$$}" >&2
  exit 1
fi
echo "print box in tmux: all checks passed"
