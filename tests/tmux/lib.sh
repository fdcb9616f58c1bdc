# What the tmux tests share: a fresh machine with the shipped files in a temporary directory,
# a tmux server of its own, and the reading of its 80 x 25 screen. A test sets top, build and
# test_name (session when its tmux session is not named qvt, wait_seconds when a text may take
# longer than ten seconds to show, prqueue when it runs the print queue), then sources this
# file; it ends with finish and what it has checked.

home="$(mktemp -d)"
server="qvt-$test_name-$$"
captures="${CAPTURE_DIR:-$home/captures}"
# The resident copies of this machine's PRQUEUE: processes of that binary with this home.
residents() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$(readlink -f "$prqueue")" ] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "QVT_HOME=$home" && echo "${p#/proc/}"
  done
  return 0
}
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  # A print queue the test left resident goes with it.
  if [ -n "${prqueue:-}" ]; then
    for pid in $(residents); do kill -9 "$pid" 2>/dev/null || true; done
  fi
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/c/QVT" "$captures"
for file in QVT.CFG QVT44.DIC QVT49.DIC; do cp "$build/data/$file" "$home/c/QVT/"; done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- the terminal ------------------------------------------------------------------------

# The server's socket lies in the test's own directory, and goes with it.
tmux_() { TMUX_TMPDIR="$home" tmux -L "$server" "$@"; }
session="${session:-qvt}"
keys() { tmux_ send-keys -t "$session" "$@"; }
screen() { tmux_ capture-pane -p -t "$session"; }
coloured() { tmux_ capture-pane -e -p -t "$session"; }
# Row n (1-25) of the screen.
row() { screen | sed -n "$1p"; }

# Waits up to wait_seconds (ten) for a text on row n (0: anywhere on the screen).
wait_for() {
  n=0
  while ! if [ "$1" = 0 ]; then screen; else row "$1"; fi | grep -qF -- "$2"; do
    n=$((n + 1))
    if [ "$n" -gt $((${wait_seconds:-10} * 10)) ]; then
      fail "row $1 never showed \"$2\""
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}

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

# The end of a test: its outcome, and where the captures are when a check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    kept="${CAPTURE_DIR:-${TMPDIR:-/tmp}/qvt-$test_name-captures.$$}"
    [ -n "${CAPTURE_DIR:-}" ] || cp -r "$captures" "$kept"
    echo "$failures checks failed; captures in $kept" >&2
    exit 1
  fi
  echo "$1 in tmux: all checks passed"
}

# --- whole screens -----------------------------------------------------------------------

# The screen cell by cell, one line per cell: "row column", its character and its look (the
# foreground, background and other SGR attributes of the coloured capture), tab-separated. A
# look set on one row holds on the rows after it; cells tmux leaves off the end of a row are
# blanks in the terminal's default look.
grid() {
  tmux_ capture-pane -e -N -p -t "$session" | LC_ALL=C awk '
    BEGIN { fg = "-"; bg = "-"; flags = ""; esc = sprintf("%c", 27) }
    function reset() { fg = "-"; bg = "-"; flags = "" }
    function flag(f, on) {
      gsub(f, "", flags)
      if (on) flags = flags f
    }
    function sgr(codes,   part, n, i, v) {
      n = split(codes, part, ";")
      if (n == 0) reset()
      for (i = 1; i <= n; i++) {
        v = part[i] + 0
        if (part[i] == "" || v == 0) reset()
        else if (v == 38 || v == 48) {
          # 256 colours (5;n) or direct colour (2;r;g;b)
          c = part[i + 1] == 5 ? "i" part[i + 2] : "rgb" part[i + 2] ":" part[i + 3] ":" part[i + 4]
          i += part[i + 1] == 5 ? 2 : 4
          if (v == 38) fg = c; else bg = c
        }
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
        else if (v == 39) fg = "-"
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
        else if (v == 49) bg = "-"
        else if (v >= 1 && v <= 9) flag(v, 1)
        else if (v == 22) { flag(1, 0); flag(2, 0) }
        else if (v >= 23 && v <= 29) flag(v - 20, 0)
      }
    }
    NR <= 25 {
      line = $0; col = 0; cur = ""
      while (length(line) > 0) {
        c = substr(line, 1, 1)
        if (c == esc && substr(line, 2, 1) == "[") {
          end = index(line, "m"); sgr(substr(line, 3, end - 3)); line = substr(line, end + 1)
          continue
        }
        line = substr(line, 2)
        # A UTF-8 continuation byte belongs to the cell before it.
        if (c >= "\200" && c < "\300") { cur = cur c; continue }
        if (col > 0) print NR " " col "\t" cur "\t" look
        col++; cur = c; look = fg "/" bg "/" flags
      }
      if (col > 0) print NR " " col "\t" cur "\t" look
      while (col < 80) print NR " " ++col "\t \t-/-/"
    }
    END { for (r = NR + 1; r <= 25; r++) for (c = 1; c <= 80; c++) print r " " c "\t \t-/-/" }'
}

# The cells ("row column") in which two grids differ.
changed_cells() {
  awk -F '\t' 'NR == FNR { was[$1] = $2 FS $3; next } was[$1] != $2 FS $3 { print $1 }' "$1" "$2"
}

# Whether the cursor shows, and where it is (row and column, 1-based).
cursor_at() {
  tmux_ display-message -p -t "$session" '#{cursor_flag} #{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}'
}
