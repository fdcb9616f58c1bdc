# What the shell tests of the installed suite share, sourced once $build is set: a scratch
# folder $work that goes at the end, with every PRQUEUE resident the test started there and
# the small disk a test may mount on $work/full; and fail, which counts a failed check.

work="$(mktemp -d)"
# The build's PRQUEUE residents that this test started: their environment names the scratch
# folder (a HOME or QVT_HOME inside it).
residents() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$build/prqueue/prqueue" ] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -q "=$work/" && echo "${p#/proc/}"
  done
  return 0
}
cleanup() {
  for pid in $(residents); do kill -9 "$pid" 2>/dev/null || true; done
  umount "$work/full" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
