#!/bin/sh
# Address labels onto a sheet on sale, Avery L7160 (A4, 3 x 7 labels of 63.5 x 38.1 mm), side
# by side with glabels-3-batch, at 30 and at 300 addresses of three lines. QVT prints the marked
# labels to LPT1 on a spool target (bench/print_run, one copy each, one across) and the port's
# drawing turns the job into a PDF on the sheet (qvtpreview --no-outlines --sheet, what a
# queue with lpt1.render = pdf and lpt1.sheet runs); glabels merges the same addresses from a
# CSV file onto the same sheet (bench/l7160.glabels). Both PDFs are checked to hold every
# address's first line inside its own cell; then the times (median of five runs, the two
# programs taking turns), the ratio, and how each grows from 30 to 300 labels: ROW lines for
# bench/all.sh on standard output, the table for a reader on standard error.
#
#   bench/sheet_vs_glabels.sh [BUILD-DIRECTORY]      (default build-release)
#
# SHEET="" draws QVT's job on the preview's own paper instead, for a preview without --sheet
# (the cell check is then left out). Build with benchmarks first (tools/test.sh does); glabels
# is installed here on first use (tools/deps.sh bench).
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
bench="$build/bench/print_run"
preview="$build/preview/qvtpreview"
[ -x "$bench" ] || { echo "no $bench: build with -DQVT_BENCH=ON first" >&2; exit 1; }
"$top/tools/deps.sh" bench
sheet=${SHEET-Avery L7160}
if [ -n "$sheet" ] && ! "$preview" --no-outlines --sheet "$sheet" --pdf /dev/null /dev/null 2>/dev/null; then
  echo "qvtpreview cannot draw onto the sheet \"$sheet\": run with SHEET= to draw without" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
runs=5

# Milliseconds since some fixed moment.
now() { date +%s%N | awk '{ printf "%.3f\n", $1 / 1e6 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# How many of the labels 1 .. n have their first line, "Customer N", inside their own cell of
# L7160 (the N-th, row by row, 21 a sheet), read from pdftotext's boxes; each counted once.
in_cells() {
  pdftotext -bbox-layout "$1" - | awk -v n="$2" '
    /<page / { page++ }
    /<line / { for (i = 1; i <= NF; i++) if (split($i, kv, "\"") >= 2) box[kv[1]] = kv[2]; text = "" }
    /<word / { w = $0; sub(/.*">/, "", w); sub(/<\/word>.*/, "", w); text = text (text == "" ? "" : " ") w }
    /<\/line>/ {
      if (text !~ /^Customer [0-9]+$/) next
      k = substr(text, 10) - 1
      if (k >= n || page != int(k / 21) + 1) next
      c = k % 21; left = 21.2 + (c % 3) * 187.2; top = 43.9 + int(c / 3) * 108
      if (box["xMin="] >= left && box["xMax="] <= left + 181.4 &&
          box["yMin="] >= top && box["yMax="] <= top + 108 && !seen[k]++) found++
    }
    END { print found + 0 }'
}

cp "$top/bench/l7160.glabels" "$work/"
for labels in 30 300; do
  # QVT's print run: the benchmark checks its own output and keeps the job's bytes.
  BENCH_PRINT_DIR="$work" BENCH_PRINT_LABELS=$labels BENCH_PRINT_COPIES=1 BENCH_PRINT_ACROSS=1 \
    BENCH_PRINT_KEEP="$work/job$labels.prn" "$bench" --benchmark_filter="^PrintRun" --benchmark_repetitions=$runs \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/qvt.csv"
  if grep -q ',true,' "$work/qvt.csv"; then echo "QVT did not print every label" >&2; exit 1; fi
  print_ms=$(grep '_median"' "$work/qvt.csv" | cut -d, -f3)

  n=1
  while [ "$n" -le "$labels" ]; do
    echo "Customer $n,$n High Street,Town $n"
    n=$((n + 1))
  done >"$work/labels.csv"

  : >"$work/draw.ms"
  : >"$work/glabels.ms"
  run=0
  while [ "$run" -lt "$runs" ]; do
    start=$(now)
    if [ -n "$sheet" ]; then
      "$preview" --no-outlines --sheet "$sheet" --pdf "$work/qvt.pdf" "$work/job$labels.prn"
    else
      "$preview" --pdf "$work/qvt.pdf" "$work/job$labels.prn"
    fi
    middle=$(now)
    (cd "$work" && glabels-3-batch -i labels.csv -o glabels.pdf l7160.glabels >/dev/null 2>&1)
    end=$(now)
    echo "$start $middle $end" | awk '{ print $2 - $1 }' >>"$work/draw.ms"
    echo "$start $middle $end" | awk '{ print $3 - $2 }' >>"$work/glabels.ms"
    run=$((run + 1))
  done

  glabels_found=$(in_cells "$work/glabels.pdf" "$labels")
  [ "$glabels_found" -eq "$labels" ] ||
    { echo "glabels' PDF holds $glabels_found of $labels addresses in their cells" >&2; exit 1; }
  if [ -n "$sheet" ]; then
    qvt_found=$(in_cells "$work/qvt.pdf" "$labels")
  else  # anywhere on the page
    qvt_found=$(pdftotext "$work/qvt.pdf" - | grep -o 'Customer [0-9]*' | sort -u | wc -l)
  fi
  [ "$qvt_found" -eq "$labels" ] ||
    { echo "QVT's PDF holds $qvt_found of the $labels addresses where they belong" >&2; exit 1; }
  echo "$labels $print_ms $(median <"$work/draw.ms") $(median <"$work/glabels.ms")" \
    "$(pdfinfo "$work/qvt.pdf" | awk '/^Pages:/ { print $2 }')" \
    "$(pdfinfo "$work/glabels.pdf" | awk '/^Pages:/ { print $2 }')" >>"$work/figures"
done

awk -v sheet="${sheet:-the preview's own paper}" 'BEGIN {
  err = "/dev/stderr"
  printf "onto %s, medians of '"$runs"' runs, in ms\n", sheet > err
  printf "%7s %10s %10s %10s %16s %7s\n", "labels", "QVT print", "to PDF", "QVT", "glabels-3-batch", "ratio" > err
}
{
  qvt[NR] = $2 + $3; glabels[NR] = $4
  printf "%7d %10.2f %10.1f %10.1f %16.1f %7.1f   (%d and %d pages)\n", $1, $2, $3, qvt[NR], $4, $4 / qvt[NR], $5, $6 > err
  printf "ROW\t%d addresses\t%.1f ms\t%.0f ms\t%.3g\n", $1, qvt[NR], $4, qvt[NR] / $4
}
END {
  printf "from 30 to 300 labels: QVT takes %.2f times as long, glabels-3-batch %.2f (at most 10:\n",
    qvt[2] / qvt[1], glabels[2] / glabels[1] > err
  printf "no worse than linear); each label more costs QVT %.3f ms, glabels-3-batch %.3f ms\n",
    (qvt[2] - qvt[1]) / 270, (glabels[2] - glabels[1]) / 270 > err
  printf "ROW\tfrom 30 to 300 addresses\t%.2fx\t%.2fx\t-\n", qvt[2] / qvt[1], glabels[2] / glabels[1]
}' "$work/figures"
