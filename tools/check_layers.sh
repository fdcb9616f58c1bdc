#!/bin/sh
# The suite's folders form one stack: each includes only itself and the folders below it.
# The emulated PC is at the bottom, then the console primitives every program uses, then what
# QVT and HELPGEN share; the label program is a stack of its own above that, and the other
# programs stand beside it, none reaching into another. Prints every include that reaches
# upwards or sideways and fails when there is one.
cd "$(dirname "$0")/.."
status=0

# What each folder may include besides itself.
allowed() {
  case $1 in
    platform) echo "" ;;
    console) echo "platform" ;;
    common) echo "platform console" ;;
    qvt/state) echo "platform console common" ;;
    qvt/printer) echo "platform console common qvt/state" ;;
    qvt/ui) echo "platform console common qvt/state qvt/printer" ;;
    qvt/labels) echo "platform console common qvt/state qvt/printer qvt/ui" ;;
    qvt/printing) echo "platform console common qvt/state qvt/printer qvt/ui qvt/labels" ;;
    qvt/app) echo "platform console common qvt/state qvt/printer qvt/ui qvt/labels qvt/printing" ;;
    checker | prqueue | helpgen) echo "platform console common" ;;
    preview) echo "platform" ;;
    exchange) echo "" ;;
    labeltool) echo "platform console common qvt/state qvt/printer qvt/ui qvt/labels qvt/printing qvt/app exchange" ;;
    *) echo "?" ;;
  esac
}

# The folder an include names: qvt/ui for "qvt/ui/x.h", platform for "platform/x.h".
folder_of() {
  case $1 in
    qvt/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

folders="platform console common qvt/state qvt/printer qvt/ui qvt/labels qvt/printing qvt/app
checker prqueue helpgen preview exchange labeltool"
for dir in $folders; do
  ok=$(allowed "$dir")
  for file in "$dir"/*.cpp "$dir"/*.h; do
    [ -e "$file" ] || continue
    for path in $(sed -n 's|^#include "\([a-z0-9_]*/[^"]*\)".*|\1|p' "$file"); do
      used=$(folder_of "$path")
      [ "$used" = "$dir" ] && continue
      case " $ok " in
        *" $used "*) ;;
        *)
          echo "$file includes $path: $used is not below $dir"
          status=1
          ;;
      esac
    done
  done
done

# Every folder of sources is in the stack, so that a new one cannot slip past the check.
for dir in */ qvt/*/; do
  dir=${dir%/}
  case $dir in
    bench | build* | data | docs | fuzz | packaging | tests | tools | qvt) continue ;;
  esac
  ls "$dir"/*.cpp "$dir"/*.h >/dev/null 2>&1 || continue
  [ "$(allowed "$dir")" = "?" ] && { echo "$dir is not in the stack of folders"; status=1; }
done
exit $status
