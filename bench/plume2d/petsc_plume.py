#!/usr/bin/python3
"""The 2-D plume of kavra_plume.py solved with DOLFINx and PETSc, as a modeller would: the
matrices assembled once, the factors or the preconditioner kept over the steps.

    petsc_plume.py N SOLVER RESULT.csv     SOLVER: lu (PETSc's own, nested dissection),
                                                   mumps, bcgs (BiCGSTAB with ILU(0))

Writes x,y,C at the last time, and the phase times (seconds) on standard error.
Run it with Debian's /usr/bin/python3 (python3-dolfinx)."""
import sys
import time

started = time.perf_counter()

from mpi4py import MPI  # noqa: E402
from petsc4py import PETSc  # noqa: E402
import numpy as np  # noqa: E402
import ufl  # noqa: E402
from dolfinx import fem, mesh  # noqa: E402
import dolfinx.fem.petsc  # noqa: E402,F401

from plume_problem import D, DT, STEPS, THETA, TOLERANCE, V  # noqa: E402

phases = {"import": time.perf_counter() - started}


def timed(name, since):
    phases[name] = phases.get(name, 0.0) + time.perf_counter() - since
    return time.perf_counter()


def solver_for(A, kind):
    ksp = PETSc.KSP().create(MPI.COMM_WORLD)
    ksp.setOperators(A)
    pc = ksp.getPC()
    if kind == "bcgs":
        ksp.setType("bcgs")
        pc.setType("ilu")
        pc.setFactorLevels(0)
        ksp.setTolerances(rtol=TOLERANCE, atol=0.0, max_it=2000)
        ksp.setNormType(PETSc.KSP.NormType.UNPRECONDITIONED)
        ksp.setInitialGuessNonzero(True)
    else:
        ksp.setType("preonly")
        pc.setType("lu")
        pc.setFactorSolverType("petsc" if kind == "lu" else "mumps")
        if kind == "lu":
            pc.setFactorOrdering("nd")
    ksp.setUp()
    return ksp


def main():
    n, kind, result = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    t = time.perf_counter()
    msh = mesh.create_unit_square(MPI.COMM_WORLD, n, n, mesh.CellType.quadrilateral)
    space = fem.FunctionSpace(msh, ("Lagrange", 1))
    inlet = fem.locate_dofs_geometrical(space, lambda x: np.isclose(x[0], 0.0))
    outlet = mesh.locate_entities_boundary(msh, 1, lambda x: np.isclose(x[0], 1.0))
    tags = mesh.meshtags(msh, 1, outlet, np.full(len(outlet), 1, dtype=np.int32))
    ds = ufl.Measure("ds", domain=msh, subdomain_data=tags)
    bc = fem.dirichletbc(PETSc.ScalarType(1.0), inlet, space)
    t = timed("mesh", t)

    # M dc/dt + K c = 0: K c = (grad w, D grad c - v c) over the square plus (w, v.n c) on the
    # outlet, where the water leaves with its solute.
    c, w = ufl.TrialFunction(space), ufl.TestFunction(space)
    v = ufl.as_vector(V)
    dispersion = ufl.as_matrix([[D[0], 0.0], [0.0, D[1]]])
    mass = c * w * ufl.dx
    stiffness = ufl.inner(ufl.grad(w), dispersion * ufl.grad(c) - v * c) * ufl.dx + ufl.dot(v, ufl.FacetNormal(msh)) * c * w * ds(1)
    a = fem.form((1.0 / DT) * mass + THETA * stiffness)
    b_form = fem.form((1.0 / DT) * mass - (1.0 - THETA) * stiffness)
    zero = fem.form(fem.Constant(msh, PETSc.ScalarType(0.0)) * w * ufl.dx)
    t = timed("forms", t)

    A = fem.petsc.assemble_matrix(a, bcs=[bc])
    A.assemble()
    B = fem.petsc.assemble_matrix(b_form)
    B.assemble()
    # The prescribed inlet moved to the right-hand side once (its value does not change).
    lift = fem.petsc.assemble_vector(zero)
    fem.petsc.apply_lifting(lift, [a], bcs=[[bc]])
    lift.ghostUpdate(addv=PETSc.InsertMode.ADD, mode=PETSc.ScatterMode.REVERSE)
    t = timed("assembly", t)

    ksp = solver_for(A, kind)
    t = timed("factorisation", t)

    # The inlet holds its value in the old state from the start, as kavra applies it.
    c0 = fem.Function(space)
    fem.petsc.set_bc(c0.vector, [bc])
    rhs, x = A.createVecRight(), c0.vector.copy()
    iterations = 0
    for _ in range(STEPS):
        B.mult(c0.vector, rhs)
        rhs.axpy(1.0, lift)
        fem.petsc.set_bc(rhs, [bc])
        ksp.solve(rhs, x)
        if ksp.getConvergedReason() < 0:
            sys.exit("step did not converge: %d" % ksp.getConvergedReason())
        iterations += ksp.getIterationNumber()
        x.copy(c0.vector)
    t = timed("steps", t)

    xy = space.tabulate_dof_coordinates()[:, :2]
    np.savetxt(result, np.column_stack([xy, c0.x.array]), fmt="%.17g", delimiter=",", header="x,y,C", comments="")
    timed("output", t)
    phases["iterations"] = iterations
    for name, value in phases.items():
        print("%s %.4f" % (name, value), file=sys.stderr)


if __name__ == "__main__":
    main()
