# shellcheck shell=bash
# Sourced by bench/run, bench/compare and scripts/soak: starts a private X display.
#
#   start_private_x SCRATCH-DIR
#
# Starts Xvfb (1024x768x24, on a display number Xvfb picks itself) and openbox, waits until
# openbox has finished starting, and exports DISPLAY. Both process ids go onto the caller's
# `started` array, whose exit trap stops them.
start_private_x() {
  local scratch="$1"
  # Xvfb picks a free display and writes its number to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^[0-9][0-9]*$' "$scratch/display" || { echo "$0: Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
  openbox >/dev/null 2>&1 &
  started+=($!)
  # wmctrl answers halfway through openbox's start already; the desktop mode is known only once
  # it has finished, and a window mapped before that would never be managed.
  wm_ready() { wmctrl -m 2>/dev/null | grep -q 'desktop" mode: OFF'; }
  for _ in $(seq 300); do
    wm_ready && break
    sleep 0.1
  done
  wm_ready || { echo "$0: openbox did not start" >&2; return 1; }
}
