#!/usr/bin/env python3
"""Per-phase times of kavra on the 2-D plume (see plume_problem.py), from kavra --phase-times.

    kavra_phases.py [--kavra PATH] [--sizes 100,300,1000] [--solver direct|iterative] [--repeat 1]

Prints, for each N, the median seconds of each phase over the repetitions (wall clock), the
whole process's wall and CPU seconds, and the machine's load average before and after."""
import argparse
import tempfile

import plume_problem as plume

PHASES = ["script", "load", "pattern", "assembly", "factorisation", "solves", "steps", "output", "other", "total"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kavra", default=plume.DEFAULT_KAVRA)
    parser.add_argument("--sizes", default="100,300,1000")
    parser.add_argument("--solver", choices=["direct", "iterative"], default="direct")
    parser.add_argument("--repeat", type=int, default=1)
    args = parser.parse_args()
    sizes = [int(n) for n in args.sizes.split(",")]
    print("load average before: %s" % plume.load_average())
    print("%-8s" % "N" + "".join("%14s" % p for p in PHASES + ["wall", "cpu"]))
    with tempfile.TemporaryDirectory(prefix="kavra-plume-") as folder:
        for n in sizes:
            runs = [plume.run_kavra(args.kavra, n, args.solver, folder) for _ in range(args.repeat)]
            row = [plume.median([r[2].get(p, 0.0) for r in runs]) for p in PHASES]
            row += [plume.median([r[0] for r in runs]), plume.median([r[1] for r in runs])]
            print("%-8d" % n + "".join("%14.3f" % v for v in row), flush=True)
    print("load average after: %s" % plume.load_average())


if __name__ == "__main__":
    main()
