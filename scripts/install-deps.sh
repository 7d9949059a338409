#!/usr/bin/env bash
# Installs the Debian packages Quillon needs; packages already present are skipped and
# apt-get runs only when something is missing.
#   install-deps.sh run    what building and running the two programs need
#   install-deps.sh test   that, and what the tests, the benchmarks and the install checks need
#   install-deps.sh fuzz   that, and the fuzzing toolchain
set -euo pipefail
set_name="${1:-test}"

run_packages=(
  # toolchain
  cmake g++ make pkg-config ninja-build
  # engine
  libpcre2-dev libicu-dev libxxhash-dev
  # windows; the icon is drawn through the SVG plugins
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  # document converters
  poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui
)
test_packages=(
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # peers of the end-to-end benchmark, screenshots under a real X server
  ripgrep ugrep xvfb x11-apps
  # the install checks: desktop entries, MIME types, man pages, the .deb
  desktop-file-utils shared-mime-info libxml2-utils groff-base dpkg-dev file
)
fuzz_packages=(clang libclang-rt-14-dev)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  fuzz) packages=("${run_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: $0 [run|test|fuzz]" >&2; exit 2 ;;
esac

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
