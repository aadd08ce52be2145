#!/usr/bin/env bash
# Builds the Debian package of Corvane. Usage: scripts/package.sh [output-dir]
# The package lands in output-dir (default build-package/); its library
# dependencies come from dpkg-shlibdeps, git's from the version installed here.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_PACKAGE_BUILD_DIR:-$here/build-package}"
out="${1:-$build}"

"$here/scripts/setup.sh"

# The package is tested against the git of this machine; older ones are not.
git_version="$(dpkg-query -W -f='${Version}' git)"
"$here/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF \
  -DCORVANE_DEB_RUNTIME_DEPENDS="git (>= ${git_version})"

mkdir -p "$out"
(cd "$build" && cpack --config CPackConfig.cmake -B "$out")
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
