#!/bin/sh
# A long session left standing in a level, as a player who walks away from
# the game: brmk_fixture (the product on the fixture cartridge) plays the
# first flow's script up to its first level (level 2, once the player has
# landed), then the level runs on its own for FRAMES frames, headless and
# unpaced (--turbo), translated. At 60 frames a second the default of
# 1,100,000 frames is about five hours of play. The level loop's head and
# frame body jump to each other every frame for the whole stay, so the run
# shows that a main loop of jumps goes on for as long as the game is played.
#
#   bench/fixture_level_idle.sh [BUILD_DIR] [FRAMES]
#
# Exit status 0 when the game is still in the level after FRAMES frames and
# the product ended with status 0; otherwise the product's output and its
# status. Not run by CI: it takes about a quarter of an hour.
set -eu
build=${1:-build}
frames=${2:-1100000}
exe="$build/tests/game/cartridge/brmk_fixture"
image="$build/tests/game/cartridge/fixture_cartridge.bin"
flow="$(dirname "$0")/../tests/game/cartridge/flows/main.script"
for f in "$exe" "$image"; do
    [ -e "$f" ] || { echo "no $f: build the brmk_fixture target" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The flow up to the level's start ($FFFCF5, presentation_state, 1 in level
# play) and the player's landing ($FFF9B8), then the stay; at its end the
# game must still be in level 2 ($FFF844, level_number).
script="$work/level_idle.script"
sed -e '/^SCREENSHOT/d' -e '/^WAIT_RAM8 FFFCF5 01$/q' "$flow" >"$script"
grep -q '^WAIT_RAM8 FFFCF5 01$' "$script" || { echo "$flow no longer enters its level that way" >&2; exit 2; }
cat >>"$script" <<EOF
WAIT_RAM8 FFF9B8 FF
WAIT $frames
ASSERT_RAM8 FFFCF5 01
ASSERT_RAM16 FFF844 0002
EXIT 0
EOF

start=$(date +%s)
status=0
APPIMAGE="$work/brmk.AppImage" HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$exe" "$image" --input-script "$script" --turbo >"$work/out" 2>"$work/err" || status=$?
end=$(date +%s)
echo "fixture level idle: $frames frames in the level, status $status, $((end - start)) s wall time"
grep -E '^\[session\] loop ended|^\[INTERP\]|runaway|watchdog|^\[input_script\]' "$work/err" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/err" >&2
    exit "$status"
fi
