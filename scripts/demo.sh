#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the demonstration scenario
# on the simulated desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
./build/release/orvessa-sim "${1:-scenarios/demo.scn}"
