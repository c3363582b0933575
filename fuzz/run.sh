#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for the given
# number of seconds (default 120), starting from seeds made of the real devices'
# descriptors and reports, and from the seeds kept in fuzz/seeds/TARGET (shortcut
# texts: their first byte picks the layout, 0 us, 1 fr, 2 de; update replies).
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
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
((${#targets[@]})) || targets=(descriptor_fuzz sis_report_fuzz hex_text_fuzz recording_fuzz parse_shortcut_fuzz update_reply_fuzz)
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  inputs=("$corpus" "$seeds/$t")
  [[ -d fuzz/seeds/$t ]] && inputs+=("fuzz/seeds/$t")
  # Long enough for the largest seed, so that a whole recording (up to 120 KB) is
  # fuzzed and not only its first 4 KB; 4096 bytes for targets with small seeds.
  largest=$(find "${inputs[@]}" -type f -printf '%s\n' | sort -n | tail -1)
  max_len=$(( ${largest:-0} > 4096 ? ${largest:-0} : 4096 ))
  options=(-max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len" -artifact_prefix="$findings/")
  dict=fuzz/${t%_fuzz}.dict
  [[ -f $dict ]] && options+=(-dict="$dict")
  echo "fuzz: $t for ${seconds}s, inputs up to $max_len bytes"
  "$build/fuzz/$t" "${options[@]}" "${inputs[@]}"
done
