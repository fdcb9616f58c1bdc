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

test_name=print
. "$top/tests/tmux/lib.sh"
for file in ADDRESS.LBL ADDRESS.IDX; do cp "$build/data/$file" "$home/c/QVT/"; done
echo "lpt1 = device:/dev/full" >"$home/machine.ini"

# The characters of row r from column a to column b (1-based), the blanks tmux leaves off the
# end of a row counted too.
cells_from() {
  text="$(cut_row "$1" "$2" "$3")"
  width=$(printf %s "$text" | LC_ALL=C tr -d '\200-\277' | wc -c)
  printf '%s%*s' "$text" $(($3 - $2 + 1 - width)) ""
}
cursor() { tmux_ display-message -p -t qvt '#{cursor_y},#{cursor_x}'; }
# A frame's four corners and its sides.
frame() {
  t=$1 l=$2 b=$3 r=$4 corners=$5 side=$6
  [ "$(cells_from "$t" "$l" "$l")$(cells_from "$t" "$r" "$r")$(cells_from "$b" "$l" "$l")$(cells_from "$b" "$r" "$r")" = "$corners" ] ||
    fail "the corners of the frame at $t,$l are not $corners"
  i=$((t + 1))
  while [ "$i" -lt "$b" ]; do
    [ "$(cells_from "$i" "$l" "$l")$(cells_from "$i" "$r" "$r")" = "$side$side" ] || fail "row $i of the frame at $t,$l is open"
    i=$((i + 1))
  done
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "cd '$home/c/QVT' && env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"; sleep 30"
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
[ "$(cells_from 18 4 63)" = "Print the current label or the marked labels?          (C/M)" ] ||
  fail "question: \"$(cells_from 18 4 63)\""
[ "$(cursor)" = "17,64" ] || fail "the cursor is at $(cursor) (0-based), not on the answer at 18,65"
[ "$(cells_from 20 4 29)" = "Left margin      (0-99) 02" ] || fail "left margin: \"$(row 20)\""
[ "$(cells_from 20 40 66)" = "Copies            (1-99) 01" ] || fail "copies: \"$(row 20)\""
[ "$(cells_from 21 4 29)" = "Print style      (0-96) 00" ] || fail "print style: \"$(row 21)\""
[ "$(cells_from 21 40 65)" = "Labels across      (1-4) 1" ] || fail "labels across: \"$(row 21)\""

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
[ "$(cells_from 12 43 68)" = "Printing has stopped.     " ] || fail "pause text: \"$(row 12)\""
[ "$(cells_from 16 43 68)" = "Esc to cancel the run.    " ] || fail "pause text: \"$(row 16)\""
[ "$(cells_from 25 43 67)" = "Printer at LPT1 not ready" ] || fail "printer state: \"$(row 25)\""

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
[ "$(cells_from 22 2 35)" = "Print the current or marked labels" ] || fail "row 22: \"$(row 22)\""

keys r Enter
wait_for 3 "Main menu"
keys q Enter
n=0
until screen | grep -q "exit code 0"; do
  n=$((n + 1))
  [ "$n" -le 100 ] || { fail "QVT did not end with exit code 0"; break; }
  sleep 0.1
done

finish "print box"
