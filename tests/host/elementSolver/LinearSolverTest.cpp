// The direct and the iterative solver on small systems, and their failures; systems of
// independent blocks.
#include "KvBlockSolver.h"
#include "KvDirectSolver.h"
#include "KvIlu0.h"
#include "KvIterativeSolver.h"
#include "KvRowMatrix.h"
#include "KvSparsePattern.h"

#include <gtest/gtest.h>

#include <armadillo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A 1-D chain of two-node elements over n unknowns: a tridiagonal pattern.
KvSparsePattern chain(int n)
{
    std::vector<std::vector<int>> elements;
    // Element i couples unknowns i and i + 1, so there are n - 1 elements, and none when n is 1.
    for (int i = 0; i + 1 < n; ++i)
        elements.push_back({i, i + 1});
    return KvSparsePattern(n, elements);
}

// Values of an advection-diffusion-like operator: diagonal d, below -1 - a, above -1 + a.
std::vector<double> operatorValues(const KvSparsePattern& pattern, double d, double a)
{
    std::vector<double> values(pattern.numEntries());
    for (int j = 0; j < pattern.size(); ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k) {
            const int i = pattern.rows()[size_t(k)];
            // With a = 0.3, entries below the diagonal are -1.3 and entries above are -0.7, so the
            // matrix is nonsymmetric. With d = 2 and a = 0, interior rows sum to 0 and the two end
            // rows sum to 1.
            values[size_t(k)] = i == j ? d : (i > j ? -1.0 - a : -1.0 + a);
        }
    return values;
}

double residual(const KvSparsePattern& pattern, const std::vector<double>& values, const arma::vec& x,
                const arma::vec& b)
{
    arma::vec y(b.n_elem);
    pattern.multiply(values, x.memptr(), y.memptr());
    // Relative residual ||Ax - b|| / ||b||.
    return arma::norm(y - b) / arma::norm(b);
}
}

TEST(LinearSolvers, SolveANonsymmetricSystemAndAnotherOnTheSamePattern)
{
    const KvSparsePattern pattern = chain(200);
    const arma::vec b = arma::linspace(-1.0, 3.0, 200);
    KvDirectSolver direct;
    KvIterativeSolver iterative(1e-12);
    // Each solver, used through the base interface, gets two matrices on one pattern in turn. The
    // second setMatrix replaces the first.
    for (KvLinearSolver* solver : {static_cast<KvLinearSolver*>(&direct), static_cast<KvLinearSolver*>(&iterative)})
        for (double d : {2.5, 4.0}) {
            const std::vector<double> values = operatorValues(pattern, d, 0.3);
            ASSERT_TRUE(solver->setMatrix(pattern, values)) << solver->error().toStdString();
            // x is reset for every solve because the iterative solver starts from the x it is
            // given.
            arma::vec x(200, arma::fill::zeros);
            ASSERT_TRUE(solver->solve(b.memptr(), x.memptr())) << solver->error().toStdString();
            EXPECT_LT(residual(pattern, values, x, b), 1e-11) << "diagonal " << d;
        }
}

TEST(RowMatrix, CopiesTheMatrixRenumberedWithSortedRowsAndTheirDiagonals)
{
    const KvSparsePattern pattern = chain(30);
    const std::vector<double> values = operatorValues(pattern, 3.0, 0.2);
    std::vector<int> order(30);
    for (int k = 0; k < 30; ++k)
        order[size_t(k)] = (11 * k + 5) % 30;
    const KvRowMatrix A(30, pattern.columnStarts().data(), pattern.rows().data(), values.data(), order);
    ASSERT_EQ(A.size(), 30);
    ASSERT_EQ(A.values().size(), values.size());
    arma::vec x = arma::linspace(-1.0, 2.0, 30), xOriginal(30), y(30), yOriginal(30);
    for (int i = 0; i < 30; ++i) {
        xOriginal(arma::uword(order[size_t(i)])) = x(arma::uword(i));
        EXPECT_TRUE(std::is_sorted(A.columns().begin() + A.rowStarts()[size_t(i)],
                                   A.columns().begin() + A.rowStarts()[size_t(i) + 1]));
        // diagonal(i) indexes columns and values at row i's diagonal entry.
        EXPECT_EQ(A.columns()[size_t(A.diagonal(i))], i);
        EXPECT_EQ(A.values()[size_t(A.diagonal(i))], 3.0);
    }
    A.multiply(x.memptr(), y.memptr());
    pattern.multiply(values, xOriginal.memptr(), yOriginal.memptr());
    for (int i = 0; i < 30; ++i)
        EXPECT_DOUBLE_EQ(y(arma::uword(i)), yOriginal(arma::uword(order[size_t(i)]))) << i;
}

