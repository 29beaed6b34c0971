#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records docs/main-window.png: starts a virtual X server, runs the built
# application on it and grabs the screen once the window is up.
#
#   docs/screenshot/take.sh [BUILD_DIR]     (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
display=:99
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

c++ -std=c++20 -fPIC -O1 "$here/grabscreen.cpp" -o "$work/grabscreen" \
    $(pkg-config --cflags --libs Qt6Gui)

Xvfb $display -screen 0 900x600x24 -nolisten tcp &
xvfb=$!
sleep 1
# A fresh portable copy keeps the build's own settings untouched.
cp -r "$build/dist" "$work/app"
DISPLAY=$display QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$work/app/scrivo" &
app=$!
sleep "${SETTLE_SECONDS:-4}"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/grabscreen" "$root/docs/main-window.png"
echo "wrote $root/docs/main-window.png"
