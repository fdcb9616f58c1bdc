#!/bin/sh
# CHECKER against the classic BSD 16-bit checksum of `sum` (also one byte at a time) over a
# 1 GiB file, each run several times in turn; prints the median throughputs and their ratio
# (a ROW line for bench/all.sh on standard output, the table for a reader on standard error).
#
#   bench/checker_vs_sum.sh CHECKER-BINARY [DIRECTORY]
#
# Build CHECKER in Release first. The file is made in DIRECTORY (default /tmp) and removed.
set -eu

checker=${1:?usage: $0 CHECKER-BINARY [DIRECTORY]}
dir=${2:-/tmp}
runs=5
bytes=1073741824

work=$(mktemp -d "$dir/checker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
head -c "$bytes" /dev/urandom >"$work/data.bin"
mkdir "$work/home"  # a machine of its own for CHECKER

# Median wall seconds of `runs` runs of the command.
median_seconds() {
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

cat "$work/data.bin" >/dev/null  # into the page cache, so both read from memory
export QVT_HOME="$work/home"
checker_s=$(median_seconds "$checker" "$work/data.bin")
sum_s=$(median_seconds sum "$work/data.bin")

mbps() { echo "$bytes / $1 / 1000000" | bc -l; }
{
  printf 'checker: %8.1f MB/s  (%.3f s)\n' "$(mbps "$checker_s")" "$checker_s"
  printf 'sum:     %8.1f MB/s  (%.3f s)\n' "$(mbps "$sum_s")" "$sum_s"
  printf 'checker / sum throughput: %.2f\n' "$(echo "$sum_s / $checker_s" | bc -l)"
} >&2
printf 'ROW\tthroughput\t%.0f MB/s\t%.0f MB/s\t%.3g\n' "$(mbps "$checker_s")" "$(mbps "$sum_s")" \
  "$(echo "$sum_s / $checker_s" | bc -l)"
