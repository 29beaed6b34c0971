#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built fuzz targets one after another, each for FUZZ_SECONDS
# (default 180), and fails when any of them finds a crash, a leak, undefined
# behaviour, a broken property or a time-out.
#   fuzz/run-fuzzers.sh <fuzz build dir> [target ...]   (no target: all of them)
# New inputs that reach new code collect in <build>/fuzz/corpus/<target>/
# beside the seeds of fuzz/corpus/<target>/; findings are written to
# <build>/fuzz/findings/<target>/ and each target's output to
# <build>/fuzz/<target>.log. FUZZ_OPTIONS adds libFuzzer flags to every run.
set -uo pipefail

build=${1:?usage: run-fuzzers.sh <fuzz build dir> [target ...]}
shift
seconds=${FUZZ_SECONDS:-180}
here=$(cd "$(dirname "$0")" && pwd)
list="$build/fuzz/fuzzers.txt"

declare -A options=()
names=()
while read -r name flags; do
  [ -n "$name" ] || continue
  options[$name]="$flags"
  names+=("$name")
done <"$list"
[ $# -gt 0 ] && names=("$@")

failed=()
for name in "${names[@]}"; do
  exe="$build/fuzz/$name"
  if [ ! -x "$exe" ]; then
    echo "run-fuzzers: no fuzz target $name" >&2
    failed+=("$name")
    continue
  fi
  corpus="$build/fuzz/corpus/$name"
  findings="$build/fuzz/findings/$name"
  log="$build/fuzz/$name.log"
  mkdir -p "$corpus" "$findings" "$here/corpus/$name"
  echo "run-fuzzers: $name for ${seconds}s"
  # shellcheck disable=SC2086 # the option lists are meant to split
  "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/" ${options[$name]:-} ${FUZZ_OPTIONS:-} \
    "$corpus" "$here/corpus/$name" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "run-fuzzers: $name: ${runs:-?} executions, exit status $status"
  if [ $status -ne 0 ]; then
    failed+=("$name")
    tail -n 40 "$log" >&2
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzzers: findings or failures in: ${failed[*]} (see $build/fuzz/findings/)" >&2
  exit 1
fi
echo "run-fuzzers: no findings"
