#!/usr/bin/env bash
# Configures (once) and builds Corvane. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# CORVANE_BUILD_TARGETS="a b" builds only those targets.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
jobs="${CORVANE_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Worktrees of one clone share cache entries: the build folder's path only
# changes the debug info's working directory, never the code.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Builds on this machine are serialised: two at once only thrash two cores.
exec 9>"${CORVANE_BUILD_LOCK:-/tmp/corvane-build.lock}"
flock 9
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$here" -B "$build" -G Ninja "$@"
elif (($# > 0)); then
  cmake "$build" "$@"
fi
targets=()
for target in ${CORVANE_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
