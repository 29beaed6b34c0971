#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the working tree with Debian's own tools and
# checks it (scripts/check-deb.sh).
#
#   build-deb.sh [OUTPUT_DIR]      (default: build-deb; JOBS=2)
#
# dpkg-buildpackage works on a copy of the tree's files (tracked and new ones
# git does not ignore) in OUTPUT_DIR/source, so the package build neither
# cleans nor litters the checkout that others build in, and its results land
# in OUTPUT_DIR. The copy keeps every file's time and the build folder stays
# between runs, so a second run rebuilds only what changed.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build-deb}" && cd "${1:-$top/build-deb}" && pwd)
source=$out/source
jobs=${JOBS:-2}

project_version=$(sed -n 's/^project(Scrivo VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
package_version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
if [ "$project_version" != "$package_version" ]; then
  echo "build-deb: debian/changelog is at $package_version, CMakeLists.txt at" \
       "$project_version; add a changelog entry (dch -v $project_version)" >&2
  exit 1
fi

mkdir -p "$source"
find "$source" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
   tar --null --ignore-failed-read --no-recursion -T - -cf - 2>/dev/null) |
  tar -C "$source" -xf -
rm -f "$out"/scrivo_*.deb "$out"/scrivo-dbgsym_*.*deb

# -nc: the build folder of the previous run is kept (see above).
(cd "$source" &&
   DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
   nice -n 15 dpkg-buildpackage -b -us -uc -nc)

deb=$(find "$out" -maxdepth 1 -name 'scrivo_*.deb' -print -quit)
[ -n "$deb" ] || { echo "build-deb: no package was made" >&2; exit 1; }
bash "$top/scripts/check-deb.sh" "$deb"
echo "build-deb: $deb"
echo "Install it with: sudo apt install $deb"
