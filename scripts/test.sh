#!/usr/bin/env bash
# Builds everything in Release (-O3) and runs the whole test suite; then, when the real IPhreeqc
# source is beside the checkout (../shared/iphreeqc), builds it once and runs the tests labelled
# "iphreeqc" (those that run an engine through the IPhreeqc API) in a second build on it, which
# builds only those tests and what they load (target iphreeqc-tests); then
# the whole suite again under ASan and UBSan with debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
shared=${KAVRA_SHARED_DIR:-$(pwd)/../shared}

started=$SECONDS
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRA_SHARED_DIR="$shared"
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"
echo "== Release pass: $((SECONDS - started)) s"

started=$SECONDS
if [ -x "$shared/iphreeqc/build.sh" ]; then
  prefix=$(pwd)/build-real/iphreeqc
  if [ -f "$prefix/lib/libIPhreeqc.so" ]; then
    echo "== Real IPhreeqc: reusing $prefix"
  else
    "$shared/iphreeqc/build.sh" "$prefix"
  fi
  cmake -S . -B build-real -G Ninja -DCMAKE_BUILD_TYPE=Release -DIPHREEQC_ROOT="$prefix" \
    -DKAVRA_SHARED_DIR="$shared" -DKAVRA_BUILD_BENCHMARKS=OFF -DKAVRA_BUILD_SEAMGEN=OFF
  cmake --build build-real -j "$jobs" --target iphreeqc-tests
  count=$(ctest --test-dir build-real -N -L iphreeqc | sed -n 's/^Total Tests: *//p')
  ctest --test-dir build-real --output-on-failure -j "$jobs" -L iphreeqc
  echo "== Real-engine pass: $count tests on the real IPhreeqc ($prefix), $((SECONDS - started)) s"
else
  echo "== Real-engine pass skipped: no real IPhreeqc source in $shared/iphreeqc"
fi

started=$SECONDS
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRA_SANITIZE=ON -DKAVRA_BUILD_BENCHMARKS=OFF \
  -DKAVRA_SHARED_DIR="$shared"
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
echo "== Sanitizer pass: $((SECONDS - started)) s"
