#!/bin/sh
# Makes the README's five pictures of the demo (360 × 640 PNG) by playing it headless on the
# stepped clock: the loading screen of a start from the signed Lua bundle, the slot hall and its
# spin (playthrough spin.lua, whose touches are for a 360 × 640 screen), the cash-out dialog and
# the cash-out record (playthrough cashout_paypal.lua, touches for 720 × 1280, so its frames are
# scaled down with ImageMagick; the cash-out UI in charge and reeldev started by the runner).
# Usage: tools/screenshots.sh [BUILD] [OUT]   (BUILD defaults to build/, OUT to docs/screenshots/)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
OUT=${2:-$ROOT/docs/screenshots}
cd "$ROOT"
HOST="$BUILD/app/reelhost"
PACK="$BUILD/app/reelpack"
DEMO="$ROOT/games/demo"
for tool in "$HOST" "$PACK"; do
  [ -x "$tool" ] || { echo "screenshots: $tool not built (make build)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "screenshots: ImageMagick's convert is missing (make deps)" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# run NAME ARGS...: one headless run; its log stays in TMP and is shown on failure.
run() {
  name=$1
  shift
  echo "screenshots: $name"
  if ! "$HOST" --data-dir "$TMP/$name-data" --log-file "$TMP/$name.log" --log-level info --step 0.05 \
    "$@" >"$TMP/$name.out" 2>&1; then
    echo "screenshots: the $name run failed" >&2
    tail -n 30 "$TMP/$name.out" "$TMP/$name.log" >&2
    exit 1
  fi
}

# The loading screen: the demo packaged with its scripts in a signed bundle, first frame.
mkdir -p "$TMP/package"
cp -R "$DEMO/Resources" "$DEMO/ui" "$TMP/package/"
echo 'Hd3uFz8mTc6jWs1N' >"$TMP/bundle.key" # content.bundle_key default
"$PACK" keygen --out "$TMP/team" >/dev/null
"$PACK" bundle --src "$DEMO/HostLua/Lua" --prefix assets/hostlua/lua/ --name game/lua.abpack \
  --out "$TMP/package/game/lua.abpack" --key-file "$TMP/bundle.key" --sign-key "$TMP/team.key" >/dev/null
run loading --config /dev/null --run-mode BuildLocalTest --package-dir "$TMP/package" \
  --set content.public_key="$(cat "$TMP/team.pub")" --screen 360x640 --frames 1 --screenshot "$TMP/loading.png"

# The hall after a spin and the reels turning.
run spin --config /dev/null --run-mode EditorLocalTest --package-dir "$DEMO" --seconds 40 --screen 360x640 \
  --playthrough "$DEMO/playthroughs/spin.lua" --playthrough-out "$TMP/spin"

# The cash-out dialog with the money earned and the record of the cash-out.
printf 'demoCashOutUI = true\nrequire("game.main").Start()\n' >"$TMP/gate.lua"
run cashout --config "$ROOT/reelhost.toml" --package-dir "$DEMO" --enter-gate "$TMP/gate.lua" \
  --set reeldev.start=true --seconds 120 --screen 720x1280 \
  --playthrough "$DEMO/playthroughs/cashout_paypal.lua" --playthrough-out "$TMP/cashout"

mkdir -p "$OUT"
cp "$TMP/loading.png" "$OUT/1_loading.png"
cp "$TMP/spin/after_spin.png" "$OUT/2_hall.png"
cp "$TMP/spin/spinning.png" "$OUT/3_spinning.png"
convert "$TMP/cashout/07_dialog_earned.png" -resize 360x640 -strip "$OUT/4_cashout.png"
convert "$TMP/cashout/15_records_processing.png" -resize 360x640 -strip "$OUT/5_record.png"
echo "screenshots: five pictures in $OUT"
