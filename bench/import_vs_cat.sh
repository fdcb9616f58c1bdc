#!/bin/sh
# QVT's import of a 1 MB UTF-8 text file of 300 labels, both new files on the disk, against
# `cat` reading the same file into /dev/null (both in build/bench/import_text). Prints its
# ROW line for bench/all.sh (bench/side_by_side.sh).
#
#   bench/import_vs_cat.sh [BUILD-DIRECTORY [DIRECTORY]]   (build-release, /dev/shm: a tmpfs)
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
work=$(mktemp -d "${2:-/dev/shm}/import-vs-cat.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
. "$top/bench/side_by_side.sh"
TMPDIR=$work side_by_side "import of 1 MB of UTF-8 text, against cat" "$build/bench/import_text" BM_Import BM_Cat
