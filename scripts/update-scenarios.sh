#!/usr/bin/env bash
# Runs every scenario that has an expected output (scenarios/NAME.scn beside NAME.out)
# and writes what it prints now as its expected output, naming each file that changed:
# a deliberate change of what the program prints is this one command, and the diff
# is what to review before committing. A scenario that stops with an error keeps its
# file, is named, and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
changed=0
failed=0
for scn in scenarios/*.scn; do
  expected="${scn%.scn}.out"
  [[ -f "$expected" ]] || continue
  name=$(basename "$scn" .scn)
  status=0
  # Pictures go to the scratch folder: only the outputs are regenerated here.
  ORVESSA_SIM_OUTPUT="$work" ./build/release/orvessa-sim "$scn" >"$work/$name.stdout" 2>"$work/$name.stderr" ||
    status=$?
  if ((status != 0)); then
    echo "failed ($status): $scn"
    sed 's/^/  /' "$work/$name.stderr"
    failed=$((failed + 1))
    continue
  fi
  # As the tests compare it: standard output, then standard error.
  cat "$work/$name.stdout" "$work/$name.stderr" >"$work/$name.out"
  if ! cmp -s "$work/$name.out" "$expected"; then
    cp "$work/$name.out" "$expected"
    echo "changed: $expected"
    changed=$((changed + 1))
  fi
done
echo "update-scenarios: $changed changed, $failed failed"
((failed == 0))
