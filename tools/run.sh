#!/bin/sh
# Builds the suite if needed, installs it into build/installed and starts QVT on the default
# emulated PC; options such as /LJ, /M and /V pass through: tools/run.sh /lj
#
# The PC lives in $QVT_HOME (default ~/.qvt if there, else ~/.local/share/qvt): drive C: is
# $QVT_HOME/c, its memory in $XDG_RUNTIME_DIR/qvt when that is set. The installed qvt itself
# gives the program directory C:\QVT the shipped files and links to the programs, as it does
# when the suite is installed from its package; files already there are kept.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
[ -f "$top/build/build.ninja" ] || cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" --quiet suite
cmake --install "$top/build" --prefix "$top/build/installed" >/dev/null
exec "$top/build/installed/bin/qvt" "$@"
