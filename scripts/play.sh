#!/usr/bin/env bash
# Starts the game: the desktop front end when it is built, else the headless demo.
set -euo pipefail
build=${1:-build}
if [[ -x "$build/desktop/tivra" ]]; then
  exec "$build/desktop/tivra" "${@:2}"
fi
exec "$build/tools/tivra-demo"
