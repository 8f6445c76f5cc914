#!/usr/bin/env bash
# Builds everything and runs the main job: the demo models through the host stand-in and its
# plug-ins, and SEAMGEN on the sample mesh. Results go to build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

out=build/demo
rm -rf "$out"
mkdir -p "$out"
build/host/kavraRun/kavra --plugin-info
for model in models/*/model.lua; do
  name=$(basename "$(dirname "$model")")
  echo "== model $name"
  build/host/kavraRun/kavra "$model" -o "$out/$name.csv"
done
echo "== SEAMGEN on tools/seamgen/samples"
for sample in tools/seamgen/samples/*.int; do
  [ -e "$sample" ] || continue
  cp "$sample" "$out/"
  (cd "$out" && printf '%s\n' "$(basename "$sample")" | ../tools/seamgen/seamgen)
done
echo "== results in $out"
ls -l "$out"