TEST(Ilu0, ReproducesTheMatrixOnItsPatternAndShiftsZeroPivots)
{
    // A nonsymmetric operator on a 4 x 4 grid of quad4 cells (fill lies outside its pattern),
    // and the same with a zero diagonal entry, each in its own order and in a shuffled one. The
    // preconditioner's inverse, inverted densely, must equal the matrix wherever the pattern has
    // an entry (the zero pivot's shifted).
    std::vector<std::vector<int>> cells;
    // Nodes of a 5 x 5 grid are numbered 5j + i. Each cell lists its corners round the cell.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            cells.push_back({5 * j + i, 5 * j + i + 1, 5 * j + i + 6, 5 * j + i + 5});
    const KvSparsePattern pattern(25, cells);
    std::vector<double> values(pattern.numEntries());
    for (int j = 0; j < 25; ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k) {
            const int i = pattern.rows()[size_t(k)];
            // The diagonal 9 + 0.1i dominates. The extra -0.3 below the diagonal and the (3i + j)
            // % 7 term make the matrix nonsymmetric.
            values[size_t(k)] = i == j ? 9.0 + 0.1 * i : -1.0 - 0.3 * (i > j) + 0.01 * ((3 * i + j) % 7);
        }
    std::vector<double> zeroPivot = values;
    // Zeroes the diagonal of original unknown 7.
    zeroPivot[size_t(pattern.diagonal(7))] = 0.0;
    std::vector<int> natural(25), shuffled(25);
    for (int k = 0; k < 25; ++k) {
        natural[size_t(k)] = k;
        // 7 and 25 are coprime, so this is a permutation too.
        shuffled[size_t(k)] = (7 * k + 3) % 25;
    }
    for (const std::vector<double>* a : {&values, &zeroPivot})
        for (const std::vector<int>* order : {&natural, &shuffled}) {
            const KvRowMatrix A(25, pattern.columnStarts().data(), pattern.rows().data(), a->data(), *order);
            KvIlu0 ilu;
            ASSERT_TRUE(ilu.factorize(A));
            arma::mat inverse(25, 25);
            for (int j = 0; j < 25; ++j) {
                arma::vec column(25, arma::fill::zeros);
                column(arma::uword(j)) = 1.0;
                // Solving in place on the unit vector e_j yields column j of the preconditioner's
                // inverse.
                ilu.solve(column.memptr(), column.memptr());
                inverse.col(arma::uword(j)) = column;
            }
            // Inverting recovers the product LU. ILU(0) must match A on A's pattern but not where
            // fill falls outside it.
            const arma::mat LU = arma::inv(inverse);
            for (int i = 0; i < 25; ++i)
                for (int p = A.rowStarts()[size_t(i)]; p < A.rowStarts()[size_t(i) + 1]; ++p) {
                    const int j = A.columns()[size_t(p)];
                    // order[i] == 7 picks the renumbered row that holds original unknown 7. Its
                    // diagonal was shifted away from zero, so it is not compared.
                    const bool shifted = a == &zeroPivot && p == A.diagonal(i) && (*order)[size_t(i)] == 7;
                    if (!shifted) {
                        EXPECT_NEAR(LU(arma::uword(i), arma::uword(j)), A.values()[size_t(p)], 1e-11) << i << ", " << j;
                    }
                }
        }
}

