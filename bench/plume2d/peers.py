#!/usr/bin/env python3
"""kavra beside DOLFINx/PETSc on the 2-D plume (see plume_problem.py), whole processes,
alternating in one run, with the answers compared.

    peers.py [--kavra PATH] [--sizes 100,300,1000] [--repeat 3] [--runs kavra-direct,lu,...]

Runs (each once per round, rounds repeated): kavra-direct, lu (PETSc's LU with nested
dissection), mumps, kavra-iterative, bcgs (PETSc's BiCGSTAB with ILU(0)). Prints, per N and
run, the median wall and CPU seconds and the medians of their phases, then kavra's ratios to
its peers, and how far each answer lies from kavra-direct's, or else the first run's (max |dC|).
The PETSc runs need Debian's python3-dolfinx (/usr/bin/python3)."""
import argparse
import os
import tempfile

import plume_problem as plume

RUNS = ["kavra-direct", "lu", "mumps", "kavra-iterative", "bcgs"]
PYTHON = "/usr/bin/python3"


def run_once(name, n, folder, kavra):
    """wall, cpu, phases, result file of one run."""
    if name.startswith("kavra-"):
        return plume.run_kavra(kavra, n, name[len("kavra-"):], folder)
    result = os.path.join(folder, "plume%d_%s.csv" % (n, name))
    wall, cpu, stderr = plume.run([PYTHON, os.path.join(plume.HERE, "petsc_plume.py"), str(n), name, result])
    phases = {}
    for line in stderr.splitlines():
        parts = line.split()
        if len(parts) == 2 and not line.startswith("INFO"):
            phases[parts[0]] = float(parts[1])
    return wall, cpu, phases, result


def report(n, names, runs):
    print("\nN = %d (medians of %d)" % (n, len(runs[names[0]])))
    for name in names:
        r = runs[name]
        phases = sorted({p for x in r for p in x[2]}, key=lambda p: list(r[0][2]).index(p) if p in r[0][2] else 99)
        text = ", ".join("%s %.3f" % (p, plume.median([x[2].get(p, 0.0) for x in r])) for p in phases)
        print("  %-16s wall %8.3f s  cpu %8.3f s   %s" % (name, plume.median([x[0] for x in r]),
                                                       plume.median([x[1] for x in r]), text))
    for ours, peer in (("kavra-direct", "lu"), ("kavra-direct", "mumps"), ("kavra-iterative", "bcgs")):
        if ours in runs and peer in runs:
            wall = plume.median([x[0] for x in runs[ours]]) / plume.median([x[0] for x in runs[peer]])
            cpu = plume.median([x[1] for x in runs[ours]]) / plume.median([x[1] for x in runs[peer]])
            print("  %s / %s: wall %.2f, cpu %.2f" % (ours, peer, wall, cpu))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kavra", default=plume.DEFAULT_KAVRA)
    parser.add_argument("--sizes", default="100,300,1000")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--runs", default=",".join(RUNS))
    args = parser.parse_args()
    names = args.runs.split(",")
    print("load average before: %s" % plume.load_average())
    with tempfile.TemporaryDirectory(prefix="kavra-peers-") as folder:
        for n in [int(s) for s in args.sizes.split(",")]:
            runs = {name: [] for name in names}
            for _ in range(args.repeat):
                for name in names:
                    runs[name].append(run_once(name, n, folder, args.kavra))
            report(n, names, runs)
            first = "kavra-direct" if "kavra-direct" in runs else names[0]
            reference = plume.read_result(runs[first][-1][3])
            for name in [m for m in names if m != first]:
                print("  max |dC| %-16s %.3g (from %s)" % (name, plume.max_difference(reference, plume.read_result(runs[name][-1][3])), first))
            print("  load average: %s" % plume.load_average(), flush=True)


if __name__ == "__main__":
    main()
