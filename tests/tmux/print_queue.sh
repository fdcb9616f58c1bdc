#!/bin/sh
# QVT and the print queue in a real terminal: tmux runs QVT at 80 x 25 on a fresh machine whose
# settings ask for the queue. Without PRQUEUE resident QVT says it prints directly; with it,
# the printer state on row 25 follows the queue's printer while PRQUEUE, run beside it, queues
# a file whose printer goes away and comes back; at the end PRQUEUE is removed and its resident
# process is gone. The machine's memory lies in the session's runtime folder (XDG_RUNTIME_DIR),
# where both programs find it. Ends non-zero on the first check that fails.
#
#   tests/tmux/print_queue.sh [build directory]     (default: build)
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
prqueue="$build/prqueue/prqueue"
for program in "$qvt" "$prqueue"; do
  [ -x "$program" ] || { echo "no binary at $program" >&2; exit 1; }
done
test_name=queue
session=q
wait_seconds=15
. "$top/tests/tmux/lib.sh"
dir="$home/c/QVT"

# The settings' 17th character: "1" uses the print queue.
sed '3s/^\(.\{17\}\)2/\11/' "$build/data/QVT.CFG" >"$dir/QVT.CFG"
ln -s "$prqueue" "$dir/PRQUEUE.COM"
printf 'lpt1 = device:%s/lp1\n' "$home" >"$home/machine.ini"
: >"$home/lp1"
printf 'queued\r\nlines\r\n' >"$dir/TWO.TXT"

runtime="$home/runtime"
mkdir -m 0700 "$runtime"

# PRQUEUE run beside QVT, in the program directory; its lines without their CR.
pq() { (cd "$dir" && QVT_HOME="$home" XDG_RUNTIME_DIR="$runtime" "$prqueue" "$@") | tr -d '\r'; }

start_qvt() {
  keys "clear; QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"" Enter
  wait_for 3 "Main menu"
}
quit_qvt() {
  keys q Enter
  wait_for 0 "exit code 0"
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s q "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" XDG_RUNTIME_DIR=\"$runtime\" PS1='$ ' sh"
tmux_ set-option -g status off
keys "cd '$dir'" Enter

# --- the queue asked for but not resident -------------------------------------------------
start_qvt
wait_for 25 "Printer ready"
# The message waits for the first key.
keys Right
wait_for 3 "The print queue is not loaded: printing directly"
keys Left
quit_qvt

# --- PRQUEUE resident: row 25 follows its printer ----------------------------------------
installed="$(pq)"
echo "$installed" | grep -q "^PRQUEUE  Background printing" || fail "no banner: $installed"
[ "$(residents | wc -l)" = 1 ] || fail "not one resident process: $(residents)"
[ -f "$(echo "$runtime"/qvt/*/memory)" ] && [ ! -e "$home/run" ] || fail "the memory is not in $runtime/qvt: $(find "$home" -name memory)"
start_qvt
wait_for 25 "Print queue ready"
row 3 | grep -qF "not loaded" && fail "the queue was not found: $(row 3)"

rm "$home/lp1"
[ "$(pq TWO.TXT)" = "File queued to PRQUEUE" ] || fail "TWO.TXT was not queued"
wait_for 25 "Printer at LPT1 not ready"
[ "$(pq /L)" = "$(printf 'Queue empty\nPrinter not ready')" ] || fail "list: $(pq /L)"
: >"$home/lp1"
wait_for 25 "Print queue ready"
cmp -s "$home/lp1" "$dir/TWO.TXT" || fail "the printer did not get TWO.TXT byte for byte"
quit_qvt

# --- removal -----------------------------------------------------------------------------
[ "$(pq /R)" = "PRQUEUE removed" ] || fail "not removed"
n=0
while [ -n "$(residents)" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
[ -z "$(residents)" ] || fail "the resident process is still there: $(residents)"

finish "print queue"
