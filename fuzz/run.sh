#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for the given
# number of seconds (default 120), starting from seeds made of the real devices'
# descriptors and reports. Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
shift || true
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVESSA_TESTS=OFF -DORVESSA_FUZZ=ON >/dev/null
cmake --build "$build"

seeds=$build/seeds
mkdir -p "$seeds"/{descriptor_fuzz,sis_report_fuzz,hex_text_fuzz,recording_fuzz}
for f in tests/fixtures/hid-recordings/*.hid; do
  [[ -e "$f" ]] || continue
  name=$(basename "$f" .hid)
  # Descriptor seeds: a length byte covering the whole descriptor, then the descriptor and one report.
  desc=$(grep -m1 '^R:' "$f" | cut -d' ' -f3-)
  report=$(grep -m1 '^E:' "$f" | cut -d' ' -f4- || true)
  len=$(( ($(wc -w <<<"$desc") + 3) / 4 ))
  ((len > 255)) && len=255
  { printf '%02x ' "$len"; echo "$desc $report"; } | xxd -r -p >"$seeds/descriptor_fuzz/$name"
  cp "$f" "$seeds/recording_fuzz/$name"
done
printf '07 02 01\n0x07,0x02,0x01\nFF 100 zz 0A\n' >"$seeds/hex_text_fuzz/wake"
printf '+1a2b' >"$seeds/hex_text_fuzz/id"
# Settings (ghost 1.0, palm 24.0, limit 4.0, every switch on), then a two-finger report.
{ printf '000000000000f03f 0000000000003840 0000000000001040 0f 91'
  printf ' 01 00 e8 03 d0 07 05 00 07 00 01 01 b8 0b a0 0f 08 00 06 00'
  for _ in $(seq 30); do printf ' 00'; done; printf ' 02'; for _ in $(seq 12); do printf ' 00'; done; } |
  xxd -r -p >"$seeds/sis_report_fuzz/two-fingers"

targets=("$@")
((${#targets[@]})) || targets=(descriptor_fuzz sis_report_fuzz hex_text_fuzz recording_fuzz parse_shortcut_fuzz)
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  options=(-max_total_time="$seconds" -print_final_stats=1 -max_len=4096 -artifact_prefix="$findings/")
  dict=fuzz/${t%_fuzz}.dict
  [[ -f $dict ]] && options+=(-dict="$dict")
  echo "fuzz: $t for ${seconds}s"
  "$build/fuzz/$t" "${options[@]}" "$corpus" "$seeds/$t"
done
