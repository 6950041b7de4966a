#!/usr/bin/env bash
# The Windows programs under Wine against the release build's, on the same
# flights: the same screenshot and recording, byte for byte, through the
# bundled texture and through a PNG and a JPEG picture (baseline and
# progressive, made here with ImageMagick); the same report but for the
# rate; a second screenshot to the same file replaces it; tunnel1's headless
# refresh rate about 70 Hz. Builds the release programs when they are
# missing. Run from scripts/test-platforms windows; exits non-zero on any
# difference.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target programs >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"
cp assets/texmap.pcx "$work/linux/"
cp assets/texmap.pcx "$work/windows/"
picture="$root/docs/tunnel1.png"  # any PNG picture will do as a texture
convert "$picture" -quality 90 "$work/photo.jpg"
convert "$picture" -quality 90 -interlace JPEG "$work/progressive.jpg"

failed=0
fail() { echo "FAILED: $*"; failed=1; }

# program  frames  texture option
flights=(
  "1 37 "
  "2 150 --texture=$picture"
  "3 50 "
  "3 60 --texture=$work/progressive.jpg"
  "4 263 --texture=$picture"
  "5 41 "
  "5 45 --texture=$work/photo.jpg"
)
for flight in "${flights[@]}"; do
  read -r number frames texture <<<"$flight"
  options=(--display=none "--frames=$frames" --screenshot=shot.png --record=flight.gif)
  [[ -n $texture ]] && options+=("$texture")
  (cd "$work/linux" && "$root/build/release/apps/tunnel$number" "${options[@]}" </dev/null >report)
  (cd "$work/windows" && "$wine" "$root/build/windows/apps/tunnel$number.exe" "${options[@]}" \
     </dev/null >report)
  for file in shot.png flight.gif; do
    cmp -s "$work/linux/$file" "$work/windows/$file" ||
      fail "tunnel$number --frames=$frames ${texture:-}: $file differs"
  done
  diff <(sed 1d "$work/linux/report") <(sed 1d "$work/windows/report") >/dev/null ||
    fail "tunnel$number: the report differs"
  grep -q $'^FRAME RATE:[0-9.]*$' "$work/windows/report" ||
    fail "tunnel$number: the report's first line: $(head -1 "$work/windows/report" | od -c | head -1)"
  echo "tunnel$number, $frames frames${texture:+, ${texture##*/}}: screenshot and recording the same"
done

# The same screenshot name again: replaced, by the later frame's picture.
(cd "$work/linux" && "$root/build/release/apps/tunnel3" --display=none --frames=90 \
   --screenshot=again.png </dev/null >/dev/null)
for frames in 20 90; do
  (cd "$work/windows" && "$wine" "$root/build/windows/apps/tunnel3.exe" --display=none \
     "--frames=$frames" --screenshot=again.png </dev/null >/dev/null) ||
    fail "a screenshot to a file already there was refused"
done
cmp -s "$work/linux/again.png" "$work/windows/again.png" || fail "the second screenshot did not replace the first"
echo "a second screenshot to the same file replaces it"

# The headless refresh: 280 frames at 70.086 Hz, four seconds.
rate=$(cd "$work/windows" && "$wine" "$root/build/windows/apps/tunnel1.exe" --display=none --frames=280 \
         </dev/null | sed -n 's/^FRAME RATE://p')
awk -v rate="$rate" 'BEGIN { exit !(rate > 68 && rate < 72.5) }' ||
  fail "tunnel1's headless rate is $rate, not about 70"
echo "tunnel1 headless: FRAME RATE:$rate"
exit "$failed"
