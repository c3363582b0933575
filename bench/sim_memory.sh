#!/usr/bin/env bash
# orvessa-sim's peak memory against the frames it plays: scenarios of 10,000 and of
# 100,000 SiS frames (cycles of a two-finger swipe of 90 frames and 10 empty frames),
# in the debug form (a standard-error line per report) and in the application form
# (the posted events). Prints the peak resident size of each, the median of three
# runs, and the ratio of 100,000 frames to 10,000.
#
#   bench/sim_memory.sh [ORVESSA_SIM]   the release build's by default
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/release/orvessa-sim}
[[ -x $sim ]] || { echo "no $sim: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scenario() {  # FORM CYCLES
  echo 'display add id=1 name="Built-in" bounds=0,0,1512,982 pixels=3024x1964 vendor=1552 model=41001 builtin main'
  echo 'display add id=2 name="Touch" bounds=1512,0,1920,1080 vendor=4268 model=41132 serial=1'
  echo 'device add sis'
  echo 'defaults write targetDisplayKey -string "4268:41132:1:1920x1080"'
  if [[ $1 == debug ]]; then echo 'launch --debug'; else echo 'launch'; fi
  echo 'wait 100ms'
  for ((i = 0; i < $2; i++)); do
    echo 'swipe 2 0 -300 790ms rest=100ms'  # 11 frames at rest, 79 moving
    echo 'lift 10'
  done
}

peak() {  # SCENARIO: the median peak resident size of three runs, in kB
  for run in 1 2 3; do
    /usr/bin/time -f %M -o "$work/rss" "$sim" "$1" > /dev/null
    cat "$work/rss"
  done | sort -n | sed -n 2p
}

for form in debug app; do
  scenario $form 100 > "$work/10k.scn"
  scenario $form 1000 > "$work/100k.scn"
  small=$(peak "$work/10k.scn")
  large=$(peak "$work/100k.scn")
  echo "$form form: 10,000 frames ${small} kB, 100,000 frames ${large} kB," \
    "ratio $(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')"
done
