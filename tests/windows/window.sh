#!/usr/bin/env bash
# The Windows build's window under Wine, on a private Xvfb: tunnel1.exe opens
# its window, the window shows the tunnel (its middle holds many colours, as
# the textured wall does, and no black screen does), a key typed at it ends
# the flight, and the program reports and exits 0.
#
#   window.sh WINE TUNNEL1_EXE TEXTURE WORK_FOLDER
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
set -euo pipefail
wine=$1 program=$2 texture=$3 work=$4
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "window.sh: $tool is missing; skipped"; exit 77; }
done
mkdir -p "$work"
# A Wine prefix of its own, made once: the tests' other prefix has no display.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3
export DISPLAY=":$display"
flight=""
cleanup() {
  [[ -n $flight ]] && kill "$flight" 2>/dev/null
  "${wine%/*}/wineserver" -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
[[ -d $WINEPREFIX ]] || "$wine" wineboot --init >/dev/null 2>&1 || true

cp "$texture" "$work/texmap.pcx"
(cd "$work" && exec "$wine" "$program" --display=window </dev/null >"$work/out" 2>"$work/err") &
flight=$!

window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^tunnel1' 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  kill -0 "$flight" 2>/dev/null || { echo "tunnel1 ended before its window appeared:"; cat "$work/err"; exit 1; }
  sleep 0.1
done
[[ -n $window ]] || { echo "no window named tunnel1 appeared"; cat "$work/err"; exit 1; }
sleep 1  # a few frames drawn

# The middle of the window: the tunnel's wall, in many colours.
xwd -silent -id "$window" >"$work/window.xwd"
geometry=$(convert "$work/window.xwd" -format '%w %h' info:)
read -r width height <<<"$geometry"
colours=$(convert "$work/window.xwd" -gravity center -crop "$((width / 2))x$((height / 2))+0+0" \
  -format '%k' info:)
echo "window ${width}x${height}, $colours colours in its middle"
[[ $colours -ge 16 ]] || { echo "the window does not show the tunnel"; exit 1; }

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" space
xdotool key space
for _ in $(seq 1 100); do
  kill -0 "$flight" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$flight" 2>/dev/null; then
  echo "a key did not end the flight"
  exit 1
fi
status=0
wait "$flight" || status=$?
flight=""
echo "exit $status; report: $(tr '\n' '|' <"$work/out")"
[[ $status -eq 0 ]] || { cat "$work/err"; exit 1; }
grep -q '^FRAME RATE:' "$work/out" || { echo "no report"; exit 1; }
