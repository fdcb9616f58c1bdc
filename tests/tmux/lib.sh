# What the tmux tests share, sourced after `set -eu` with the build directory as $1: a fresh
# machine in a temporary home that goes at the end, a tmux server of the test's own whose
# socket lies in that home, the screen of the session $session read back, failed checks
# counted.
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
home="$(mktemp -d)"
server="qvt-$(basename "$0" .sh)-$$"

tmux_() { TMUX_TMPDIR="$home" tmux -L "$server" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/c/QVT"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

keys() { tmux_ send-keys -t "$session" "$@"; }
screen() { tmux_ capture-pane -p -t "$session"; }
# Row n (1-25) of the screen.
row() { screen | sed -n "$1p"; }

# Waits up to ten seconds for a text on row n (0: anywhere on the screen).
wait_for() {
  n=0
  while ! if [ "$1" = 0 ]; then screen; else row "$1"; fi | grep -qF -- "$2"; do
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then
      fail "row $1 never showed \"$2\""
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}
