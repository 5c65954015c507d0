#!/usr/bin/env bash
# The README's pictures, made by the game itself: one scripted run of `rigpark --script` on SDL's
# offscreen driver (Mesa's software renderer) writes docs/*.png at 1280x720, quality 2.
#   tools/readme_shots.sh [OUT_DIR]   (default docs/; set RIGPARK_BUILD for another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
game=${RIGPARK_BUILD:-build/release}/rigpark
[ -x "$game" ] || { echo "readme_shots: no $game; build first (./rig build)" >&2; exit 1; }
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT

level() {  # a level loaded past its loading window, on its opening view
  printf '{"setInt":{"primerPartida":5,"tutorial":5,"nivelActual":%d,"nivelDisponible":36,"calidad":2}}\n' "$1"
  printf '{"scene":"Escenario"}\n{"seconds":2.5}\n'
}
chase() { printf '{"call":"Escenario","component":"ControlCamara","op":"_SiguienteCamara"}\n{"seconds":1.5}\n'; }
key() { printf '{"key":"%s","state":"down"}\n{"frames":2}\n{"key":"%s","state":"up"}\n{"frames":2}\n' "$1" "$1"; }
shot() { printf '{"screenshot":"%s/%s.png"}\n' "$out" "$1"; }

{
  printf '{"scene":"Menu"}\n{"seconds":1.5}\n'; shot menu
  level 0; shot level-port
  level 12; shot level-yard
  level 24; shot level-estate
  # Engine on, into first gear, a little throttle and a turn: the chase view on the move.
  level 1; chase; key e; printf '{"seconds":4.5}\n'; key r; key r; key r
  printf '{"key":"w","state":"down"}\n{"key":"d","state":"down"}\n{"seconds":1.6}\n'
  printf '{"key":"w","state":"up"}\n{"key":"d","state":"up"}\n{"seconds":0.3}\n'; shot chase
  # A trailer level, the chase camera swung round to show the trailer waiting behind the truck.
  level 8; chase
  printf '{"set":"#MainCamera","component":"Camara","field":"Monto","value":[-150,22,230]}\n{"seconds":2}\n'
  shot trailer
  # Parked: the flags a rig standing in the zone sets, then the hold and the result window.
  level 0
  for f in tr1 tr2 tr3 tr4 frontal trasera; do
    printf '{"set":"Escenario","component":"ControlParqueo","field":"%s","value":true}\n' "$f"
  done
  printf '{"seconds":4}\n'; shot result
} > "$script"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
  "$game" --memory-prefs --size 1280x720 --script "$script" > /dev/null
echo "readme_shots: $out/{menu,level-port,level-yard,level-estate,chase,trailer,result}.png"
