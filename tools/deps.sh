#!/bin/sh
# Installs the Debian packages the suite builds and tests with, when they are missing.
# cairo and the DejaVu fonts draw the print preview and the README's screenshots; the preview
# reads the label sheets of glabels-data with libxml2 and the system's paper with libpaper;
# ippeveprinter (cups-ipp-utils) on a private D-Bus plays the office printer in the tests;
# lintian checks the Debian package; libpng writes the preview's grey page images.
# strace stops qvt-labels at each of its writes in the kill tests of its import.
# "tools/deps.sh bench" installs what the comparison benchmarks run besides, which nothing else
# needs: glabels, and enscript and ghostscript (ps2pdf), the preview's text-to-PDF peer.
set -e
packages="cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libinih-dev libvterm-dev
          libcups2-dev cups libncurses-dev tmux procps e2fsprogs clang libclang-rt-14-dev
          libcairo2-dev libpng-dev fonts-dejavu-core poppler-utils man-db dpkg-dev file debootstrap
          libxml2-dev libpaper-dev glabels-data cups-ipp-utils dbus-daemon lintian
          strace"
[ "${1:-}" = bench ] && packages="glabels enscript ghostscript"
need=""
for pkg in $packages; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
