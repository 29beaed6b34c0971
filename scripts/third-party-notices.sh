#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes data/licenses/THIRD-PARTY-NOTICES.txt from the Debian copyright files
# of the libraries Scrivo links and the data it ships. Run it again when a
# library is added; the output is committed, so the build needs no package
# documentation.
set -euo pipefail
cd "$(dirname "$0")/.."

# package | what it is in Scrivo | licence in short
LIBRARIES=(
  "libqt6core6|Qt 6 (Core, Gui, Widgets, Network, Test)|LGPL-3.0 / GPL-2.0 / GPL-3.0"
  "libqt6svg6|Qt SVG|LGPL-3.0 / GPL-2.0 / GPL-3.0"
  "libqscintilla2-qt6-15|QScintilla|GPL-3.0"
  "libpoppler-qt6-3|Poppler (Qt 6 interface)|GPL-2.0-or-later"
  "libtesseract5|Tesseract OCR engine and its pdf.ttf font|Apache-2.0"
  "tesseract-ocr-eng|Tesseract trained data (English)|Apache-2.0"
  "liblept5|Leptonica|BSD-2-Clause"
  "libqpdf29|qpdf|Apache-2.0"
  "libhunspell-1.7-0|Hunspell|MPL-1.1 / GPL-2.0-or-later / LGPL-2.1-or-later"
  "libcurl4|libcurl|curl"
  "libssl3|OpenSSL|Apache-2.0"
  "libzip4|libzip|BSD-3-Clause"
  "libsane1|SANE backends|GPL-2.0-or-later with the SANE exception"
)

out=data/licenses/THIRD-PARTY-NOTICES.txt
mkdir -p "$(dirname "$out")"
{
  echo "Scrivo is free software under the GNU General Public License, version 3 or"
  echo "later (see COPYING). It is built on the libraries below; each keeps its own"
  echo "licence. Their copyright notices follow, as the Debian packages give them."
  echo
  for entry in "${LIBRARIES[@]}"; do
    IFS='|' read -r package name licence <<<"$entry"
    echo "$name: $licence (Debian package $package)"
  done
  for entry in "${LIBRARIES[@]}"; do
    IFS='|' read -r package name licence <<<"$entry"
    echo
    echo "================================================================================"
    echo "$name"
    echo "Licence: $licence"
    echo "================================================================================"
    cat "/usr/share/doc/$package/copyright"
  done
} >"$out"
echo "wrote $out"
