#!/usr/bin/env bash
# with-x-server.sh [--size WxH] [--] COMMAND [ARGS...]
#
# Runs COMMAND on a private X server (Xvfb) with a window manager (openbox), as a user's desktop
# runs the programs: real windows with frames, maximise and focus. The benchmarks that measure a
# window use it; the screen is 1920x1080 unless --size says otherwise. COMMAND sees DISPLAY and
# QT_QPA_PLATFORM=xcb; the server and the window manager end with it. Its exit status is COMMAND's.
set -euo pipefail

size=1920x1080
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--] COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (./build.sh test installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor it is given.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
display=""
for _ in $(seq 100); do
  read -r -t 0.1 -u "$fd" display && break || true
  kill -0 "$x_pid" 2>/dev/null || break
done
exec {fd}<&-
if [ -z "$display" ]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# openbox takes the screen's selection once it manages it; wait for that before starting windows.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

export QT_QPA_PLATFORM=xcb
set +e
"$@"
status=$?
set -e
exit "$status"
