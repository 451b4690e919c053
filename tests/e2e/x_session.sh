# Sourced by scripts that need a private X display with a window manager.
# start_x_session: starts Xvfb on a free display (-displayfd) and openbox on it, exports
# DISPLAY, and sets x_session_pids. stop_x_session: stops both. Callers trap EXIT to stop.

x_session_pids=

start_x_session() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  x_session_pids=$!
  for _ in $(seq 200); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM

  openbox --sm-disable >/dev/null 2>&1 &
  x_session_pids="$! $x_session_pids"
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start" >&2
  return 1
}

stop_x_session() {
  local pid
  for pid in $x_session_pids; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  x_session_pids=
}
