#!/bin/sh
# The label program's folders form one stack: each includes only the folders below it.
# Prints every include that reaches upwards and fails when there is one.
cd "$(dirname "$0")/.."
layers="console state printer ui labels printing app"
status=0
rank() { n=0; for l in $layers; do [ "$l" = "$1" ] && echo $n && return; n=$((n + 1)); done; echo 99; }
for dir in $layers; do
  own=$(rank "$dir")
  for file in qvt/"$dir"/*.cpp qvt/"$dir"/*.h; do
    [ -e "$file" ] || continue
    for used in $(sed -n 's|^#include "qvt/\([a-z]*\)/.*|\1|p' "$file"); do
      if [ "$(rank "$used")" -gt "$own" ]; then
        echo "$file includes qvt/$used, which stands above qvt/$dir"
        status=1
      fi
    done
  done
done
for dir in qvt/*/; do
  name=$(basename "$dir")
  [ "$(rank "$name")" = 99 ] && { echo "qvt/$name is not in the stack: $layers"; status=1; }
done
exit $status
