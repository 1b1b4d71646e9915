#!/bin/sh
# Builds the demo game's content for reeldev (app/reeldev/dev.toml):
#   BUILD/devcontent/                    group "game": game.ver.txt and game/lua.abpack
#   BUILD/devstartup/entergate.abpack    the start-up bundle from games/demo/Resources/EnterGate.txt
# under the host's default bundle keys, signed with a local team key made once in BUILD/devkeys.
# Usage: tools/reeldev-content.sh [BUILD]   (BUILD defaults to build/, reelpack must be built)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
PACK="$BUILD/app/reelpack"
KEYS="$BUILD/devkeys"
[ -x "$PACK" ] || { echo "reeldev-content: $PACK not built (cmake --build $BUILD --target reelpack)" >&2; exit 1; }

mkdir -p -m 700 "$KEYS"
umask 077
[ -f "$KEYS/bundle.txt" ] || echo 'Hd3uFz8mTc6jWs1N' > "$KEYS/bundle.txt"    # content.bundle_key default
[ -f "$KEYS/startup.txt" ] || echo 'Rp7tKw2eYb9dXq4V' > "$KEYS/startup.txt"  # startup.bundle_key default
[ -f "$KEYS/team.key" ] || "$PACK" keygen --out "$KEYS/team" >/dev/null
umask 022

SRC="$BUILD/devcontent-src"
rm -rf "$SRC" "$BUILD/devcontent"
mkdir -p "$SRC" "$BUILD/devstartup"
cp -R "$ROOT/games/demo/HostLua/Lua" "$SRC/lua"
echo '{"bundles": [{"name": "game/lua.abpack", "src": "lua", "prefix": "assets/hostlua/lua/"}]}' > "$SRC/group.json"
"$PACK" group --src "$SRC" --out "$BUILD/devcontent" --group game --version 1 \
  --key-file "$KEYS/bundle.txt" --sign-key "$KEYS/team.key"
"$PACK" entergate --src "$ROOT/games/demo/Resources/EnterGate.txt" --out "$BUILD/devstartup/entergate.abpack" \
  --key-file "$KEYS/startup.txt" --sign-key "$KEYS/team.key"
echo "reeldev-content: content public key (content.public_key of reelhost): $(cat "$KEYS/team.pub")"
