#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over every .cpp file of
# src/ (or only the files given) and fails when it finds anything.
# Usage: scripts/lint.sh [file...]
# clang-tidy cannot read GCC's precompiled headers, so the commands come from
# a tree of their own, build-lint/, configured without them; only Qt's
# generated files (moc) are built there, never the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_LINT_BUILD_DIR:-$here/build-lint}"
jobs="${CORVANE_JOBS:-$(nproc)}"
CORVANE_WITH_LINT=1 "$here/scripts/setup.sh"

files=()
for file in "$@"; do
  files+=("$(realpath "$file")")
done

# Heavy work on this machine is serialised with the builds.
exec 9>"${CORVANE_BUILD_LOCK:-/tmp/corvane-build.lock}"
flock 9
if [[ ! -f "$build/build.ninja" ]]; then
  # Without origin dependencies a target's moc step does not wait for the
  # libraries it links to be compiled.
  cmake -S "$here" -B "$build" -G Ninja -DCORVANE_USE_PCH=OFF -DCORVANE_BUILD_TESTS=OFF \
    -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF
fi
mapfile -t generated < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p')
cmake --build "$build" -j "$jobs" --target "${generated[@]}"

patterns=()
if ((${#files[@]} == 0)); then
  patterns=("^$here/src/.*\.cpp$")
else
  for file in "${files[@]}"; do
    patterns+=("^$(printf '%s' "$file" | sed 's/[][\.*^$+?(){}|]/\\&/g')$")
  done
fi
run-clang-tidy -p "$build" -j "$jobs" -quiet "${patterns[@]}"
