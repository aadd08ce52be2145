#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (sanitizers on) in their own tree
# and runs each of them.
#
# Usage: scripts/fuzz.sh [seconds | --runs N] [--minimize] [target...]
#   seconds     how long each target runs (default 60)
#   --runs N    run each target for N executions instead of a time
#   --minimize  afterwards, merge what was found with the seeds into a
#               minimal corpus and write it to fuzz/corpus/<target> (commit it)
#   target      run only these (names of the fuzz/**/*_fuzz.cpp files without .cpp)
# Inputs found are kept in build-fuzz/corpus/<target>; the seeds in
# fuzz/corpus/<target> are only read unless --minimize is given. A crashing
# input lands in build-fuzz/crashes/ and makes the script exit non-zero.
# At the end a table gives, per target, the executions done, the inputs
# added, the peak memory and the time taken.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
limit=(-max_total_time=60)
minimize=0
targets=()
while (($# > 0)); do
  case "$1" in
    --runs) limit=(-runs="$2"); shift 2 ;;
    --minimize) minimize=1; shift ;;
    [0-9]*) limit=(-max_total_time="$1"); shift ;;
    *) targets+=("$1"); shift ;;
  esac
done

# CORVANE_FUZZ_NO_BUILD=1 runs the programs already built (a second
# campaign beside a first one need not queue for the build lock).
if [[ -z "${CORVANE_FUZZ_NO_BUILD:-}" ]]; then
  CORVANE_WITH_FUZZ=1 "$here/scripts/setup.sh"
  # Only the fuzz programs: the window and the tests are not fuzzed.
  fuzz_targets="$(find "$here/fuzz" -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort | tr '\n' ' ')"
  CORVANE_BUILD_TARGETS="$fuzz_targets" "$here/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_FUZZ=ON
fi

if ((${#targets[@]} == 0)); then
  for program in "$build"/fuzz/*_fuzz; do
    [[ -x "$program" ]] && targets+=("$(basename "$program")")
  done
fi

mkdir -p "$build/crashes"
# No allocation stacks and a small quarantine: a campaign runs two to three
# times as many inputs; rerun a crashing input without them for the stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=0:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$here/fuzz/corpus/$target"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [[ -d "$seeds" ]] && dirs+=("$seeds")
  echo "== $target (${limit[*]})"
  started=$SECONDS
  if ! "$build/fuzz/$target" "${limit[@]}" -print_final_stats=1 \
      -artifact_prefix="$build/crashes/$target-" "${dirs[@]}" 2>"$build/$target.log"; then
    failed+=("$target")
    tail -n 40 "$build/$target.log"
  fi
  stat() { grep -E "^stat::$1:" "$build/$target.log" | awk '{print $2}' | tail -n 1; }
  summary+=("$(printf '%-32s %14s %8s %8s %8s' "$target" "$(stat number_of_executed_units)" \
    "$(stat new_units_added)" "$(stat peak_rss_mb)" "$((SECONDS - started))")")
  if ((minimize)); then
    # A merge into an empty folder keeps the smallest set of inputs that
    # covers everything the found inputs and the seeds reach.
    merged="$build/merged/$target"
    rm -rf "$merged" && mkdir -p "$merged"
    "$build/fuzz/$target" -merge=1 "$merged" "${dirs[@]}" 2>"$build/$target.merge.log"
    rm -rf "$seeds" && mkdir -p "$seeds"
    cp "$merged"/* "$seeds"/ 2>/dev/null || true
    echo "   corpus: $(ls "$seeds" | wc -l) inputs in fuzz/corpus/$target"
  fi
done

printf '\n%-32s %14s %8s %8s %8s\n' target executions added rss_mb seconds
printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "Fuzzing found problems in: ${failed[*]} (inputs in $build/crashes)" >&2
  exit 1
fi
echo "No findings."
