#!/bin/sh
# Closing the terminal while QVT runs: tmux runs QVT at 80 x 25 on a fresh machine, a label
# file is created and opened, a record is added and saved, and the window is killed (the
# program gets SIGHUP). The saved record must be in the index as well as in the data file.
# Ends non-zero on the first check that fails.
#
#   tests/tmux/hangup.sh [build directory]     (default: build)
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
test_name=hangup
. "$top/tests/tmux/lib.sh"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }

# Waits until the screen has stayed the same for a moment: the program took the keys.
settle() {
  n=0
  before=$(screen)
  while sleep 0.3; now=$(screen); [ "$now" != "$before" ]; do
    before=$now
    n=$((n + 1))
    [ "$n" -le 30 ] || break
  done
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" QVT_HOME=\"$home\" '$qvt'"
tmux_ set-option -g status off
wait_for 0 "Main menu"
# Create SHOP, open it, and save a new record under the key SMITH.
for step in "n Enter" "SHOP Enter" "y Enter" "o Enter" "SHOP C-j" "n Enter" "l Enter" "a Enter" \
  "Smith Space & Space Co Enter Leeds Escape" "s Enter" "SMITH Enter" "y Enter"; do
  # shellcheck disable=SC2086
  keys $step
  settle
done
grep -q "Smith & Co" "$home/c/QVT/SHOP.LBL" || { fail "the record was not saved"; screen >&2; exit 1; }
# This window's QVT, not one of the other tests beside it: the pane's process or its child.
pane=$(tmux_ display-message -p -t qvt '#{pane_pid}')
pid=$(pgrep -P "$pane" -x qvt || echo "$pane")
tmux_ kill-session -t qvt
# The program ends once it has written what it holds.
n=0
while kill -0 "$pid" 2>/dev/null; do
  n=$((n + 1)); [ "$n" -le 100 ] || { fail "QVT did not end after the hangup"; exit 1; }
  sleep 0.1
done
grep -q '"SMITH"' "$home/c/QVT/SHOP.IDX" ||
  fail "the index lacks the record saved before the hangup: $(cat "$home/c/QVT/SHOP.IDX")"
finish "hangup"
