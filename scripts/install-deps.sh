#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillon need.
# Packages already present are skipped; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ make pkg-config ninja-build
  # engine
  libpcre2-dev libicu-dev libxxhash-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # windows
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # document converters
  poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui
  # peers of the end-to-end benchmark, screenshots under a real X server
  ripgrep ugrep xvfb x11-apps
  # fuzzing the project reader
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
