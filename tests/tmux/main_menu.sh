#!/bin/sh
# QVT's main menu in a real terminal: tmux runs a shell at 80 x 25, the shell runs QVT on a
# fresh machine with the shipped files, and the screen is read back with its colours after
# the start, after moving the highlight, on the information screen and after quitting. Ends
# non-zero on the first check that fails.
#
#   tests/tmux/main_menu.sh [build directory]     (default: build)
#
# The captures stay in $CAPTURE_DIR when it is set (plain text and with colour escapes).
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }

test_name=menu
. "$top/tests/tmux/lib.sh"

# The nine captions of the main menu on row 22: each one's first letter in the hot colour on
# the normal background, the rest of it in the normal colour, and the highlighted one all in
# the highlight colour. Takes the column of the highlighted caption.
captions_ok() {
  highlighted=$1
  colours="$(cell_colours 22)"
  line="$(row 22)"
  hot="" normal="" light=""
  # A caption starts with a capital after a blank.
  for col in $(cells 22 | awk 'prev == " " && /^[A-Z]$/ { print NR } { prev = $0 }'); do
    first="$(echo "$colours" | awk -v c="$col" '{ print $c }')"
    rest="$(echo "$colours" | awk -v c=$((col + 1)) '{ print $c }')"
    if [ "$col" = "$highlighted" ]; then
      [ "$first" = "$rest" ] || fail "the highlighted caption at column $col has two colours"
      light=$first
      continue
    fi
    [ -z "$hot" ] && hot=$first && normal=$rest
    [ "$first" = "$hot" ] || fail "the letter at column $col is $first, not the hot $hot"
    [ "$rest" = "$normal" ] || fail "the caption at column $col is $rest, not $normal"
  done
  [ -n "$light" ] || fail "no caption highlighted at column $highlighted"
  [ "$hot" != "$normal" ] || fail "the hot letters look like the rest of the captions"
  [ "${hot#*/}" = "${normal#*/}" ] || fail "the hot letters have their own background"
  [ "$light" != "$normal" ] || fail "the highlight looks like a normal caption"
  for word in About Setup Labels Printer Open New Compact Import Quit; do
    echo "$line" | grep -qw "$word" || fail "caption $word is missing on row 22"
  done
}

main_screen_ok() {
  wait_for 3 "Main menu"
  frame_closed 20 3 23 79
  blank_rows 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 24
  [ "$(cut_row 25 1 16)" = " File: (no file)" ] || fail "status row: \"$(row 25)\""
  [ "$(cut_row 20 5 17)" = "╡ Main menu ╞" ] || fail "panel title: \"$(row 20)\""
}

# --- the run -----------------------------------------------------------------------------

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" PS1='$ ' sh"
tmux_ set-option -g status off
keys "cd '$home/c/QVT' && clear && echo 'before QVT' && stty -g >'$home/stty.before'" Enter
wait_for 1 "before QVT"
before="$(screen | sed -n 1p)"
keys "QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"; stty -g >'$home/stty.after'" Enter

main_screen_ok
captions_ok 5
save start

keys Right
sleep 0.3
captions_ok 13
save moved

keys Left Enter
wait_for 3 "About QVT"
frame_closed 6 2 13 79
[ "$(cut_row 8 6 20)" = "QVT keeps lists" ] || fail "information text: \"$(row 8)\""
[ "$(cut_row 6 36 44)" = "About QVT" ] || fail "information title: \"$(row 6)\""
blank_rows 14 15 16 17 18 19 20 21 22 23 24
keys x
wait_for 3 "That key or answer is not possible here"
save information
keys Escape
wait_for 3 "Tip: F1 gives help"
main_screen_ok
captions_ok 5

keys q Enter
wait_for 0 "exit code 0"
save quit
[ "$(row 1)" = "$before" ] || fail "the screen before QVT is gone: \"$(row 1)\""
screen | grep -qx "Thank you for using QVT." || fail "no farewell line on the restored terminal"
cmp -s "$home/stty.before" "$home/stty.after" || fail "the terminal modes differ after QVT"
[ "$(tmux_ display-message -p -t qvt '#{cursor_flag}')" = 1 ] || fail "the cursor stays hidden"
[ "$(tmux_ display-message -p -t qvt '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
if coloured | grep -q "$(printf '\033')\[[0-9;]*[34][0-9]m"; then
  fail "colours left on the restored terminal"
fi

finish "main menu"
