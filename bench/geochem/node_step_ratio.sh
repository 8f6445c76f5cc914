#!/usr/bin/env bash
# The node step of the built-in engine beside that of the reference IPhreeqc, alternating:
# node_step_ratio.sh [build folder] [pairs]. Each pair runs geochem_node_step_benchmark, then
# geochem_node_step_reference (three repetitions each, their medians); prints every pair and the
# median over the pairs of the reference's time over the built-in engine's, for the equilibrium
# and the kinetic step. The build needs a reference IPhreeqc (KAVRA_REFERENCE_IPHREEQC).
set -euo pipefail
build=${1:-build}
pairs=${2:-7}
bench="$build/bench/geochem"
medians() {
  "$1" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ { printf "%s ", $2 }'
}
for _ in $(seq "$pairs"); do
  echo "$(medians "$bench/geochem_node_step_benchmark") $(medians "$bench/geochem_node_step_reference")"
done | awk '
  { eq[NR] = $3 / $1; kin[NR] = $4 / $2
    printf "built-in %6.1f %6.1f us   reference %6.1f %6.1f us   ratio %5.2f %5.2f\n", $1, $2, $3, $4, eq[NR], kin[NR] }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END { printf "median ratio: equilibrium %.2f, kinetics %.2f (%d pairs)\n", median(eq, NR), median(kin, NR), NR }'
