#!/usr/bin/env bash
# ./build.sh run [ostrel|meridot|plonder|wistrel|vimbrel] [program args...]
# ./build.sh test
# Both install what is missing (Debian packages), configure and build first.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-charts-dev qt6-serialport-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum fonts-liberation2 poppler-utils srecord)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_DIR=${MOLT4K_BUILD_DIR:-build}

build() {
  ensure_packages
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    program=ostrel
    case "${1:-}" in
      ostrel|meridot|plonder|wistrel|vimbrel) program=$1; shift ;;
    esac
    build
    if [ ! -x "$BUILD_DIR/bin/$program" ]; then
      echo "$program is not built yet: this version of the suite does not have it." >&2
      exit 1
    fi
    exec "$BUILD_DIR/bin/$program" "$@"
    ;;
  test)
    build
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  *)
    echo "usage: $0 run [ostrel|meridot|plonder|wistrel|vimbrel] [args...] | $0 test" >&2
    exit 2
    ;;
esac
