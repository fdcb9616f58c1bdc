#!/bin/sh
# The man pages: each is named after a program as installed, renders without a warning from
# man, and describes every option that its program's --help lists (a program not built here,
# such as a missing preview, is passed by).
# An option is described when the OPTIONS section has an entry whose tag names it, and whose
# text says what --help says: at least half the words of the option's --help line (words of
# four letters or more, beyond a few such as "with" that say nothing of their own) stand in
# the entry's text. The wording may differ; an entry taken out, left empty, or saying
# something else is caught.
#
#   tests/packaging/man_pages.sh SOURCE_DIRECTORY BUILD_DIRECTORY
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/programs.sh"
pages="$(cd "$1/packaging/man" && pwd)"
build="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for page in "$pages"/*.1; do
  name="$(basename "$page" .1)"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$name.1: $warnings"
  program=""
  for pair in $programs; do [ "${pair%%:*}" = "$name" ] && program="$build/${pair#*:}"; done
  [ -n "$program" ] || { fail "$name.1: the suite installs no program $name"; continue; }
  [ -x "$program" ] || continue
  awk -f "$here/man_options.awk" "$page" >"$work/entries"
  "$program" --help | awk -f "$here/help_options.awk" >"$work/options"
  awk -F '\t' -v page="$name.1" '
    # The words of a text that carry its meaning, each once, into list; their count.
    function words(text, list,   n, part, i, count, seen) {
      n = split(tolower(text), part, /[^a-z0-9]+/)
      count = 0
      for (i = 1; i <= n; i++)
        if (length(part[i]) >= 4 && part[i] !~ /^(with|that|this|when|from|into|than|then)$/ &&
            !(part[i] in seen)) {
          seen[part[i]] = 1
          list[++count] = part[i]
        }
      return count
    }
    FILENAME == ARGV[1] { tag[++entries] = $1; text[entries] = $2; next }
    {
      found = 0
      for (e = 1; e <= entries && !found; e++) {
        n = split(tag[e], token, /[ ,]+/)
        for (i = 1; i <= n; i++) if (token[i] == $1) found = e
      }
      if (!found) { print page " has no entry for " $1 " in OPTIONS"; next }
      split("", said)
      for (i = words(text[found], list); i > 0; i--) said[list[i]] = 1
      wanted = words($2, list); missing = ""
      for (i = 1; i <= wanted; i++) if (!(list[i] in said)) missing = missing " " list[i]
      if (2 * split(missing, none, " ") > wanted)
        print page ": the entry for " $1 " does not say what --help says (\"" $2 "\"; it lacks" missing ")"
    }' "$work/entries" "$work/options" >"$work/faults"
  while IFS= read -r fault; do fail "$fault"; done <"$work/faults"
done
[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "the man pages: all checks passed"
