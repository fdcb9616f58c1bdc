#!/bin/sh
# QVT's print run of 300 labels x 99 copies, four across, to LPT1 on a spool folder, against
# `cat` writing the same bytes into that folder (both in build/bench/print_run). Prints its
# ROW line for bench/all.sh (bench/side_by_side.sh).
#
#   bench/print_vs_cat.sh [BUILD-DIRECTORY [DIRECTORY]]   (build-release, /dev/shm: a tmpfs)
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
work=$(mktemp -d "${2:-/dev/shm}/print-vs-cat.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
. "$top/bench/side_by_side.sh"
BENCH_PRINT_DIR=$work side_by_side "print run of 300 labels x 99 copies, 4 across, to a spool on tmpfs, against cat" "$build/bench/print_run" PrintRun/real_time \
  Cat/real_time --benchmark_filter='^(PrintRun|Cat)/'
