#!/bin/sh
# Makes the README's screenshots from QVT's real screens: QVT runs on a scratch emulated PC
# (build/screenshots, made by tools/run.sh, so the sample file ADDRESS is open) in tmux at
# 80 x 25; each screen is captured with its colours and drawn by build/data/screenshot into
# docs/main-menu.png, docs/record-screen.png and docs/setup-screen.png.
#
#   tools/screenshots.sh
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build"
"$top/tools/deps.sh"
# Configured again so that a build made before cairo was installed gains the renderer.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" --quiet screenshot qvt prqueue checker helpgen qvtdata

home="$build/screenshots"
rm -rf "$home"
mkdir -p "$home/captures" "$top/docs"
# The tmux server's socket lies in the scratch PC's folder.
tmux_() { TMUX_TMPDIR="$home" tmux -L screenshots "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

screen() { tmux_ capture-pane -p -t qvt; }
# Waits up to ten seconds for a text on the screen, then until the screen holds still.
wait_for() {
  n=0
  until screen | grep -qF -- "$1"; do
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then
      echo "screenshots: QVT never showed \"$1\"" >&2
      screen >&2
      exit 1
    fi
    sleep 0.1
  done
  last=""
  while [ "$(screen)" != "$last" ]; do
    last="$(screen)"
    sleep 0.3
  done
}
# Captures the screen with its colours, the blanks at the rows' ends included, and draws it
# into docs/NAME.png with the cursor where the terminal shows it.
shoot() {
  capture="$home/captures/$1.ansi"
  tmux_ capture-pane -e -p -N -t qvt >"$capture"
  cursor="$(tmux_ display-message -p -t qvt '#{?cursor_flag,#{cursor_x}#,#{cursor_y},}')"
  "$build/data/screenshot" "$capture" "$top/docs/$1.png" $cursor
  echo "docs/$1.png"
}

# tmux's own terminal type does not erase in the colours set, so QVT writes every cell in its
# colours and the capture holds the whole screen (tmux leaves erased cells out of it).
tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "TERM=tmux-256color QVT_HOME='$home' '$top/tools/run.sh'"
tmux_ set-option -g status off

wait_for "Choose with"
shoot main-menu

tmux_ send-keys -t qvt l Enter
wait_for "Label records"
shoot record-screen

tmux_ send-keys -t qvt r Enter
wait_for "Choose with"
tmux_ send-keys -t qvt s Enter
wait_for "Label format and program options"
shoot setup-screen

# The print preview's picture is made here once qvtpreview is part of the suite: a print run
# of ADDRESS on this PC's printer, drawn by qvtpreview --png into docs/.
