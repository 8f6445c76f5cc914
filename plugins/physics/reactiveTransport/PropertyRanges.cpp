/*
 * Validates property values cell by cell. check walks every active cell and reads the property
 * once per cell when it is constant, otherwise at each point of the cell type's element rule. Each
 * value goes to a Test, which returns a problem text or an empty string. check logs the first
 * refused value with its cell and stops there. The Test factories return lambdas, and dispersion
 * relies on matrixProblem for the symmetry and semi-definiteness of full tensor blocks.
 */
#include "PropertyRanges.h"

#include "KvCell.h"
#include "KvCellAccessor.h"
#include "KvElementMesh.h"
#include "KvIntegrationRule.h"
#include "KvLogCategory.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpReactiveTransport.h"

#include <armadillo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The tolerance is scaled by the block's largest magnitude, so the result does not depend on the
// tensor's units.
const double symmetryTolerance = 1e-12;

QString numbers(const double* values, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(values[i], 'g', 6);
    // One value prints alone and several print as "{ a, b, c }", each with six significant digits.
    return count == 1 ? texts.first() : "{ " + texts.join(", ") + " }";
}

QString matrixProblem(const arma::mat& block)
{
    // An all-zero block has scale 0 and passes both tests, because neither difference can exceed
    // zero.
    const double scale = arma::abs(block).max();
    if (arma::abs(block - block.t()).max() > symmetryTolerance * scale)
        return QStringLiteral("the tensor is not symmetric");
    // eig_sym reads the block as symmetric, so it runs only after the symmetry test has passed.
    const arma::vec eigenvalues = arma::eig_sym(block);
    if (eigenvalues.min() < -symmetryTolerance * scale)
        return QStringLiteral("the tensor is not positive semi-definite (an eigenvalue is %1)").arg(eigenvalues.min());
    return QString();
}
}

namespace PropertyRanges {

bool check(const KvpFemPhysicsCommon& physics, int id, const QString& name, const QString& label, const Test& test)
{
    const KvCellAccessor* accessor = physics.propertyAc(id);
    // A model without the property has nothing to check.
    if (!accessor)
        return true;
    const int rows = accessor->info()->rows(), cols = accessor->info()->cols();
    const KvElementMesh* mesh = physics.mesh();
    // The values that passed last: the cells of one material repeat them.
    std::vector<double> passed;
    for (int c = 0; c < mesh->numCells(); ++c) {
        const KvCell* cell = mesh->cell(c);
        if (!cell->isActive())
            continue;
        const KvIntegrationRule& rule = KvpFemPhysicsCommon::elementIntegrationRule(cell->type());
        // A constant value is read once per cell with no coordinates and point -1; otherwise it is
        // read at each point of the rule.
        const int points = accessor->isConstant() ? 1 : rule.numPoints();
        for (int p = 0; p < points; ++p) {
            const double* values = accessor->isConstant() ? accessor->valueAt(cell, nullptr, -1)
                                                          : accessor->valueAt(cell, &rule.point(p), p);
            // Only the last accepted value is remembered. A run of cells sharing it skips the
            // test, but a value that was accepted earlier and not last is tested again.
            if (passed.size() == size_t(rows * cols) && std::equal(passed.begin(), passed.end(), values))
                continue;
            const QString problem = test(values, rows, cols);
            if (problem.isEmpty()) {
                passed.assign(values, values + rows * cols);
                continue;
            }
            // Cells are reported counting from 1.
            physics.logger().log(KvLogCategory::Failure,
                                 KvpReactiveTransport::tr("%1: Invalid %2 \"%3\" = %4 in cell %5: %6")
                                     .arg(physics.pluginName(), label, name, numbers(values, rows * cols))
                                     .arg(c + 1)
                                     .arg(problem));
            return false;
        }
    }
    return true;
}

Test positive()
{
    return [](const double* values, int rows, int cols) {
        // The negated form also refuses NaN, because every comparison with NaN is false.
        for (int i = 0; i < rows * cols; ++i)
            if (!(std::isfinite(values[i]) && values[i] > 0.0))
                return QStringLiteral("expecting a finite positive value");
        return QString();
    };
}

Test fraction()
{
    return [](const double* values, int rows, int cols) {
        // NaN fails here too; 1.0 is accepted and 0.0 is not.
        for (int i = 0; i < rows * cols; ++i)
            if (!(values[i] > 0.0 && values[i] <= 1.0))
                return QStringLiteral("expecting a value in (0, 1]");
        return QString();
    };
}

Test dispersion(int diagonalRows)
{
    return [diagonalRows](const double* values, int rows, int cols) {
        for (int i = 0; i < rows * cols; ++i)
            if (!std::isfinite(values[i]))
                return QStringLiteral("expecting finite values");
        // A scalar, a one-column vector or a matrix of diagonalRows rows holds only diagonal
        // entries, so non-negative entries are enough.
        if (cols == 1 || rows == diagonalRows) {
            for (int i = 0; i < rows * cols; ++i)
                if (values[i] < 0.0)
                    return QStringLiteral("expecting values that are not negative");
            return QString();
        }
        // Stored row by row.
        const arma::mat D = arma::mat(values, arma::uword(cols), arma::uword(rows)).t();
        // The matrix is read as a stack of square cols x cols blocks. With rows 6 and cols 2, the
        // blocks start at rows 0, 2 and 4, and the first block with a problem is reported.
        for (int first = 0; first + cols <= rows; first += cols) {
            const QString problem = matrixProblem(D.rows(arma::uword(first), arma::uword(first + cols - 1)));
            if (!problem.isEmpty())
                return problem;
        }
        return QString();
    };
}

} // namespace PropertyRanges
