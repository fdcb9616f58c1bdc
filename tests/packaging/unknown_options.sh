#!/bin/sh
# A word that begins with "--" and is none of a program's options is refused before the PC
# starts: the one line "NAME: unknown option WORD (try --help)" (NAME as installed) on standard error, exit code 2,
# nothing on standard output, no memory made, no PRQUEUE left resident. Words with one dash or
# a slash still reach the DOS program.
#
#   tests/packaging/unknown_options.sh BUILD_DIRECTORY
set -eu
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/lib.sh"
home="$work/home"
runtime="$work/runtime"
unset QVT_HOME QVT_MACHINE XDG_DATA_HOME
mkdir -p "$work/user" && mkdir -m 0700 "$runtime"
# A new user's machine, its memory in a runtime folder: neither may get anything.
run() { HOME="$work/user" XDG_RUNTIME_DIR="$runtime" setsid "$@" </dev/null >"$work/out" 2>"$work/err"; }

# program | arguments (| between them)
while IFS='|' read -r name args; do
  [ -n "$name" ] || continue
  program="$build/$name/$name"
  [ "$name" = qvtpreview ] && program="$build/preview/qvtpreview"
  [ "$name" = labels ] && program="$build/labeltool/qvtlabels"
  # The refused word: the first that begins with "--" and is none of the program's options.
  word=""
  old_ifs=$IFS; IFS='^'
  # shellcheck disable=SC2086
  set -- $args
  IFS=$old_ifs
  for arg in "$@"; do
    case "$arg" in --help | --version | --text | --sheets | --media | --sheet | --paper | --csv) ;;
      --*) word="$arg"; break ;;
    esac
  done
  shown="$name $*"
  code=0; run "$program" "$@" || code=$?
  [ "$code" = 2 ] || fail "$shown: exit code $code"
  installed="qvt-$name"
  case "$name" in qvt) installed=qvt ;; qvtpreview) installed=qvt-preview ;; esac
  [ "$(cat "$work/err")" = "$installed: unknown option $word (try --help)" ] || fail "$shown: stderr \"$(cat "$work/err")\""
  [ ! -s "$work/out" ] || fail "$shown wrote to stdout: $(cat "$work/out")"
done <<'CASES'
qvt|--bogus
qvt|/LJ^--bogus
qvt|--versions
qvt|--
prqueue|--bogus
prqueue|/L^--bogus
prqueue|LABELS.TXT^--lpt2
helpgen|--bogus
checker|--bogus
checker|A.TXT^--bogus
qvtpreview|--bogus
qvtpreview|--text^--bogus
qvtpreview|--sheets^--bogus
qvtpreview|--media^--sheet^x^--bogus
labels|--bogus
labels|export^--bogus^ADDRESS
labels|export^--csv^ADDRESS^--vcards
labels|list^--json^ADDRESS
CASES
[ -z "$(find "$work/user" "$runtime" -mindepth 1)" ] || fail "a refused option left files: $(find "$work/user" "$runtime" -mindepth 1)"
[ -z "$(residents)" ] || fail "a refused option left PRQUEUE resident: $(residents)"

# One dash is no Linux option: CHECKER looks for the file of that name.
code=0; run "$build/checker/checker" -bogus || code=$?
[ "$code" = 1 ] && tr -d '\r' <"$work/out" | grep -qx "File not found" || fail "checker -bogus: exit code $code, $(cat "$work/out")"

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "unknown options: all checks passed"
