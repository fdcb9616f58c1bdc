#!/bin/sh
# Makes the README's screenshots from QVT's real screens: QVT runs on a scratch emulated PC
# (build/screenshots, made by tools/run.sh, so the sample file ADDRESS is open) in tmux at
# 80 x 25; each screen is captured with its colours and drawn by build/data/screenshot into
# docs/main-menu.png, docs/record-screen.png and docs/setup-screen.png; a print run of the
# marked labels is drawn by qvtpreview into docs/print-preview.png.
#
#   tools/screenshots.sh
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build"
"$top/tools/deps.sh"
# Configured again so that a build made before cairo was installed gains the renderer.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" --quiet screenshot suite

home="$build/screenshots"
rm -rf "$home"
mkdir -p "$home/captures" "$top/docs"
printf 'lpt1 = file:%s/printed.prn\n' "$home" >"$home/machine.ini"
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

# The set-up form ends without saving; the marked labels of ADDRESS are printed two across on
# this PC's printer, a file, and the job drawn by qvtpreview is the print preview's picture.
tmux_ send-keys -t qvt Escape
wait_for "in QVT.CFG?"
tmux_ send-keys -t qvt n Enter
wait_for "as well?"
tmux_ send-keys -t qvt n Enter
wait_for "Choose with"
tmux_ send-keys -t qvt l Enter
wait_for "Label records"
tmux_ send-keys -t qvt p Enter
wait_for "(C/M)"
# The answer, then margin, copies and style as they stand, and 2 across over the 1.
tmux_ send-keys -t qvt m Enter Enter Enter Enter 2 Enter
wait_for "Print the current or marked labels"
tmux_ send-keys -t qvt r Enter
wait_for "Choose with"
tmux_ send-keys -t qvt q Enter
n=0
until [ -s "$home/printed.prn" ] && ! tmux_ has-session -t qvt 2>/dev/null; do
  n=$((n + 1))
  [ "$n" -le 100 ] || { echo "screenshots: QVT printed nothing" >&2; exit 1; }
  sleep 0.1
done
"$build/preview/qvtpreview" --png "$home/captures/preview" "$home/printed.prn"
cp "$home/captures/preview-1.png" "$top/docs/print-preview.png"
echo "docs/print-preview.png"
