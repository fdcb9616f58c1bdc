# The entries of a man page's OPTIONS section in plain text, "tag<TAB>description" a line:
# each .TP entry with its tag line and the text after it up to the next entry, paragraph or
# section, font macros and escapes taken off as man shows them.
function plain(s) {
  gsub(/\\f\[[^]]*\]|\\f\(..|\\f./, "", s)
  gsub(/\\\(../, " ", s)
  gsub(/\\&/, "", s)
  gsub(/\\-/, "-", s)
  gsub(/\\e/, "\\", s)
  return s
}
# The text of a font macro line (.B, .BR, ...): its arguments, quoted where they hold blanks,
# joined by a blank in one font and without one where the fonts alternate. Other macros
# show no text here.
function font_text(line,   name, rest, args, n, i, c, quoted, started, arg, out, sep) {
  name = substr(line, 2, index(line " ", " ") - 2)
  if (name !~ /^(B|I|BR|BI|IB|RB|RI|IR)$/) return ""
  sep = length(name) == 1 ? " " : ""
  rest = substr(line, length(name) + 2) " "
  n = 0; arg = ""; quoted = 0; started = 0
  for (i = 1; i <= length(rest); i++) {
    c = substr(rest, i, 1)
    if (c == "\"") { quoted = !quoted; started = 1; continue }
    if (c == " " && !quoted) {
      if (started) { args[++n] = arg; arg = ""; started = 0 }
      continue
    }
    arg = arg c; started = 1
  }
  out = ""
  for (i = 1; i <= n; i++) out = out (i > 1 ? sep : "") args[i]
  return out
}
function emit() {
  if (tag != "") print plain(tag) "\t" plain(desc)
  tag = ""; desc = ""
}
/^\.SH/ { emit(); in_options = $0 ~ /^\.SH +"?OPTIONS"?$/; next }
!in_options { next }
/^\.(TP|PP|LP|P)( |$)/ { emit(); want_tag = $0 ~ /^\.TP/; next }
{
  text = /^\./ ? font_text($0) : $0
  if (want_tag) { tag = text; want_tag = 0; next }
  if (tag != "" && text != "") desc = desc (desc == "" ? "" : " ") text
}
END { emit() }
