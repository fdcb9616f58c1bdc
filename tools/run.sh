#!/bin/sh
# Builds the suite if needed, prepares the default emulated PC and starts QVT on it; options
# such as /LJ, /M and /V pass through: tools/run.sh /lj
#
# The PC lives in $QVT_HOME (default ~/.qvt): drive C: is $QVT_HOME/c, the program directory
# C:\QVT holds the shipped files and links to the programs. Files already there are kept.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
[ -f "$top/build/build.ninja" ] || cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$top/build" --quiet qvt prqueue checker helpgen qvtdata

home="${QVT_HOME:-$HOME/.qvt}"
dir="$home/c/QVT"
mkdir -p "$dir" "$home/printed" "$home/run"
for name in QVT.CFG QVT44.DIC QVT49.DIC QVT44.HLP ADDRESS.LBL ADDRESS.IDX CLUB.LBL CLUB.IDX OLDLIST.LBL OLDLIST.IDX; do
  [ -e "$dir/$name" ] || cp "$top/build/data/$name" "$dir/"
done
ln -sfn "$top/build/qvt/qvt" "$dir/QVT.EXE"
ln -sfn "$top/build/prqueue/prqueue" "$dir/PRQUEUE.COM"
ln -sfn "$top/build/checker/checker" "$dir/CHECKER.EXE"
ln -sfn "$top/build/helpgen/helpgen" "$dir/HELPGEN.EXE"
cd "$dir"
exec "$top/build/qvt/qvt" "$@"
