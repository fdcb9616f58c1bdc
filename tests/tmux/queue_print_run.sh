#!/bin/sh
# The whole road of a print job through the queue, in a real terminal: PRQUEUE is installed,
# QVT runs at 80 x 25 with the queue asked for in its settings and prints the marked labels of
# the sample file. The spool file QVTPRINT.000 is handed to PRQUEUE, which prints it in the
# background to LPT1's device byte for byte; with the device gone row 25 says the queue's
# printer is not ready, QVT refuses the next run, and PRQUEUE lists what waits; once the device
# is back everything is printed.
# At the end PRQUEUE is removed and its resident process is gone. Ends non-zero when a check
# failed.
#
#   tests/tmux/queue_print_run.sh [build directory]     (default: build)
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
prqueue="$build/prqueue/prqueue"
for program in "$qvt" "$prqueue"; do
  [ -x "$program" ] || { echo "no binary at $program" >&2; exit 1; }
done
test_name=queue-run
session=q
wait_seconds=15
. "$top/tests/tmux/lib.sh"
dir="$home/c/QVT"

for file in ADDRESS.LBL ADDRESS.IDX; do cp "$build/data/$file" "$dir/"; done
# The settings' 17th character: "1" uses the print queue.
sed '3s/^\(.\{17\}\)2/\11/' "$build/data/QVT.CFG" >"$dir/QVT.CFG"
ln -s "$prqueue" "$dir/PRQUEUE.COM"
printf 'lpt1 = device:%s/lp1\n' "$home" >"$home/machine.ini"
: >"$home/lp1"

# Waits up to fifteen seconds for the printer's device to hold exactly the files named.
printed() {
  cat "$@" >"$home/expected"
  n=0
  while ! cmp -s "$home/lp1" "$home/expected"; do
    n=$((n + 1))
    if [ "$n" -gt 150 ]; then
      fail "the printer did not get $* byte for byte"
      return 1
    fi
    sleep 0.1
  done
}

# PRQUEUE run beside QVT, in the program directory; its lines without their CR.
pq() { (cd "$dir" && QVT_HOME="$home" "$prqueue" "$@") | tr -d '\r'; }

# The Print button of the record screen, the marked labels, the run's values as they stand.
ask_for_marked() {
  keys p Enter
  wait_for 0 "(C/M)"
  keys m Enter
  for value in 1 2 3 4; do keys Enter; done
}
print_marked() {
  ask_for_marked
  wait_for 22 "(queued as $1)"
}

installed="$(pq)"
echo "$installed" | grep -q "^PRQUEUE  Background printing" || fail "no banner: $installed"

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s q "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" PS1='$ ' sh"
tmux_ set-option -g status off
keys "cd '$dir' && clear && QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"" Enter
wait_for 3 "Main menu"
wait_for 25 "Print queue ready"
keys l Enter
wait_for 25 "ADDRESS"

print_marked QVTPRINT.000
[ -s "$dir/QVTPRINT.000" ] || fail "no spool file QVTPRINT.000"
printed "$dir/QVTPRINT.000"

rm "$home/lp1"
print_marked QVTPRINT.001
wait_for 25 "Printer at LPT1 not ready"
# Now the queue's printer refuses the next run, as the port itself would.
ask_for_marked
wait_for 3 "The printer is not ready"
[ -e "$dir/QVTPRINT.002" ] && fail "a spool file for a run that was refused"
# A file queued beside QVT waits while QVTPRINT.001 cannot print.
[ "$(pq QVTPRINT.000)" = "$(printf 'File queued to PRQUEUE\nPrinter not ready')" ] ||
  fail "QVTPRINT.000 was not queued again"
list="$(pq /L)"
echo "$list" | grep -qE "^ [1-4]\. QVTPRINT\.000  \(LPT1\)$" || fail "QVTPRINT.000 is not listed: $list"
echo "$list" | grep -qx "Job(s) waiting" || fail "no waiting jobs: $list"
echo "$list" | grep -qx "Printer not ready" || fail "the printer is ready: $list"
: >"$home/lp1"
wait_for 25 "Print queue ready"
printed "$dir/QVTPRINT.001" "$dir/QVTPRINT.000"
for n in 0 1; do [ -e "$dir/QVTPRINT.00$n" ] || fail "QVTPRINT.00$n was deleted"; done

keys r Enter
wait_for 3 "Main menu"
keys q Enter
wait_for 0 "exit code 0"

[ "$(pq /R)" = "PRQUEUE removed" ] || fail "not removed"
n=0
while [ -n "$(residents)" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
[ -z "$(residents)" ] || fail "the resident process is still there: $(residents)"

finish "print run through the queue"
