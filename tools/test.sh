#!/bin/sh
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -e
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVT_SANITIZE=ON -DQVT_BENCH=OFF >/dev/null
ninja -C build-test
cd build-test && ctest --output-on-failure -j"$(nproc)" "$@"
