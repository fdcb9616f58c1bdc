#!/bin/sh
# Builds the suite twice, once for debugging with AddressSanitizer and
# UndefinedBehaviorSanitizer and once optimised as it ships (benchmarks included), and runs
# every test in both builds; then packages the optimised build for Debian and proves the
# package on a fresh Debian 12 root (packaging/test_deb.sh). Arguments go to ctest.
set -e
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVT_SANITIZE=ON -DQVT_BENCH=OFF >/dev/null
ninja -C build-test
(cd build-test && ctest --output-on-failure -j"$(nproc)" "$@")
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVT_BENCH=ON >/dev/null
ninja -C build-release
(cd build-release && ctest --output-on-failure -j"$(nproc)" "$@")
packaging/test_deb.sh build-release
