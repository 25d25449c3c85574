#!/usr/bin/env bash
# Builds GNU as, objcopy and objdump for tic4x-coff from Debian's binutils-source
# into a cache outside the clone; the Vimbrel loader and disassembler tests use
# them as oracles (Debian's own binutils has no tic4x target).
# Prints the folder that holds the three tools. Does nothing when they are there.
set -euo pipefail

src_tar=$(ls /usr/src/binutils/binutils-*.tar.xz 2>/dev/null | head -n 1 || true)
if [ -z "$src_tar" ]; then
  echo "build-tic4x-binutils: binutils-source is not installed" >&2
  exit 1
fi
version=$(basename "$src_tar" .tar.xz)
cache=${MOLT4K_TOOL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/molt4k}
prefix=$cache/tic4x-$version
bin=$prefix/bin

have_tools() {
  [ -x "$bin/tic4x-coff-as" ] && [ -x "$bin/tic4x-coff-objcopy" ] && [ -x "$bin/tic4x-coff-objdump" ]
}
if have_tools; then
  echo "$bin"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tic4x-binutils.XXXXXX")
trap 'rm -rf "$work"' EXIT
started=$(date +%s)
echo "build-tic4x-binutils: building $version for tic4x-coff (once per machine)" >&2
tar -xJf "$src_tar" -C "$work"
cd "$work/$version"
# Debian's own patches are for its host toolchain; the pristine sources build the cross tools.
mkdir build && cd build
../configure -C --target=tic4x-coff --prefix="$prefix" --program-prefix=tic4x-coff- \
  --disable-nls --disable-werror --disable-gdb --disable-gdbserver --disable-sim \
  --disable-gprof --disable-gprofng --disable-ld --disable-gold --disable-libctf \
  --disable-readline --disable-libdecnumber --without-zstd --without-debuginfod \
  --disable-plugins --disable-shared --enable-static \
  --enable-targets=tic4x-coff >"$work/configure.log" 2>&1 \
  || { tail -n 40 "$work/configure.log" >&2; exit 1; }
jobs=$(nproc)
# only the libraries the three tools need, then the tools themselves
{ make -j"$jobs" MAKEINFO=true all-libiberty all-zlib all-bfd all-opcodes all-libsframe configure-binutils \
  && make -j"$jobs" MAKEINFO=true all-gas \
  && make -j"$jobs" -C binutils MAKEINFO=true objdump objcopy; } >"$work/make.log" 2>&1 \
  || { tail -n 60 "$work/make.log" >&2; exit 1; }
mkdir -p "$bin.partial"
cp gas/as-new "$bin.partial/tic4x-coff-as"
cp binutils/objcopy "$bin.partial/tic4x-coff-objcopy"
cp binutils/objdump "$bin.partial/tic4x-coff-objdump"
rm -rf "$bin"
mv "$bin.partial" "$bin"
echo "build-tic4x-binutils: done in $(( $(date +%s) - started )) s" >&2
echo "$bin"