TEST(LinearSolvers, RefuseSingularMatricesCleanly)
{
    // Row and column 2 hold explicit zeros only; a zero row among nonzero columns; a chain
    // Laplacian with free ends, whose rows sum to zero.
    const KvSparsePattern pattern = chain(5);
    std::vector<double> emptyUnknown = operatorValues(pattern, 2.0, 0.0);
    std::vector<double> zeroRow = emptyUnknown;
    std::vector<double> dependent = emptyUnknown;
    for (int j = 0; j < 5; ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k) {
            const int i = pattern.rows()[size_t(k)];
            // Zeroes row and column 2 in one copy, and row 2 alone in the other.
            if (i == 2 || j == 2)
                emptyUnknown[size_t(k)] = 0.0;
            if (i == 2)
                zeroRow[size_t(k)] = 0.0;
        }
    // With the ends set to 1, every row sums to zero (row 0: 1 - 1), so the ones vector lies in
    // the kernel.
    dependent[size_t(pattern.diagonal(0))] = dependent[size_t(pattern.diagonal(4))] = 1.0;
    for (const std::vector<double>* values : {&emptyUnknown, &zeroRow, &dependent}) {
        KvDirectSolver solver;
        EXPECT_FALSE(solver.setMatrix(pattern, *values));
        EXPECT_EQ(solver.error(), "the matrix is singular");
        // One unknown short of a full rank: the factorisation names one column, the empty one
        // where there is one.
        ASSERT_EQ(solver.dependentColumns().size(), 1u);
        if (values == &emptyUnknown) {
            EXPECT_EQ(solver.dependentColumns().front(), 2);
        }
    }
}

TEST(LinearSolvers, BlocksNameTheDependentUnknownsOfTheSingularBlock)
{
    // Two blocks on a chain of 5: the first regular, the second with an empty unknown 3 of the
    // chain, which is unknown 3 * 2 + 1 of the interleaved system.
    const KvSparsePattern pattern = chain(5);
    std::vector<double> regular = operatorValues(pattern, 2.0, 0.0), singular = regular;
    // Zeroes row and column 3 of the second block only.
    for (int j = 0; j < 5; ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k)
            if (pattern.rows()[size_t(k)] == 3 || j == 3)
                singular[size_t(k)] = 0.0;
    std::vector<double> values = regular;
    // Block values are stored one block after another. Unknowns are interleaved, so unknown 3 of
    // block 1 is 3 * 2 + 1 = 7.
    values.insert(values.end(), singular.begin(), singular.end());
    KvBlockSolver solver;
    EXPECT_FALSE(solver.setMatrix({KvLinearSolver::Direct}, 2, pattern, 2, values));
    EXPECT_EQ(solver.error(), "the matrix is singular");
    EXPECT_EQ(solver.dependentUnknowns(), std::vector<int>{7});
}

TEST(LinearSolvers, IterativeSolveReportsItsIterationsWhenItDoesNotConverge)
{
    // A chain Laplacian with free ends and a right-hand side outside its range: no solution.
    const KvSparsePattern pattern = chain(50);
    std::vector<double> values = operatorValues(pattern, 2.0, 0.0);
    // Rows now sum to zero and the matrix is symmetric, so its range is orthogonal to the ones
    // vector. b = ones has sum 50, not 0, so it lies outside the range.
    values[size_t(pattern.diagonal(0))] = values[size_t(pattern.diagonal(49))] = 1.0;
    KvIterativeSolver solver(1e-10);
    ASSERT_TRUE(solver.setMatrix(pattern, values));
    const arma::vec b(50, arma::fill::ones);
    arma::vec x(50, arma::fill::zeros);
    EXPECT_FALSE(solver.solve(b.memptr(), x.memptr()));
    EXPECT_GT(solver.iterations(), 0);
    // The error text carries the same iteration count that iterations() reports.
    EXPECT_NE(solver.error().indexOf(QStringLiteral("did not converge in %1 iterations").arg(solver.iterations())), -1)
        << solver.error().toStdString();
}

