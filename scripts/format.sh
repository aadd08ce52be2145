#!/usr/bin/env bash
# Formats every C++ file under src/, tests/, bench/ and fuzz/ with the
# repository's .clang-format. Usage: scripts/format.sh [--check]
#   --check  change nothing; list the places that differ and fail if any do
#            (the test suite runs this as `format_check`).
# CLANG_FORMAT names another clang-format binary; the tree is kept in the
# format of Debian 12's clang-format 14, which scripts/setup.sh installs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
formatter="${CLANG_FORMAT:-clang-format}"
mode=(-i)
if [[ "${1:-}" == --check ]]; then
  mode=(--dry-run --Werror --ferror-limit=1)
fi
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 "$formatter" --style=file "${mode[@]}"
