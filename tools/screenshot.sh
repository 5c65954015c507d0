#!/usr/bin/env bash
# A screenshot of a scene without a display, through SDL's offscreen driver and Mesa's software GL.
#   tools/screenshot.sh OUT.png [SCENE] [more rigpark arguments]
# SCENE defaults to the drawing tests' scene "Vista" (tests/window/assets); any other name is looked
# up in assets/scenes. Set RIGPARK_BUILD to use another build directory (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: tools/screenshot.sh OUT.png [SCENE] [rigpark arguments]}
scene=${2:-Vista}
shift $(( $# >= 2 ? 2 : 1 ))
game=${RIGPARK_BUILD:-build/release}/rigpark
[ -x "$game" ] || { echo "screenshot: no $game; build first (./rig build)" >&2; exit 1; }
assets=()
[ "$scene" = Vista ] && assets=(--assets tests/window/assets)
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
  "$game" --memory-prefs "${assets[@]}" --scene "$scene" --screenshot "$out" "$@"
echo "screenshot: $out"
