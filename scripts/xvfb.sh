# Sourced by the test scripts: when there is no display, starts Xvfb on a
# free display number and stops it (only it) on exit. QV_XVFB_SCREEN sets
# its size (default 1280x1024x24).
qv_start_xvfb() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n
  for n in $(seq 90 199); do
    [[ -e /tmp/.X${n}-lock || -e /tmp/.X11-unix/X${n} ]] && continue
    Xvfb ":${n}" -noreset -nolisten tcp -screen 0 "${QV_XVFB_SCREEN:-1280x1024x24}" \
      >/dev/null 2>&1 &
    QV_XVFB_PID=$!
    export DISPLAY=":${n}"
    trap 'kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT
    local i
    for i in $(seq 1 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$QV_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$QV_XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}
