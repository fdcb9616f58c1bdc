#!/bin/sh
# QVT's set-up screen and printer status calibration in a real terminal: tmux runs QVT at
# 80 x 25 on a fresh machine with the shipped files and the sample label file ADDRESS, and the
# screen is read back on the set-up form, after a value it refuses, in the window of the save
# questions and through the steps of the calibration; the label file's first line is read
# back after the format was saved into it. Ends non-zero when a check failed.
#
#   tests/tmux/setup_screens.sh [build directory]     (default: build)
#
# The captures stay in $CAPTURE_DIR when it is set (plain text and with colour escapes).
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }

test_name=setup
. "$top/tests/tmux/lib.sh"
for file in ADDRESS.LBL ADDRESS.IDX; do cp "$build/data/$file" "$home/c/QVT/"; done

# Where the cursor is (row, column, 1-based) and whether it shows.
cursor() { tmux_ display-message -p -t qvt '#{e|+:#{cursor_y},1},#{e|+:#{cursor_x},1},#{cursor_flag}'; }
# The text from column a on, b characters long, of row n.
text_at() { cut_row "$1" "$2" $(($2 + $3 - 1)); }
# Row n shows the text from column a on.
expect_text() {
  length=$(printf %s "$3" | LC_ALL=C tr -d '\200-\277' | wc -c)
  shown="$(text_at "$1" "$2" "$length")"
  [ "$shown" = "$3" ] || fail "row $1, column $2: \"$shown\", not \"$3\""
}
# The colours of one cell.
colour_at() { cell_colours "$1" | awk -v c="$2" '{ print $c }'; }
# A frame of style 3 (double lines across, single lines down) from (top, left) to (bottom, right).
window_closed() {
  top_=$1 left=$2 bottom=$3 right=$4
  [ "$(text_at "$top_" "$left" 1)$(text_at "$top_" "$right" 1)" = "╒╕" ] || fail "window top: \"$(row "$top_")\""
  [ "$(text_at "$bottom" "$left" 1)$(text_at "$bottom" "$right" 1)" = "╘╛" ] || fail "window bottom: \"$(row "$bottom")\""
  r=$((top_ + 1))
  while [ "$r" -lt "$bottom" ]; do
    [ "$(text_at "$r" "$left" 1)$(text_at "$r" "$right" 1)" = "││" ] || fail "row $r of the window is open: \"$(row "$r")\""
    r=$((r + 1))
  done
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt "env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color HOME=\"$home\" PS1='$ ' sh"
tmux_ set-option -g status off
keys "cd '$home/c/QVT' && clear && QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"" Enter
wait_for 3 "Main menu"
expect_text 25 2 "File: C:\\QVT\\ADDRESS"

# --- the set-up form ---------------------------------------------------------------------
keys s Enter
wait_for 3 "Setup"
save setup
frame_closed 21 3 24 79
expect_text 21 22 "╡ Label format and program options ╞"
expect_text 22 5 "↑ ↓ and Enter move between the values; Esc ends the setup."
expect_text 23 5 "The format counts at once; the options after saving and a new start."
expect_text 5 2 "Label width, characters  (1-60)"
expect_text 5 35 "36"
expect_text 12 2 "Labels across             (1-4)"
expect_text 12 35 "1"
expect_text 5 43 "Colour scheme          (0-9)"
expect_text 5 74 "1"
expect_text 6 74 "N"
expect_text 8 43 "Printer time-out     (1-255)"
expect_text 8 74 "020"
expect_text 9 74 "ENG"
blank_rows 4 13 14 15 16 17 18 19 20
[ "$(cursor)" = "5,35,1" ] || fail "the cursor is not in the width field: $(cursor)"
[ "$(colour_at 5 35)" != "$(colour_at 5 2)" ] || fail "the width field looks like its label"
[ "$(colour_at 5 35)" = "$(colour_at 9 74)" ] || fail "the fields have different colours"

# A width of 0 is refused, and Esc does not leave the field.
keys 0 0 Escape
wait_for 3 "This value is not allowed here"
save refused
[ "$(cursor)" = "5,35,1" ] || fail "the cursor left the refused field: $(cursor)"

# Down the fields to the language and back up to the width.
keys 4 0 Enter
sleep 0.3
[ "$(cursor)" = "6,35,1" ] || fail "Enter did not go to the lines field: $(cursor)"
keys Up Up
sleep 0.3
[ "$(cursor)" = "9,74,1" ] || fail "Up from the width field did not go to the language: $(cursor)"
keys Down

# --- the save questions ------------------------------------------------------------------
keys Escape
wait_for 5 "All values are valid."
window_closed 4 47 19 76
expect_text 7 49 "Save them as the defaults"
expect_text 8 49 "in QVT.CFG?        (Y/N)"
expect_text 8 73 "Y"
[ "$(colour_at 6 60)" != "$(colour_at 6 2)" ] || fail "the window has the colours of the screen"
# The window covers what it stands on, and leaves the rest.
expect_text 5 2 "Label width, characters"
expect_text 5 35 "40"
keys n Enter
wait_for 13 "Store the label format"
save save-questions
expect_text 14 49 "in the selected label file"
expect_text 15 49 "as well?           (Y/N)"
expect_text 15 73 "Y"
keys Enter
wait_for 3 "Main menu"
save after-setup
blank_rows 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
[ "$(head -c 32 "$home/c/QVT/ADDRESS.LBL")" = ".LAB1144007020202010011210201ENG" ] ||
  fail "the label file's first line: \"$(head -c 32 "$home/c/QVT/ADDRESS.LBL")\""
cmp -s "$build/data/QVT.CFG" "$home/c/QVT/QVT.CFG" || fail "QVT.CFG changed although not saved"
[ "$(tail -c +33 "$build/data/ADDRESS.LBL" | md5sum)" = "$(tail -c +33 "$home/c/QVT/ADDRESS.LBL" | md5sum)" ] ||
  fail "the label file's records changed"

# --- the printer status calibration ------------------------------------------------------
keys p Enter
wait_for 3 "Printer test"
save calibration
frame_closed 6 2 16 79
expect_text 6 5 "╡ QVT Labels ╞"
expect_text 6 28 "╡ Printer ready status ╞"
expect_text 6 66 "╡ F1 Help ╞"
expect_text 8 6 "Printers report with a status number whether they are ready."
expect_text 15 6 "Start the test? (T = test, C = cancel)"
expect_text 15 56 "T"
keys Enter
wait_for 5 "Switch the printer on"
save make-ready
blank_rows 7 8 9 10 11 12 13 14 15 16 17 18 19 20
keys Space
wait_for 8 "Status read:"
save status-read
expect_text 8 2 "Reading the printer status"
expect_text 8 57 "Status read: 144"
expect_text 12 2 "Store this number as the ready status? (Y/N)"
expect_text 12 60 "Y"
keys n Enter
wait_for 3 "Cancelled"
expect_text 25 43 "Printer ready"

keys q Enter
wait_for 0 "exit code 0"
finish "set-up and calibration screens"
