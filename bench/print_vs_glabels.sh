#!/bin/sh
# QVT's print run against glabels-3-batch, side by side: 300 labels of three lines, 99 copies
# each, four across. QVT prints them to LPT1 on a spool target (bench/print_run); glabels
# merges the same 300 lines from a CSV file into a PDF (bench/labels.glabels). Both outputs are
# checked to hold all 29700 labels; then the times, QVT's bytes per second and the ratio (a ROW
# line for bench/all.sh on standard output, the rest for a reader on standard error).
#
#   bench/print_vs_glabels.sh [BUILD-DIRECTORY]      (default build-release)
#
# Build with benchmarks first (tools/test.sh does). glabels and the PDF text tools are
# installed here on first use (tools/deps.sh bench); they are needed by nothing else.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
bench="$build/bench/print_run"
[ -x "$bench" ] || { echo "no $bench: build with -DQVT_BENCH=ON first" >&2; exit 1; }
"$top/tools/deps.sh" bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
labels=300
copies=99

# QVT: the benchmark checks its own output; its median run.
BENCH_PRINT_DIR="$work" "$bench" --benchmark_filter="^PrintRun" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/qvt.csv"
qvt_line=$(grep '_median"' "$work/qvt.csv")
if grep -q ',true,' "$work/qvt.csv"; then echo "QVT did not print every label" >&2; exit 1; fi
qvt_ms=$(echo "$qvt_line" | cut -d, -f3)
qvt_bps=$(echo "$qvt_line" | cut -d, -f6)

# glabels: the same lines as the benchmark's label file.
n=1
while [ "$n" -le "$labels" ]; do
  echo "Customer $n,$n High Street,Town $n"
  n=$((n + 1))
done >"$work/labels.csv"
cp "$top/bench/labels.glabels" "$work/"
start=$(date +%s.%N)
(cd "$work" && glabels-3-batch -c "$copies" -i labels.csv -o labels.pdf labels.glabels >/dev/null 2>&1)
end=$(date +%s.%N)
glabels_ms=$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) * 1000 }')
# Every record 99 times in the PDF, or the comparison means nothing.
found=$(pdftotext "$work/labels.pdf" - | grep -o 'Customer [0-9]*' | sort | uniq -c |
  awk -v c="$copies" '$1 == c { n++ } END { print n + 0 }')
if [ "$found" -ne "$labels" ]; then
  echo "the PDF holds $found of the $labels records $copies times each" >&2
  exit 1
fi


pages=$(pdfinfo "$work/labels.pdf" | awk '/^Pages:/ { print $2 }')
awk -v l="$labels" -v c="$copies" -v q="$qvt_ms" -v bps="$qvt_bps" -v g="$glabels_ms" -v p="$pages" 'BEGIN {
  printf "labels:            %d x %d = %d, 4 across\n", l, c, l * c > "/dev/stderr"
  printf "QVT print run:     %9.1f ms  %6.1f MB/s to the spool\n", q, bps / 1e6 > "/dev/stderr"
  printf "glabels-3-batch:   %9.1f ms  (%d pages of PDF)\n", g, p > "/dev/stderr"
  printf "QVT is %.0f times faster (the aim: at least 100)\n", g / q > "/dev/stderr"
  printf "ROW\tprint run\t%.1f ms\t%.0f ms\t%.3g\n", q, g, q / g
}'
