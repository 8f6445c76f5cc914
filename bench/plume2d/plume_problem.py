"""The 2-D plume that kavra and DOLFINx/PETSc solve beside each other: the unit square in
N x N quad4 cells, v = (1, 0), D = diag(1e-2, 1e-3), c = 1 held on the inlet x = 0, the water
leaving with its solute at x = 1, Crank-Nicolson steps of 0.01 from c = 0, 20 steps."""
import csv
import os
import re
import resource
import subprocess
import time

V = (1.0, 0.0)
D = (1e-2, 1e-3)
THETA = 0.5
DT = 0.01
STEPS = 20
TOLERANCE = 1e-10  # relative residual of the iterative solves

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_KAVRA = os.path.join(HERE, "..", "..", "build-release", "host", "kavraRun", "kavra")

MODEL = """
local n = {n}
local nodes, cells, inlet, outlet = {{}}, {{}}, {{}}, {{}}
for j = 0, n do
  for i = 0, n do nodes[#nodes + 1] = {{ i / n, j / n }} end
  inlet[#inlet + 1] = j * (n + 1) + 1
end
for j = 0, n - 1 do
  for i = 0, n - 1 do
    local a = j * (n + 1) + i + 1
    cells[#cells + 1] = a; cells[#cells + 1] = a + 1; cells[#cells + 1] = a + n + 2; cells[#cells + 1] = a + n + 1
  end
  outlet[#outlet + 1] = (j + 1) * n; outlet[#outlet + 1] = 2
end
model = {{
  mesh = {{ nodes = nodes, cells = {{ {{ type = 4, nodes = cells, material = 1 }} }},
           nodeSets = {{ inlet = inlet }}, borders = {{ outlet = outlet }} }},
  physics = {{
    type = "linear", attributes = {{ reactionMatrix = {{ {{ 0 }} }} }},
    properties = {{ {{ D = {{ {{ {dx!r}, 0 }}, {{ 0, {dy!r} }} }}, k = 1, phi = 1, h = 1, v = {{ {vx!r}, {vy!r} }} }} }},
    stateVars = {{ C = 0 }},
    bc = {{ {{ type = "node concentration", nodes = "inlet", C = 1 }},
           {{ type = "surface flux", borders = "outlet", q = 0 }} }},
  }},
  time = {{ start = 0, stop = {stop!r}, step = {dt!r}, theta = {theta!r}, output = {{ {stop!r} }},
           solver = "{solver}", tolerance = {tolerance!r} }},
}}
"""


def kavra_model(n, solver):
    """The model file's text for kavra ("direct" or "iterative")."""
    return MODEL.format(n=n, dx=D[0], dy=D[1], vx=V[0], vy=V[1], stop=round(STEPS * DT, 12), dt=DT, theta=THETA,
                        solver=solver, tolerance=TOLERANCE)


def run(command, cwd=None):
    """Runs a command; gives its wall and CPU seconds (user + system) and its standard error.
    Raises when it fails."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    stderr = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s" % (" ".join(command), process.returncode, stderr))
    return wall, usage.ru_utime + usage.ru_stime, stderr


def run_kavra(kavra, n, solver, folder):
    """Runs the plume through kavra with --phase-times; gives wall, CPU, the phases (and the
    iterations of an iterative run) and the result file."""
    model = os.path.join(folder, "plume%d_%s.lua" % (n, solver))
    result = os.path.join(folder, "plume%d_%s.csv" % (n, solver))
    with open(model, "w") as f:
        f.write(kavra_model(n, solver))
    wall, cpu, stderr = run([kavra, "--phase-times", "--verbose", model, "-o", result])
    phases = phase_times(stderr)
    if solver == "iterative":
        phases["iterations"] = float(sum(int(m) for m in re.findall(r"solved .* in (\d+) iterations$", stderr, re.M)))
    return wall, cpu, phases, result


def phase_times(text):
    """The phase lines "phase <name> <seconds>" that --phase-times prints."""
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^phase (\S+) +([0-9.eE+-]+)", text, re.M)}


def read_result(path):
    """A result file as {(x, y) rounded: C} for the last time written (kavra's CSV or x,y,C)."""
    values, last = {}, None
    with open(path) as f:
        for row in csv.DictReader(f):
            if "time" in row and row["time"] != last:
                values, last = {}, row["time"]
            values[(round(float(row["x"]), 9), round(float(row["y"]), 9))] = float(row["C"])
    return values


def max_difference(a, b):
    """The largest difference of two results at the same points; inf when the points differ."""
    if a.keys() != b.keys():
        return float("inf")
    return max(abs(a[k] - b[k]) for k in a)


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else 0.5 * (values[n // 2 - 1] + values[n // 2])


def load_average():
    return "%.1f %.1f %.1f" % os.getloadavg()


def peak_child_megabytes():
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
