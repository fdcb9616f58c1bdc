#!/bin/sh
# An address list from a German spreadsheet through the whole suite: the CSV file as such a
# program saves it (UTF-8 with a byte-order mark, semicolons, CR LF, a quoted field with a
# semicolon and with doubled quotes, an empty last field) is imported with qvt-labels, shown
# on QVT's record screen in a real terminal (umlauts and sharp s as typed), two labels are
# marked there, printed from the script with qvt-labels print to LPT1 (the Epson's German
# characters as the printer takes them), and exported back to CSV with the very fields that
# went in. While QVT's record screen holds the file, qvt-labels print says it is busy and
# prints nothing. Ends non-zero when a check failed.
#
#   tests/tmux/spreadsheet_addresses.sh [build directory]     (default: build)
set -eu

top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
qvt="$build/qvt/qvt"
labels="$build/labeltool/qvtlabels"
for program in "$qvt" "$labels"; do
  [ -x "$program" ] || { echo "no binary at $program" >&2; exit 1; }
done
test_name=spreadsheet
. "$top/tests/tmux/lib.sh"
dir="$home/c/QVT"
printf 'lpt1 = file:%s/lpt1.prn\n' "$home" >"$home/machine.ini"
# qvt-labels as the user runs it beside QVT: in the program directory, on the same PC.
ql() { (cd "$dir" && QVT_HOME="$home" QVT_MACHINE="$home/machine.ini" "$labels" "$@"); }

# The addresses as a German spreadsheet saves them.
printf '\357\273\277Name;Straße;Ort;Land\r\n' >"$home/adressen.csv"
printf '%s\r\n' 'Herr Jürgen Müller;Schloßallee 7;80331 München;Deutschland' \
  'Frau Änne Öztürk;"Kölner Str. 12; Hinterhaus";50667 Köln;Deutschland' \
  'Familie Weiß;Grüner Weg 3;01067 Dresden;' \
  '"Günther ""Günni"" Groß";Bahnhofstraße 1;8001 Zürich;Schweiz' >>"$home/adressen.csv"

# The rows of a CSV file after its header, a line a row, fields skip+1 to skip+take joined by a
# tab: the reader RFC 4180 describes (quotes, a doubled quote, the separator inside quotes).
fields_of() {
  LC_ALL=C.UTF-8 awk -v sep="$2" -v skip="$3" -v take="$4" '
    { sub(/\r$/, "") }
    NR == 1 { next }
    {
      n = 0; field = ""; quoted = 0
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (quoted) {
          if (c == "\"" && substr($0, i + 1, 1) == "\"") { field = field c; i++ }
          else if (c == "\"") quoted = 0
          else field = field c
        } else if (c == "\"") quoted = 1
        else if (c == sep) { f[++n] = field; field = "" }
        else field = field c
      }
      f[++n] = field
      row = f[skip + 1]
      for (i = skip + 2; i <= skip + take; i++) row = row "\t" f[i]
      print row
    }' "$1"
}
fields_of "$home/adressen.csv" ";" 0 4 >"$home/in.fields"

# Imported as ADDRESS, the file QVT.CFG opens.
out="$(ql import --header "$home/adressen.csv" ADDRESS 2>&1)" || fail "import: $out"
[ -z "$out" ] || fail "import said: $out"

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s qvt \
  "cd '$dir' && env -i LANG=C.UTF-8 PATH=\"$PATH\" TERM=xterm-256color QVT_HOME='$home' QVT_MACHINE='$home/machine.ini' '$qvt'; echo \"exit code \$?\"; sleep 30"
tmux_ set-option -g status off
wait_for 3 "Main menu"
keys l Enter
wait_for 3 "Label records"

