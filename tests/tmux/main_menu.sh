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

session=qvt
. "$(dirname "$0")/lib.sh"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }
captures="${CAPTURE_DIR:-$home/captures}"
mkdir -p "$captures"
for file in QVT.CFG QVT44.DIC QVT49.DIC; do cp "$build/data/$file" "$home/c/QVT/"; done

coloured() { tmux_ capture-pane -e -p -t qvt; }

save() {
  screen >"$captures/$1.txt"
  coloured >"$captures/$1.ansi"
}

# The cells of a row, one character (UTF-8 sequence) a line; tmux leaves off trailing blanks.
cells() {
  row "$1" | LC_ALL=C awk '{
    cur = ""
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c >= "\200" && c < "\300") { cur = cur c; continue }
      if (cur != "") print cur
      cur = c
    }
    if (cur != "") print cur
  }'
}
# The characters of a row from column a to column b (1-based).
cut_row() { cells "$1" | sed -n "$2,$3p" | tr -d '\n'; }

# The colours of every cell of a row: one "foreground/background" word per column, from the
# SGR escapes of the coloured capture ("-" is the terminal's default colour). A colour set on
# one row holds on the rows after it, so the capture is read from its top.
cell_colours() {
  coloured | LC_ALL=C awk -v wanted="$1" '
    BEGIN { fg = "-"; bg = "-"; esc = sprintf("%c", 27) }
    {
      line = $0; out = ""
      while (length(line) > 0) {
        c = substr(line, 1, 1)
        if (c == esc && substr(line, 2, 1) == "[") {
          end = index(line, "m"); codes = substr(line, 3, end - 3); line = substr(line, end + 1)
          n = split(codes, part, ";")
          if (n == 0) { fg = "-"; bg = "-" }
          for (i = 1; i <= n; i++) {
            v = part[i] + 0
            if (part[i] == "" || v == 0) { fg = "-"; bg = "-" }
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
            else if (v == 39) fg = "-"
            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
            else if (v == 49) bg = "-"
          }
          continue
        }
        line = substr(line, 2)
        # A UTF-8 continuation byte belongs to the cell before it.
        if (c >= "\200" && c < "\300") continue
        out = out " " fg "/" bg
      }
      if (NR == wanted) print substr(out, 2)
    }'
}

# --- the checks --------------------------------------------------------------------------

blank_rows() {
  for r in "$@"; do
    [ -z "$(row "$r" | tr -d ' ')" ] || fail "row $r should be blank: \"$(row "$r")\""
  done
}

# A double-line frame from (top, left) to (bottom, right) with nothing on its sides.
frame_closed() {
  top_=$1 left=$2 bottom=$3 right=$4
  [ "$(cut_row "$top_" "$left" "$left")" = "╔" ] || fail "no ╔ at $top_,$left"
  [ "$(cut_row "$top_" "$right" "$right")" = "╗" ] || fail "no ╗ at $top_,$right"
  [ "$(cut_row "$bottom" "$left" "$left")" = "╚" ] || fail "no ╚ at $bottom,$left"
  [ "$(cut_row "$bottom" "$right" "$right")" = "╝" ] || fail "no ╝ at $bottom,$right"
  r=$((top_ + 1))
  while [ "$r" -lt "$bottom" ]; do
    [ "$(cut_row "$r" "$left" "$left")$(cut_row "$r" "$right" "$right")" = "║║" ] ||
      fail "row $r of the frame is open: \"$(row "$r")\""
    r=$((r + 1))
  done
  for r in "$top_" "$bottom"; do
    [ -z "$(cut_row "$r" $((left + 1)) $((right - 1)) | sed 's/[═╡╞ A-Za-z0-9]//g')" ] ||
      fail "stray characters in the frame line $r: \"$(row "$r")\""
  done
  r=$top_
  while [ "$r" -le "$bottom" ]; do
    [ -z "$(cut_row "$r" 1 $((left - 1)) | tr -d ' ')" ] || fail "stray characters left of row $r"
    [ -z "$(cut_row "$r" $((right + 1)) 80 | tr -d ' ')" ] || fail "stray characters right of row $r"
    r=$((r + 1))
  done
}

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

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt "env -i PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" PS1='$ ' sh"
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

if [ "$failures" -ne 0 ]; then
  [ -n "${CAPTURE_DIR:-}" ] || cp -r "$captures" "${TMPDIR:-/tmp}/qvt-menu-captures.$$"
  echo "$failures checks failed; captures in ${CAPTURE_DIR:-${TMPDIR:-/tmp}/qvt-menu-captures.$$}" >&2
  exit 1
fi
echo "main menu in tmux: all checks passed"
