# The options a --help text lists, "option<TAB>description" a line. An option's line starts
# with two blanks and the option; its description stands after the next two blanks, and the
# lines indented further below it carry the description on.
function emit() {
  if (name != "") print name "\t" desc
  name = ""
}
/^  [-\/]/ {
  emit()
  line = substr($0, 3)
  split(line, word, " ")
  name = word[1]
  gap = index(line, "  ")
  desc = gap ? substr(line, gap) : ""
  sub(/^ +/, "", desc)
  next
}
name != "" && /^    +[^ ]/ { more = $0; sub(/^ +/, "", more); desc = desc " " more; next }
{ emit() }
END { emit() }
