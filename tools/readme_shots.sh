#!/usr/bin/env bash
# The README's pictures, made by the game itself (tools/readme_shots.py says how): docs/*.png at
# 1280x720, quality 2, the driving pictures from real drives along the levels' good drives.
#   tools/readme_shots.sh [OUT_DIR]   (default docs/; set RIGPARK_BUILD for another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 tools/readme_shots.py "$@"
