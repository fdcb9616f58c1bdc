#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while: tools/fuzz.sh [SECONDS]
set -e
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQVT_SANITIZE=ON -DQVT_TESTS=OFF -DQVT_BENCH=OFF -DQVT_FUZZ=ON >/dev/null
ninja -C build-fuzz
# The targets' machines live in a temporary directory of this run's own, gone at its end.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
for target in build-fuzz/fuzz/fuzz_*; do
  echo "== $target"
  mkdir -p "build-fuzz/corpus/$(basename "$target")"
  TMPDIR=$scratch "$target" -max_total_time="$seconds" -max_len=512 \
    "build-fuzz/corpus/$(basename "$target")"
done
