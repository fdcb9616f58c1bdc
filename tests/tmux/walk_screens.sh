#!/bin/sh
# A walk through every screen and box of QVT in a real terminal, as a user would go: the main
# menu and each of its nine commands, the record screen with its buttons and boxes, the set-up
# screen, the print box and help (F1) in many places. Every screen or box opened is checked
# against the screen it was opened from: only the cells inside its frame changed (besides the
# message line and the status row, and the work area a whole screen clears), and the key that
# leaves it brings back that screen exactly, with its colours, highlight and cursor.
#
# The walk falls into areas, each from the main menu back to it and walked on a QVT of its
# own, so that ctest runs them side by side; without an area every one is walked in turn.
#
#   tests/tmux/walk_screens.sh [build directory [area]]     (default: build, every area)
#
# The captures stay in $CAPTURE_DIR when it is set.
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
[ -x "$qvt" ] || { echo "no QVT binary at $qvt" >&2; exit 1; }
wanted="${2:-}"

test_name="walk${wanted:+_$wanted}"
. "$top/tests/tmux/lib.sh"
for file in ADDRESS.LBL ADDRESS.IDX QVT44.HLP; do cp "$build/data/$file" "$home/c/QVT/"; done
walk="$home/walk"
mkdir -p "$walk"

# Sends the keys of a step one by one, so an Esc is never read as the start of Alt+key. A key
# written KEY*n is sent n times.
press() {
  for key in $1; do
    case $key in
      *\**) keys -N "${key#*\*}" "${key%\**}" ;;
      *) keys "$key" ;;
    esac
    sleep 0.05
  done
}

# Waits until the screen or the cursor is no longer as in the grid $1 and the cursor state $2:
# the keys just sent have been read.
left_behind() {
  n=0
  while grid >"$walk/now" && cmp -s "$1" "$walk/now" && [ "$(cursor_at)" = "$2" ]; do
    n=$((n + 1))
    [ "$n" -le $((${wait_seconds:-10} * 10)) ] || { fail "$step: the keys changed nothing"; return 0; }
    sleep 0.1
  done
}

# Waits until the screen holds still (two captures a tenth of a second apart alike) and leaves
# it in the file $1.
settle() {
  grid >"$1"
  n=0
  while sleep 0.1 && grid >"$1.next" && ! cmp -s "$1" "$1.next"; do
    mv "$1.next" "$1"
    n=$((n + 1))
    [ "$n" -le 50 ] || { fail "$step: the screen never held still"; break; }
  done
  rm -f "$1.next"
}

# A column of the table without the blanks around it.
trim() { printf %s "$1" | sed 's/^ *//; s/ *$//'; }

# The text of row r, from column c on, without the blanks at its end.
text_of() { cells "$1" | sed -n "$2,80p" | tr -d '\n' | sed 's/ *$//'; }

# The cells of grid $2 that differ from grid $1 outside the message line (row 3 from column
# 30 on), where every screen may write.
moved_cells() {
  changed_cells "$1" "$2" | awk '$1 != 3 || $2 < 30'
}

# A frame's four corners in the grid $1: "top left bottom right".
corners_ok() {
  set -- "$1" $2
  for cell in "$2 $3" "$2 $5" "$4 $3" "$4 $5"; do
    ch="$(awk -F '\t' -v cell="$cell" '$1 == cell { print $2 }' "$1")"
    case $ch in
      ╔ | ╗ | ╚ | ╝ | ┌ | ┐ | └ | ┘ | ╒ | ╕ | ╘ | ╛ | ╓ | ╖ | ╙ | ╜) ;;
      *) fail "$step: no frame corner at $cell but \"$ch\"" ;;
    esac
  done
}

# What opening a screen or box changed, from grid $1 to grid $2, against its frame $3 (top
# left bottom right; "-" for the whole work area, rows 4-24), its area $4 and the row $5 of
# the button bar it was chosen on ("-" for none). A box changes only cells inside its frame,
# and on the bar only the look of the chosen button, whose highlight goes off. A screen
# clears the work area first and may write the heading, so outside its frame the work area
# must be blank, all in one look.
opened_ok() {
  frame=$3
  [ "$frame" = - ] && frame="4 1 24 80" || corners_ok "$2" "$frame"
  set -- "$1" "$2" $frame "$4" "$5"
  if [ "$7" = box ]; then
    awk -F '\t' -v t="$3" -v l="$4" -v b="$5" -v r="$6" -v bar="$8" '
      NR == FNR { was[$1] = $2 FS $3; char[$1] = $2; next }
      was[$1] == $2 FS $3 { next }
      { split($1, at, " ") }
      at[1] == 3 && at[2] >= 30 || at[1] == 25 || at[1] == bar && char[$1] == $2 { next }
      at[1] < t || at[1] > b || at[2] < l || at[2] > r { print $1 }' "$1" "$2" >"$walk/outside"
  else
    changed_cells "$1" "$2" | awk '$1 < 3 { print }' >"$walk/outside"
    awk -F '\t' -v t="$3" -v l="$4" -v b="$5" -v r="$6" '
      { split($1, at, " ") }
      at[1] < 4 || at[1] > 24 || at[1] >= t && at[1] <= b && at[2] >= l && at[2] <= r { next }
      $2 != " " || look != "" && $3 != look { print $1 }
      look == "" { look = $3 }' "$2" >>"$walk/outside"
  fi
  if [ -s "$walk/outside" ]; then
    fail "$step: $(wc -l <"$walk/outside") cells outside its frame, first at $(head -1 "$walk/outside")"
  fi
}

