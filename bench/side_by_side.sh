# Sourced by the *_vs_cat.sh scripts: runs a Google Benchmark program that holds both the
# suite's routine and its peer, their runs interleaved so that both meet the same load, and
# prints one ROW line for bench/all.sh: ROW, the measure, both medians and ours over the peer's,
# separated by tabs.
#
#   side_by_side MEASURE PROGRAM OURS PEER [BENCHMARK-FLAG...]
#
# OURS and PEER are the benchmarks' names as the program reports them, without "_median".
side_by_side() {
  name=$1 program=$2 ours=$3 peer=$4
  shift 4
  [ -x "$program" ] || { echo "no $program: build with -DQVT_BENCH=ON first" >&2; exit 1; }
  csv=$("$program" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_time_unit=ms --benchmark_format=csv \
    "$@" 2>/dev/null)
  median() { echo "$csv" | grep "^\"$1_median\"," | cut -d, -f3; }
  ours_ms=$(median "$ours") peer_ms=$(median "$peer")
  if [ -z "$ours_ms" ] || [ -z "$peer_ms" ]; then
    echo "$name: $program did not report both $ours and $peer (a check failed?)" >&2
    exit 1
  fi
  awk -v n="$name" -v o="$ours_ms" -v p="$peer_ms" \
    'BEGIN { printf "ROW\t%s\t%.3f ms\t%.3f ms\t%.3g\n", n, o, p, o / p }'
}
