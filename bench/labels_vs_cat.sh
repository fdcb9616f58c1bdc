#!/bin/sh
# qvt-labels export of a label file of 300 labels to CSV, and its import of that CSV into a new
# label file, each the whole program from its start to its end, against `cat` copying the same
# CSV bytes on the same disk. The runs alternate, nine of each; the medians. Prints a ROW line
# for each for bench/all.sh.
#
#   bench/labels_vs_cat.sh [BUILD-DIRECTORY [DIRECTORY]]   (build-release, /dev/shm: a tmpfs)
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
labels=$build/labeltool/qvtlabels
[ -x "$labels" ] || { echo "no $labels: build it first" >&2; exit 1; }
work=$(mktemp -d "${2:-/dev/shm}/labels-vs-cat.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
runs=9

# A PC of its own with the shipped files, and 300 addresses as a spreadsheet saves them.
mkdir -p "$work/c/QVT" "$work/out"
for f in QVT.CFG QVT44.DIC QVT49.DIC; do cp "$build/data/$f" "$work/c/QVT/"; done
printf 'drive.C = %s\n' "$work/c" >"$work/machine.ini"
export QVT_HOME="$work" QVT_MACHINE="$work/machine.ini"
awk 'BEGIN { for (n = 1; n <= 300; n++)
  printf "Frau Anna Müller %d,Hauptstraße %d,%05d Köln,Germany\r\n", n, n, 50000 + n }' \
  >"$work/in.csv"
"$labels" import "$work/in.csv" C:\\QVT\\BENCH
"$labels" export C:\\QVT\\BENCH >"$work/export.csv"

now() { date +%s%N; }
# One timed run of the command, in milliseconds, its standard output to $1.
timed() {
  out=$1
  shift
  start=$(now)
  "$@" >"$out"
  echo "$start $(now)" | awk '{ printf "%.3f\n", ($2 - $1) / 1e6 }'
}
median() { sort -n "$1" | sed -n "$(((runs + 1) / 2))p"; }

for _ in $(seq "$runs"); do
  timed "$work/out/export.csv" "$labels" export C:\\QVT\\BENCH >>"$work/export.ms"
  timed "$work/out/copy.csv" cat "$work/export.csv" >>"$work/cat-export.ms"
  rm -f "$work/c/QVT/NEW.LBL" "$work/c/QVT/NEW.IDX"
  timed /dev/null "$labels" import "$work/in.csv" C:\\QVT\\NEW >>"$work/import.ms"
  timed "$work/c/QVT/COPY.CSV" cat "$work/in.csv" >>"$work/cat-import.ms"
done
# Both must have done their work, or the figures mean nothing.
cmp -s "$work/out/export.csv" "$work/export.csv" ||
  { echo "labels_vs_cat: the export differs from run to run" >&2; exit 1; }
[ "$("$labels" export C:\\QVT\\NEW)" = "$(cat "$work/export.csv")" ] ||
  { echo "labels_vs_cat: the imported file does not export as BENCH does" >&2; exit 1; }

row() {
  awk -v n="$1" -v o="$(median "$work/$2.ms")" -v p="$(median "$work/$3.ms")" \
    'BEGIN { printf "ROW\t%s\t%.3f ms\t%.3f ms\t%.3g\n", n, o, p, o / p }'
}
row "export of 300 labels" export cat-export
row "import of 300 labels" import cat-import
