#!/bin/sh
# qvt-labels print --marked --copies 99 --across 4 of 300 labels, its routine in the bench's
# process, against the record screen's print run of the same, both to LPT1 on a spool folder
# and both timed to the spool file closed (build/bench/print_run, which checks that both send
# the same bytes). Prints its ROW line for bench/all.sh (bench/side_by_side.sh).
#
#   bench/labels_print_vs_screen.sh [BUILD-DIRECTORY [DIRECTORY]]   (build-release, /dev/shm)
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
work=$(mktemp -d "${2:-/dev/shm}/labels-print.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
. "$top/bench/side_by_side.sh"
BENCH_PRINT_DIR=$work side_by_side "qvt-labels print of 300 labels x 99 copies" \
  "$build/bench/print_run" LabelsPrint/real_time PrintRun/real_time \
  --benchmark_filter='^(LabelsPrint|PrintRun)/'