# Waits until the screen is grid $1 again outside the message line; says which cells differ
# when it does not come back.
back_to() {
  n=0
  while grid >"$walk/now" && [ -n "$(moved_cells "$1" "$walk/now" | head -1)" ]; do
    n=$((n + 1))
    if [ "$n" -gt $((${wait_seconds:-10} * 10)) ]; then
      fail "$step: the screen before is not back; cells $(moved_cells "$1" "$walk/now" | head -5 | tr '\n' ,)..."
      screen >&2
      return 0
    fi
    sleep 0.1
  done
}

# The cursor as the screen before had it: hidden, or shown at the same place.
cursor_back() {
  now="$(cursor_at)"
  case "$1 / $now" in
    "0 "*" / 0 "*) ;;
    *) [ "$1" = "$now" ] || fail "$step: the cursor is at $now (shown, row, column), not at $1" ;;
  esac
}

# --- the walk ----------------------------------------------------------------------------

# open: pick keys (moving a highlight, taken as part of the screen before), the keys that open,
# the row and text that show it is open ("-": nothing new to read, the keys are seen to have
# been read), its frame, whether it is a box or a whole screen, and the row of the button bar
# it was chosen on; look: the same, for what is left only together with the screen under it;
# close: the keys that leave what was opened last, and the text the message line then shows
# (row 3, from column 30; "-" for none). Each open pushes the screen it was opened from. An
# area row starts the steps of an area, which begin and end on the main menu.
#
# what  | pick      | keys            | row | text                             | frame       | area   | bar
steps() {
  cat <<'EOF'
area    | menu
open    | -         | F1              | 4   | About QVT                        | 4 7 21 72   | box    | -
look    | -         | PgDn            | 21  | PgUp                             | 4 7 21 72   | box    | -
look    | -         | Home            | 21  | PgDn                             | 4 7 21 72   | box    | -
look    | -         | End             | 21  | PgUp                             | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
open    | -         | Enter           | 6   | About QVT                        | 6 2 13 79   | screen | -
open    | -         | F1              | 4   | Keys that work everywhere        | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Tip: F1 gives help on the screen you are in
open    | s         | Enter           | 21  | Label format and program options | -           | screen | -
open    | -         | F1              | 4   | Label width and lines            | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
look    | -         | Escape          | 5   | All values are valid.            | 4 47 19 76  | box    | -
close   | -         | Escape Escape   | 3   | -
area    | records
open    | l         | Enter           | 3   | Label records                    | -           | screen | -
open    | -         | F1              | 4   | The Back button                  | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
open    | m         | Enter           | 17  | Mark labels                      | 17 2 23 79  | box    | 24
open    | -         | F1              | 4   | The Mark button                  | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | -
open    | f         | Enter           | 16  | Find a label                     | 16 2 23 79  | box    | 24
open    | -         | F1              | 4   | Finding a label                  | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
open    | -         | F6              | 5   | Keys of all labels               | 5 2 23 79   | box    | -
open    | -         | F1              | 4   | The list of all keys             | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | -
close   | r         | Enter           | 3   | -
area    | edit
open    | l         | Enter           | 3   | Label records                    | -           | screen | -
open    | d         | Enter           | 12  | The label on the screen          | 11 36 22 65 | box    | 24
open    | -         | F1              | 4   | The Delete button                | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
open    | e         | Enter           | -   | -                                | -           | box    | 24
open    | -         | F1              | 4   | The Edit button                  | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
open    | -         | M-s             | 3   | Arrow keys size or move the block | -          | box    | -
look    | -         | Right Down      | -   | -                                | -           | box    | -
open    | -         | F1              | 4   | Copying label lines              | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
close   | -         | Escape          | 3   | -
look    | n         | Enter           | 4   | Label   2 / 35                   | -           | box    | 24
look    | b         | Enter           | 4   | Label   1 / 35                   | -           | box    | 24
look    | a         | Enter x Escape  | 6   | Line   1:   x                    | -           | box    | 24
open    | s         | Enter           | 16  | Save the label                   | 16 2 23 79  | box    | 24
open    | -         | F1              | 4   | The Save button                  | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
open    | r         | Enter           | 13  | has changes that are not         | 11 8 22 37  | box    | 24
close   | -         | Escape          | 3   | -
close   | -         | Enter y Enter   | 3   | -
area    | print
open    | l         | Enter           | 3   | Label records                    | -           | screen | -
open    | p         | Enter           | 16  | Print labels                     | 16 2 23 79  | box    | 24
open    | -         | F1              | 4   | The Print button                 | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
look    | -         | c Enter         | 18  | (C/M) C                          | 16 2 23 79  | box    | -
close   | -         | Escape          | 3   | -
close   | r         | Enter           | 3   | -
open    | p         | Enter           | 6   | Printer ready status             | 6 2 16 79   | screen | -
open    | -         | F1              | 4   | The printer ready status         | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
look    | -         | Enter           | 5   | Switch the printer on            | -           | screen | -
look    | -         | x               | 12  | Store this number                | -           | screen | -
close   | -         | n Enter         | 3   | Cancelled
area    | files
open    | c         | Enter           | 6   | Pack the label file              | 6 2 12 79   | screen | -
open    | -         | F1              | 4   | Compacting a label file          | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
open    | n         | Enter           | 6   | Create a label file              | 6 2 18 79   | screen | -
open    | -         | F1              | 4   | Creating a label file            | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
open    | i         | Enter           | 6   | Import a text file               | 6 2 18 79   | screen | -
open    | -         | F1              | 4   | Importing a text file            | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
open    | o         | Enter           | 6   | Open a label file                | 6 2 22 79   | screen | -
open    | -         | F1              | 4   | Opening a label file             | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
open    | Delete*20 | Enter           | 9   | ADDRESS                          | 8 61 20 74  | box    | -
open    | -         | F1              | 4   | Opening a label file             | 4 7 21 72   | box    | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | -
close   | -         | Escape          | 3   | Cancelled
EOF
}

