#!/usr/bin/env bash
# with-x-server.sh [--size WxH] [--missing-status N] [--no-window-manager] [--] COMMAND [ARGS...]
#
# Runs COMMAND on a private X server (Xvfb) with a window manager (openbox), as a user's desktop
# runs the programs: real windows with frames, maximise and focus. The benchmarks that measure a
# window use it, and the tests that must see windows as a desktop frames them; the screen is
# 1920x1080 unless --size says otherwise. With --no-window-manager the server runs alone, as a
# kiosk or a bare X session does: windows get no frame and the window system never tells one.
# COMMAND sees DISPLAY and QT_QPA_PLATFORM=xcb; the server and the window manager end with it. Its
# exit status is COMMAND's, or N (2 unless --missing-status says otherwise) when Xvfb, openbox or
# the X utilities are not installed.
set -euo pipefail

size=1920x1080
missing_status=2
window_manager=openbox
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --missing-status) missing_status=$2; shift 2 ;;
    --no-window-manager) window_manager=""; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--size WxH] [--missing-status N] [--no-window-manager] [--] COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb $window_manager xdpyinfo xprop; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (./build.sh test installs it)" >&2; exit "$missing_status"; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor it is given. Two servers
# starting at once may pick the same number, and the later one gives up: it is started again.
# Generous deadlines (30 s): under a parallel test run the server and the window manager start slowly.
# -noreset: a server resets when its last client leaves, and refuses new ones meanwhile; the check
# that it answers is such a client, and openbox would come during that reset.
start_x_server() {
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  display=""
  for _ in $(seq 300); do
    read -r -t 0.1 -u "$fd" display && break || true
    kill -0 "$x_pid" 2>/dev/null || break
  done
  exec {fd}<&-
  [ -n "$display" ] || return 1
  # a server that gave up on its number after telling it never answers: started again then
  for _ in $(seq 300); do
    DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$x_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
started=""
for attempt in 1 2 3 4 5; do
  start_x_server && { started=1; break; }
  kill "$x_pid" 2>/dev/null || true
  wait "$x_pid" 2>/dev/null || true
  x_pid=""
  sleep "0.$attempt"
done
if [ -z "$started" ]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$display"

# openbox takes the screen's selection once it manages it; wait for that before starting windows.
if [ -n "$window_manager" ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  managed=""
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { managed=1; break; }
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$managed" ]; then
    echo "$0: openbox did not take the screen:" >&2
    cat "$work/openbox.log" >&2
    exit 2
  fi
fi

export QT_QPA_PLATFORM=xcb
set +e
"$@"
status=$?
set -e
exit "$status"
