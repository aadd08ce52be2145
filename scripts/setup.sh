#!/usr/bin/env bash
# Installs every Debian package Corvane needs to build, test and run.
# Idempotent: asks apt only for what is missing, and updates the package
# lists once, only when something has to be installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  qt6-image-formats-plugins
  qcoro-qt6-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-material-design-icons-iconfont
  locales python3 procps xdg-utils dbus-daemon
  openssh-client openssh-server
  appstream desktop-file-utils dpkg-dev file
  clang-format
)
if [[ "${CORVANE_WITH_FUZZ:-0}" == 1 ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
# clang-tidy is large and only scripts/lint.sh needs it.
if [[ "${CORVANE_WITH_LINT:-0}" == 1 ]]; then
  PACKAGES+=(clang-tidy)
fi

# The tests run git in Russian and Ukrainian as well as in English.
LOCALES=(ru_RU.UTF-8 uk_UA.UTF-8)

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}" >&2
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# `locale -a` spells "ru_RU.UTF-8" as "ru_RU.utf8".
have_locale() {
  local wanted="${1%%.*}.utf8"
  locale -a 2>/dev/null | grep -qix "$wanted"
}

generate=()
for l in "${LOCALES[@]}"; do
  have_locale "$l" || generate+=("$l")
done
if ((${#generate[@]} > 0)); then
  echo "Generating locales: ${generate[*]}" >&2
  for l in "${generate[@]}"; do
    # Enabled in /etc/locale.gen too, so a later locale-gen keeps them.
    if grep -qE "^#? *${l//./\\.} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      "${SUDO[@]}" sed -i -E "s/^# *(${l//./\\.} UTF-8)\$/\1/" /etc/locale.gen
    else
      echo "$l UTF-8" | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${SUDO[@]}" locale-gen
fi
