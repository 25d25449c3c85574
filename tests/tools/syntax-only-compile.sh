#!/usr/bin/env bash
# The compiler launcher of a MOLT4K_SYNTAX_ONLY build (cmake/Molt4k.cmake): runs the compile
# command, which checks the source and writes no object file, then leaves an empty object file
# behind, so the source counts as checked until it changes.
"$@" || exit
while [ $# -gt 1 ]; do
  if [ "$1" = -o ]; then
    : >"$2"
    exit 0
  fi
  shift
done