if [ -z "$wanted" ]; then
  status=0
  for area in $(steps | awk -F '|' '$1 ~ /^area / { gsub(/ /, "", $2); print $2 }'); do
    sh "$0" "$build" "$area" || status=1
  done
  exit "$status"
fi

# A terminal without erasing in the colours set, so QVT writes every cell itself: the capture
# leaves out the cells that an erase coloured, and their colours could not be compared.
tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "cd '$home/c/QVT' && env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=tmux-256color QVT_HOME='$home' '$qvt'; echo \"exit code \$?\"; sleep 30"
tmux_ set-option -g status off
wait_for 3 "Main menu"

# The table's keys are key names, not file patterns.
set -f
depth=0 number=0 walking=""
steps >"$walk/steps"
while IFS='|' read -r what pick step_keys at text frame area bar; do
  what=$(trim "$what") pick=$(trim "$pick")
  if [ "$what" = area ]; then
    walking=$pick
    continue
  fi
  [ "$walking" = "$wanted" ] || continue
  step_keys=$(trim "$step_keys") at=$(trim "$at")
  text=$(trim "$text") frame=$(trim "$frame") area=$(trim "$area") bar=$(trim "$bar")
  number=$((number + 1))
  step="$walking step $number ($what $pick $step_keys: $text)"
  if [ "$what" = close ]; then
    [ "$pick" = - ] || press "$pick"
    press "$step_keys"
    back_to "$walk/$depth.grid"
    [ "$text" = - ] && text=""
    [ "$(text_of 3 30)" = "$text" ] || fail "$step: the message line shows \"$(text_of 3 30)\""
    cursor_back "$(cat "$walk/$depth.cursor")"
    depth=$((depth - 1))
    continue
  fi
  if [ "$pick" != - ]; then
    grid >"$walk/picked.grid"
    press "$pick"
    left_behind "$walk/picked.grid" "$(cursor_at)"
  fi
  settle "$walk/before.grid"
  cursor_at >"$walk/before.cursor"
  press "$step_keys"
  left_behind "$walk/before.grid" "$(cat "$walk/before.cursor")"
  # The steps after one that did not open would walk elsewhere.
  [ "$text" = - ] || wait_for "$at" "$text" || break
  settle "$walk/open.grid"
  save "$number"
  opened_ok "$walk/before.grid" "$walk/open.grid" "$frame" "$area" "$bar"
  if [ "$what" = open ]; then
    depth=$((depth + 1))
    mv "$walk/before.grid" "$walk/$depth.grid"
    mv "$walk/before.cursor" "$walk/$depth.cursor"
  fi
done <"$walk/steps"
[ "$number" -gt 0 ] || fail "no area \"$wanted\" in the walk"

# Quit ends the program.
press "q Enter"
wait_for 0 "exit code 0"

finish "walk through the screens ($wanted)"
