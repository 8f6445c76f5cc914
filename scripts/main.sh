#!/usr/bin/env bash
# Builds everything and runs the main job: the demo models through the host stand-in and its
# plug-ins, and SEAMGEN on the sample mesh. Results go to build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

root=$(pwd)
out=$root/build/demo
kavra=$root/build/host/kavraRun/kavra
rm -rf "$out"
mkdir -p "$out"
"$kavra" --plugin-info
# Each model runs in a folder of its own: the geochemical models write files per node there.
for model in models/*/model.lua; do
  name=$(basename "$(dirname "$model")")
  echo "== model $name"
  mkdir -p "$out/$name"
  (cd "$out/$name" && "$kavra" "$root/$model" -o "$out/$name.csv")
done
echo "== SEAMGEN on tools/seamgen/samples"
for sample in tools/seamgen/samples/*.int; do
  [ -e "$sample" ] || continue
  mkdir -p "$out/seamgen"
  cp "$sample" "$out/seamgen/"
  (cd "$out/seamgen" && printf '%s\n' "$(basename "$sample")" | "$root/build/tools/seamgen/seamgen")
done
echo "== results in $out"
ls -l "$out"