# The labels in key order (Ö after W: it is 153 in the code page); each label's lines on the
# screen are the fields of its row of the CSV file, from row 6 on. Müller and Öztürk get marked.
shown() {
  wait_for 4 "Label   $1 /  4"
  save "label$1"
  r=6
  sed -n "$2p" "$home/in.fields" | tr '\t' '\n' >"$home/label.lines"
  while IFS= read -r line; do
    [ "$(row $r)" = "$(printf ' Line   %d:   %s' $((r - 5)) "$line" | sed 's/ *$//')" ] ||
      fail "label $1, row $r: \"$(row $r)\", not \"$line\""
    r=$((r + 1))
  done <"$home/label.lines"
}
# The Mark button: this label.
mark() {
  keys m Enter
  wait_for 0 "(T/A)"
  keys t Enter
  wait_for 5 "» marked «"
}
shown 1 4
keys n Enter
shown 2 1
mark
keys n Enter
shown 3 3
keys n Enter
shown 4 2
mark

# While the record screen has the file, nobody else prints from it.
busy="$(ql print --marked ADDRESS 2>&1)" && fail "print while QVT has the file: exit 0"
[ "$busy" = "qvt-labels: ADDRESS: Another program is changing this file" ] ||
  fail "print while QVT has the file: $busy"
[ -e "$home/lpt1.prn" ] && fail "printed while QVT has the file"

keys r Enter
wait_for 3 "Main menu"
keys q Enter
wait_for 0 "exit code 0"

# The marked labels, Müller and Öztürk, in key order: the Epson's German set for each umlaut
# and sharp s (ESC R 2, the character, ESC R 0 back to the USA set).
out="$(ql print --marked ADDRESS 2>&1)" || fail "print --marked: $out"
[ -z "$out" ] || fail "print said: $out"
# (Escapes in printf's format: a command's output would lose its NUL bytes.)
G='\033R\002' U='\033R\000'
{
  printf '\033@\033l\002\033!\000\033R\000\033D&Lr\000\033C\t\033N\002 \b'
  printf "Herr J$G}${U}rgen M$G}${U}ller\r\nSchlo$G~${U}allee 7\r\n80331 M$G}${U}nchen\r\n"
  printf 'Deutschland\r\n\r\n\r\n\r\n'
  printf "Frau $G[${U}nne $G\\\\${U}zt$G}${U}rk\r\nK$G|${U}lner Str. 12; Hinterhaus\r\n"
  printf "50667 K$G|${U}ln\r\nDeutschland\r\n\r\n\r\n\r\n"
} >"$home/expected.prn"
cmp -s "$home/lpt1.prn" "$home/expected.prn" ||
  fail "the printer got $(od -c "$home/lpt1.prn" | head -n 20)"

# Exported back: the header, then each label's key, mark and lines; its lines are the fields
# that went in, row by row in key order.
ql export ADDRESS >"$home/export.csv" || fail "export failed"
[ "$(head -n 1 "$home/export.csv")" = "$(printf 'key,marked,line1,line2,line3,line4,line5,line6,line7\r')" ] ||
  fail "export header: $(head -n 1 "$home/export.csv")"
fields_of "$home/export.csv" "," 2 4 >"$home/out.fields"
# In key order, as the export writes them: Groß, Müller, Weiß, Öztürk.
for n in 4 1 3 2; do sed -n "${n}p" "$home/in.fields"; done >"$home/in.sorted"
diff -u "$home/in.sorted" "$home/out.fields" >&2 || fail "the export's fields are not those imported"
# The lines beyond the fourth are empty, the marks those set on the screen.
cut -d, -f2 "$home/export.csv" | tr -d '\r' | tr '\n' ' ' | grep -qx 'marked no yes no yes ' ||
  fail "marks: $(cut -d, -f2 "$home/export.csv" | tr '\n' ' ')"
tail -n +2 "$home/export.csv" | grep -v "$(printf ',,,\r')\$" | grep -q . &&
  fail "a label line beyond the fourth holds text"

finish "a German spreadsheet's address list, imported, shown, printed and exported"
