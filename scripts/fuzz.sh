#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (sanitizers on) in their own tree
# and runs each for a while. Usage: scripts/fuzz.sh [seconds] [target...]
#   seconds  how long each target runs (default 60)
#   target   run only these (names of the fuzz/**/*_fuzz.cpp files without .cpp)
# Inputs found are kept in build-fuzz/corpus/<target>; the seeds in
# fuzz/corpus/<target> are read but never written. A crashing input lands
# in build-fuzz/crashes/ and makes the script exit non-zero.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
shift || true

CORVANE_WITH_FUZZ=1 "$here/scripts/setup.sh"
"$here/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_FUZZ=ON

targets=("$@")
if ((${#targets[@]} == 0)); then
  for program in "$build"/fuzz/*_fuzz; do
    [[ -x "$program" ]] && targets+=("$(basename "$program")")
  done
fi

mkdir -p "$build/crashes"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$here/fuzz/corpus/$target"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [[ -d "$seeds" ]] && dirs+=("$seeds")
  echo "== $target (${seconds}s)"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "${dirs[@]}" 2>"$build/$target.log"; then
    failed+=("$target")
    tail -n 40 "$build/$target.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$build/$target.log" || true
done

if ((${#failed[@]} > 0)); then
  echo "Fuzzing found problems in: ${failed[*]} (inputs in $build/crashes)" >&2
  exit 1
fi
echo "No findings."
