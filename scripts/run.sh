#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvane.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$build"
exec "$build/corvane" "$@"
