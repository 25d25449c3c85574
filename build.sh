#!/usr/bin/env bash
# ./build.sh run [ostrel|meridot|plonder|wistrel|vimbrel] [program args...]
# ./build.sh test   (the code format, every test, the fuzz targets briefly, and every source checked by clang too)
# ./build.sh clang  (the whole suite built with clang in build-clang, and its tests run)
# Each installs what is missing (Debian packages), configures and builds first.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-charts-dev qt6-serialport-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum fonts-liberation2 poppler-utils
  srecord flex bison binutils-source xz-utils clang clang-format libclang-rt-14-dev
  desktop-file-utils shared-mime-info
  xvfb openbox x11-utils locales)

# The desktop languages the tests run the programs' texts under: a comma-decimal one and one
# whose case rules differ from ASCII.
TEST_LOCALES=(de_DE.UTF-8 tr_TR.UTF-8)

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

ensure_locales() {
  local missing=()
  for l in "${TEST_LOCALES[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l%.UTF-8}.utf8" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Generating locales: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # every test locale enabled in /etc/locale.gen, present ones too: locale-gen rebuilds the
  # locales from that list and drops one made another way (localedef)
  for l in "${TEST_LOCALES[@]}"; do
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null ||
      $sudo sed -i "s/^# *$l UTF-8\$/$l UTF-8/" /etc/locale.gen 2>/dev/null || true
    grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen
}

BUILD_DIR=${MOLT4K_BUILD_DIR:-build}

build() {
  ensure_packages
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # MOLT4K_DEBUG_INFO=0 (CI): the same optimised code without debugging data, a quarter less
    # compile time; it counts when the build folder is first made
    local flags=()
    [ "${MOLT4K_DEBUG_INFO:-1}" = 0 ] && flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
  fi
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# Every source of the suite checked by clang's front end too (MOLT4K_SYNTAX_ONLY: no code is made,
# so it costs about half a build), in $BUILD_DIR/clang-check: what clang refuses stops the test run.
# ./build.sh clang builds and runs the whole suite with clang.
check_with_clang() {
  local dir=$BUILD_DIR/clang-check
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMOLT4K_SYNTAX_ONLY=ON
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

# Every C++ source in the one format of .clang-format (Debian 12's clang-format 14): a file
# that differs is named with the lines to change and stops the test run.
check_format() {
  local files=()
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
  else
    mapfile -t files < <(find platform shared ostrel meridot plonder wistrel vimbrel tests \
      -name '*.cpp' -o -name '*.h')
  fi
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Some sources are not in the project's format: run clang-format -i on the files named above." >&2
    return 1
  fi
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
    ensure_packages
    check_format
    ensure_locales
    # The tic4x-coff tools (test oracles) build once per machine into a cache,
    # beside the project build; the tests that need them skip when they are absent.
    tools_log=$(mktemp)
    tests/tools/build-tic4x-binutils.sh >"$tools_log" 2>&1 &
    tools_pid=$!
    build
    check_with_clang
    if wait "$tools_pid"; then
      MOLT4K_TIC4X_BIN=$(tail -n 1 "$tools_log")
      export MOLT4K_TIC4X_BIN
      grep -h '^build-tic4x-binutils' "$tools_log" || true
    else
      echo "NOTICE: the tic4x-coff tools could not be built; the tests that compare with them skip:" >&2
      tail -n 20 "$tools_log" >&2
    fi
    rm -f "$tools_log"
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
    tests/tools/run-fuzzers.sh
    ;;
  clang)
    ensure_packages
    ensure_locales
    if [ ! -f build-clang/build.ninja ]; then
      CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja
    fi
    cmake --build build-clang --parallel "$(nproc)"
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-clang --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  *)
    echo "usage: $0 run [ostrel|meridot|plonder|wistrel|vimbrel] [args...] | $0 test | $0 clang" >&2
    exit 2
    ;;
esac
