#!/bin/sh
# on_x_server.sh PROGRAM [ARGS...]: runs a test on a private X server, for what only a real window
# system shows (the titles the window manager is given). Without Xvfb the test is skipped: exit 77.
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
tmp=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x900x24 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
# Xvfb writes its display number once it takes connections.
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 100 ] && kill -0 $xvfb 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(head -n 1 "$tmp/display") QT_QPA_PLATFORM=xcb "$@"
rc=$?
exit $rc
