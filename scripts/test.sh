#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --workflow --preset test
