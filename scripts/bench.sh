#!/usr/bin/env bash
# Builds the benchmarks in their own tree, with the build type users get
# (scripts/run.sh and the package: RelWithDebInfo, -O2), and runs every one.
# Usage: scripts/bench.sh [google-benchmark flags...]
#   e.g. scripts/bench.sh --benchmark_filter=Status --benchmark_min_time=0.1
# CORVANE_BENCH_REPO=<path> makes the load benchmark measure that repository
# instead of the generated one (kept in build-bench/bench-data between runs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BENCH_BUILD_DIR:-$here/build-bench}"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_BENCH=ON -DCORVANE_BUILD_TESTS=OFF
# Timings mean nothing while another build shares the cores: the runs hold
# the same lock as the builds.
exec 9>"${CORVANE_BUILD_LOCK:-/tmp/corvane-build.lock}"
flock 9
status=0
for program in "$build"/bench/*_bench; do
  [[ -x "$program" ]] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit "$status"
