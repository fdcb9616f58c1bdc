#!/bin/sh
# Builds the suite if needed, prepares the default emulated PC in $QVT_HOME (~/.qvt) and runs
# one of its programs there: tools/run.sh checker NAME
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
[ -f "$top/build/build.ninja" ] || cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" --quiet checker
home="${QVT_HOME:-$HOME/.qvt}"
mkdir -p "$home/c/QVT" "$home/printed" "$home/run"
program="${1:-checker}"
[ $# -gt 0 ] && shift
case "$program" in
  checker) exec "$top/build/checker/checker" "$@" ;;
  *) echo "tools/run.sh: no program called $program" >&2; exit 2 ;;
esac
