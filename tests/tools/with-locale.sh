#!/usr/bin/env bash
# with-locale.sh [--missing-status N] LOCALE [--] COMMAND [ARGS...]
#
# Runs COMMAND as on a desktop in that language: LANG and LC_ALL name LOCALE (such as
# de_DE.UTF-8, whose numbers have a decimal comma). Its exit status is COMMAND's, or N (2 unless
# --missing-status says otherwise) when the locale is not installed (./build.sh test generates it).
set -euo pipefail

missing_status=2
while [ $# -gt 0 ]; do
  case "$1" in
    --missing-status) missing_status=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: $0 [--missing-status N] LOCALE [--] COMMAND [ARGS...]" >&2; exit 2; }
wanted=$1
shift
[ "$1" = "--" ] && shift

# `locale -a` spells the character set its own way: de_DE.utf8 for de_DE.UTF-8
canonical() { printf '%s' "$1" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/'; }
installed() {
  local name
  while read -r name; do
    [ "$(canonical "$name")" = "$(canonical "$wanted")" ] && return 0
  done < <(locale -a 2>/dev/null)
  return 1
}
if installed; then
  exec env LANG="$wanted" LC_ALL="$wanted" "$@"
fi
echo "NOTICE: the locale $wanted is not installed (./build.sh test generates it); not run under it" >&2
exit "$missing_status"
