#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs one of them:
#   fuzz/run.sh NAME [SECONDS]     for example: fuzz/run.sh parse_shortcut_fuzz 120
# Findings are written to build/fuzz/findings/NAME/; the corpus grows in build/fuzz/corpus/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: fuzz/run.sh NAME [SECONDS]}
seconds=${2:-120}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVESSA_TESTS=OFF -DORVESSA_FUZZ=ON >/dev/null
cmake --build build/fuzz --target "$name"
corpus=build/fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$corpus" "$findings"
options=(-max_total_time="$seconds" -artifact_prefix="$findings/")
dict=fuzz/${name%_fuzz}.dict
[[ -f $dict ]] && options+=(-dict="$dict")
exec "build/fuzz/fuzz/$name" "${options[@]}" "$corpus"
