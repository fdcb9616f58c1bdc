#!/bin/sh
# Every side-by-side bench once, and from that one run the README's table of their figures:
# the measure, ours, the peer's, ours over the peer's and the goal, headed by the date, the
# processors and the load the run had.
#
#   bench/all.sh [BUILD-DIRECTORY]    (default build-release; build with -DQVT_BENCH=ON first)
#   bench/all.sh --list               the table's rows, one a line, running nothing
#
# It builds nothing. Each bench prints a line on standard output for each of its figures,
#   ROW <tab> measure <tab> ours <tab> the peer's <tab> ours / the peer's (a number, or -)
# with ours and the peer's in their units, and its own table for a reader on standard error
# (kept in a log here). A row of the table is one bench's line, found by its measure. A bench
# that fails or lacks a row is named, with the end of its log; the table says "failed" there
# and the script ends non-zero.
set -u

top=$(cd "$(dirname "$0")/.." && pwd)

# The benches, by the name the rows give them; each is run once with the build directory.
bench_startup() { "$build/bench/startup_vs_ncurses"; }
bench_idle() { "$build/bench/idle_vs_ncurses"; }
bench_repaint() { "$build/bench/repaint_vs_ncurses"; }
bench_print() { sh "$top/bench/print_vs_cat.sh" "$build"; }
bench_import() { sh "$top/bench/import_vs_cat.sh" "$build"; }
bench_preview() { "$build/bench/preview_vs_cat"; }
bench_pack() { "$build/bench/pack"; }
bench_checker() { sh "$top/bench/checker_vs_sum.sh" "$build/checker/checker"; }
bench_glabels() { sh "$top/bench/print_vs_glabels.sh" "$build"; }
bench_sheet() { sh "$top/bench/sheet_vs_glabels.sh" "$build"; }
bench_labels() { sh "$top/bench/labels_vs_cat.sh" "$build"; }
bench_labels_print() { sh "$top/bench/labels_print_vs_screen.sh" "$build"; }

# The table, row by row: bench, the measure its ROW line starts with, the measure as the table
# gives it, the goal. Tab-separated.
rows() {
  cat <<'EOF'
startup	exec to first full frame	exec to QVT's first full frame, against an ncurses program drawing the same screen	<= 1.0x
startup	resident memory at the main menu	resident memory at the main menu, against the same ncurses program	<= 1.5x
idle	wake-ups per second	wake-ups idle at the main menu for 30 s (QVT's: the printer state's look), against ncurses	about 1/s
idle	processor time	processor time idle at the main menu for 30 s, against ncurses	0 ticks
repaint	whole repaint	bytes of a whole repaint (the first frame, SIGWINCH, a resume), against ncurses	<= 0.8x
repaint	all edits	bytes of all edits of a walk through the main menu, against ncurses	<= 1.0x
print	print run	print run of 300 labels x 99 copies, 4 across, to a spool folder on tmpfs, against `cat` writing the same bytes there	<= 3x
import	import	Import of a 1 MB UTF-8 text file, against `cat`	<= 3x
preview	png of	qvtpreview `--png` of a job, against `pdftoppm -r 150 -png` of the preview's own PDF of it	<= 0.1x
preview	peak memory of	qvtpreview's peak memory, a 10 MB job against a 1 MB job	<= 2x
pack	pack of a 1 MB label file	pack of a 1 MB label file, key to "Done", against `cp FILE X && sync`	<= 1.2x
pack	pack of a 100 MB label file	pack of a 100 MB label file (the old data is freed after "Done"), against `cp FILE X && sync`	<= 0.5x
checker	throughput	CHECKER over 1 GiB in the page cache, throughput against BSD `sum`	>= 0.6x
glabels	print run	print run of 300 labels x 99 copies, 4 across, against `glabels-3-batch` merging them from CSV into a PDF	<= 0.01x
sheet	300 addresses	300 addresses onto Avery L7160 (print run, then `qvtpreview --no-outlines --sheet` to PDF), against `glabels-3-batch` merging them from CSV, every address in its cell in both	<= 0.1x
sheet	30 addresses	30 addresses onto Avery L7160, the same way	<= 0.1x
sheet	from 30 to 300 addresses	time for 300 addresses over time for 30, QVT's against `glabels-3-batch`'s	QVT's <= 10x
labels	export of 300 labels	`qvt-labels export` of a 300-label file to CSV, the whole program, against `cat` of the same CSV	<= 5x
labels	import of 300 labels	`qvt-labels import` of that CSV into a new label file, the whole program, against `cat` of the CSV	<= 5x
labels_print	qvt-labels print of 300 labels x 99 copies	`qvt-labels print --marked` of 300 labels x 99 copies, 4 across (its routine in-process, to the spool file closed), against the record screen's run of the same, both sending the same bytes	<= 1.0x
EOF
}

if [ "${1:-}" = --list ]; then
  rows | cut -f3
  exit 0
fi
build=$(cd "${1:-$top/build-release}" 2>/dev/null && pwd) ||
  { echo "bench/all.sh: no build directory ${1:-$top/build-release}" >&2; exit 1; }
[ -x "$build/bench/startup_vs_ncurses" ] ||
  { echo "bench/all.sh: $build holds no benches: build with -DQVT_BENCH=ON first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
load=$(cut -d' ' -f1 /proc/loadavg)

# Runs the bench once, the first time a row asks for it: its ROW lines in $work/NAME.out, its
# log in $work/NAME.log, its exit status in $work/NAME.rc.
run_bench() {
  [ -e "$work/$1.rc" ] && return
  echo "bench/all.sh: running $1" >&2
  "bench_$1" >"$work/$1.out" 2>"$work/$1.log" </dev/null
  echo $? >"$work/$1.rc"
}

# The table's row for one line of rows(): the bench's figures, or "failed".
row() {
  run_bench "$1"
  line=
  [ "$(cat "$work/$1.rc")" -eq 0 ] &&
    line=$(awk -F '\t' -v m="$2" '$1 == "ROW" && index($2, m) == 1 { print; exit }' "$work/$1.out")
  if [ -z "$line" ]; then
    if [ "$(cat "$work/$1.rc")" -eq 0 ]; then
      echo "bench/all.sh: bench $1 printed no row \"$2\"; the end of its output:" >&2
      tail -n 5 "$work/$1.out" | sed 's/^/    /' >&2
    else
      echo "bench/all.sh: bench $1 failed (exit $(cat "$work/$1.rc")); the end of its log:" >&2
      tail -n 5 "$work/$1.log" | sed 's/^/    /' >&2
    fi
    echo "$1" >>"$work/failures"
    printf '| %s | failed | | | %s |\n' "$3" "$4"
    return
  fi
  echo "$line" | awk -F '\t' -v m="$3" -v g="$4" '{
    ratio = $5 == "-" ? "-" : sprintf("%.3gx", $5)
    printf "| %s | %s | %s | %s | %s |\n", m, $3, $4, ratio, g
  }'
}

rows >"$work/rows"
{
  printf 'One run of `bench/all.sh` on %s: %s processors (%s), load average %s at the start.\n\n' \
    "$(date +%Y-%m-%d)" "$(nproc)" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" "$load"
  echo '| measure | ours | peer | ratio | goal |'
  echo '|---|---|---|---|---|'
  while IFS='	' read -r bench measure shown goal; do
    row "$bench" "$measure" "$shown" "$goal"
  done <"$work/rows"
} >"$work/table"
cat "$work/table"
if [ -e "$work/failures" ]; then
  echo "bench/all.sh: rows failed, of the benches: $(sort -u "$work/failures" | tr '\n' ' ')" >&2
  exit 1
fi