TEST(LinearSolvers, IterativeSolveStartsFromTheGivenSolution)
{
    const KvSparsePattern pattern = chain(100);
    const std::vector<double> values = operatorValues(pattern, 3.0, 0.2);
    KvIterativeSolver solver(1e-10);
    ASSERT_TRUE(solver.setMatrix(pattern, values));
    const arma::vec b = arma::linspace(0.0, 1.0, 100);
    arma::vec x(100, arma::fill::zeros);
    ASSERT_TRUE(solver.solve(b.memptr(), x.memptr()));
    EXPECT_GT(solver.iterations(), 0);
    // x already meets the tolerance, so the second solve needs no iteration.
    ASSERT_TRUE(solver.solve(b.memptr(), x.memptr()));
    EXPECT_EQ(solver.iterations(), 0);
}

TEST(LinearSolvers, DirectSolvesUseTheFactorsAlone)
{
    // The values handed over may go once factorised.
    const KvSparsePattern pattern = chain(100);
    const std::vector<double> values = operatorValues(pattern, 3.0, 0.4);
    std::vector<double> scratch = values;
    KvDirectSolver solver;
    ASSERT_TRUE(solver.setMatrix(pattern, scratch)) << solver.error().toStdString();
    // Overwriting the handed-over values with NaN makes any read of them after setMatrix spread
    // NaN into x and fail the residual check.
    std::fill(scratch.begin(), scratch.end(), std::numeric_limits<double>::quiet_NaN());
    const arma::vec b = arma::linspace(1.0, 2.0, 100);
    arma::vec x(100, arma::fill::zeros);
    ASSERT_TRUE(solver.solve(b.memptr(), x.memptr())) << solver.error().toStdString();
    // The residual is measured against the intact copy.
    EXPECT_LT(residual(pattern, values, x, b), 1e-13);
}

TEST(BlockSolver, EqualBlocksShareASolverAndEachBlockSolvesItsOwnUnknowns)
{
    // Three blocks interleaved over 3 x 60 unknowns, the first and the last alike.
    const KvSparsePattern pattern = chain(60);
    // The first and last diagonals are equal, so only two distinct blocks need solvers.
    const double diagonals[] = {2.5, 4.0, 2.5};
    std::vector<double> values;
    for (double d : diagonals) {
        const std::vector<double> block = operatorValues(pattern, d, 0.3);
        values.insert(values.end(), block.begin(), block.end());
    }
    const arma::vec b = arma::linspace(-1.0, 2.0, 180);
    for (auto kind : {KvLinearSolver::Direct, KvLinearSolver::Iterative}) {
        KvLinearSolver::Settings settings;
        settings.kind = kind;
        settings.tolerance = 1e-12;
        KvBlockSolver solver;
        ASSERT_TRUE(solver.setMatrix(settings, 1, pattern, 3, values)) << solver.error().toStdString();
        EXPECT_EQ(solver.numSolvers(), 2);
        // holds compares the given values with the ones set, so changing the last value of block 2
        // breaks it.
        EXPECT_TRUE(solver.holds(values));
        std::vector<double> x(180, 0.0);
        ASSERT_TRUE(solver.solve(std::vector<double>(b.begin(), b.end()), x)) << solver.error().toStdString();
        if (kind == KvLinearSolver::Iterative) {
            // Three blocks each iterate at least once, which gives at least 3. The direct solver
            // reports 0.
            EXPECT_GE(solver.iterations(), 3) << "each block iterates";
        } else {
            EXPECT_EQ(solver.iterations(), 0);
        }
        for (arma::uword k = 0; k < 3; ++k) {
            // k, k + 3, ..., up to 179 are block k's unknowns in the interleaved vector.
            const arma::uvec own = arma::regspace<arma::uvec>(k, 3, 179);
            const arma::vec xk = arma::vec(x)(own), bk = b(own);
            EXPECT_LT(residual(pattern, operatorValues(pattern, diagonals[k], 0.3), xk, bk), 1e-11) << "block " << k;
        }
        std::vector<double> changed = values;
        changed.back() += 1.0;
        EXPECT_FALSE(solver.holds(changed));
    }
}
