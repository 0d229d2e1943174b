#!/usr/bin/env bash
# `make run`: starts build/windows/taplumo.exe under Wine.
#  - On the display in $DISPLAY when it can be reached.
#  - Otherwise on a private Xvfb; a fresh screenshot of it lands in
#    build/run/screen.png every few seconds while the program runs.
# The program runs from build/run/app/ (a copy of the exe), so its config.ini
# stays there between runs. Wine prefix: build/run/prefix (made on first use).
# Ctrl+C ends the program, its Wine session and the private Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUN=$ROOT/build/run
EXE=$ROOT/build/windows/taplumo.exe
SHOT_EVERY=${RUN_SHOT_SECONDS:-3}

if [ ! -f "$EXE" ]; then
  echo "run: $EXE is missing (make build)" >&2
  exit 1
fi

export WINEPREFIX=$RUN/prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko download prompts, no menu entries written to $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=d;winemenubuilder.exe=d"

xvfb_pid=""
shot_pid=""
app_pid=""
cleanup() {
  trap - EXIT INT TERM
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$shot_pid" ] && kill "$shot_pid" 2>/dev/null
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'echo; echo "run: stopping"; exit 130' INT TERM

mkdir -p "$RUN"
reachable() { xdpyinfo -display "$1" >/dev/null 2>&1; }

if [ -n "${DISPLAY:-}" ] && reachable "$DISPLAY"; then
  echo "run: on display $DISPLAY"
else
  [ -n "${DISPLAY:-}" ] && echo "run: display $DISPLAY cannot be reached"
  # Xvfb picks a free display number itself and writes it to fd 3 once it
  # accepts clients (-displayfd).
  exec 3> "$RUN/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$RUN/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  n=""
  for _ in $(seq 300); do
    n=$(tr -dc '0-9' < "$RUN/xvfb.display")
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$n" ]; then
    echo "run: Xvfb did not start; see build/run/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$n"
  echo "run: no usable display, started a private Xvfb on $DISPLAY (1280x800)."
  echo "run: a screenshot of it is saved to build/run/screen.png every ${SHOT_EVERY} s; Ctrl+C ends the program and Xvfb."
fi

mkdir -p "$RUN/app"
if [ ! -f "$WINEPREFIX/.taplumo-run" ]; then
  echo "run: making the Wine prefix build/run/prefix (first use, about 15 s)"
  wineboot -i >/dev/null 2>&1 || { echo "run: wineboot failed" >&2; exit 1; }
  wineserver -w
  touch "$WINEPREFIX/.taplumo-run"
fi

cp -f "$EXE" "$RUN/app/taplumo.exe"
if [ -n "$xvfb_pid" ]; then
  (
    while :; do
      sleep "$SHOT_EVERY"
      import -display "$DISPLAY" -window root -depth 8 "png:$RUN/screen.tmp.png" 2>/dev/null &&
        mv -f "$RUN/screen.tmp.png" "$RUN/screen.png"
    done
  ) &
  shot_pid=$!
fi

echo "run: starting taplumo.exe in build/run/app"
cd "$RUN/app"
wine taplumo.exe &
app_pid=$!
wait "$app_pid"
rc=$?
app_pid=""
echo "run: taplumo.exe ended (exit code $rc)"
exit "$rc"
