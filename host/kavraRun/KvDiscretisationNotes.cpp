/*
 * Computes per-cell Peclet, Courant and dispersion numbers from a physics' transport properties
 * and reports the worst of them. CellFlow finds the accessors of "v", "phi", "D" and "k" by name
 * in the physics metadata. For each cell it gives the mean Darcy flux, the porosity and the
 * dispersion along the flow. forCellsWithFlow walks the cells of the model's dimension, skips
 * those without flow or porosity, measures each cell's extent along its flux and passes the
 * numbers to a callback. kvDiscretisationNotes keeps the largest Peclet and Courant numbers in
 * Largest; kvDispersionNumbers keeps the range of D_L dt/(R h^2).
 */
#include "KvDiscretisationNotes.h"

#include "KvCell.h"
#include "KvCellAccessor.h"
#include "KvCellGeometry.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvIntegrationRule.h"
#include "KvValueAccessor.h"
#include "KvpFemPhysicsCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>

typedef KvpFemPhysicsCommon P;

namespace {
// Returns the id of the record with that name in one metadata list, or -1 when the list lacks it;
// callers treat -1 as the quantity being absent.
template <typename List>
int idOf(const P& physics, const char* list, const char* name)
{
    for (const auto& record : physics.physicsMetaDataMap()->value(list).value<List>())
        if (record.name == QLatin1String(name))
            return record.id;
    return -1;
}

struct Largest
{
    double value = 0.0;
    int cell = -1;

    void take(double v, int c)
    {
        // Keeps the first cell with the strictly largest value. A later cell that only ties it,
        // including a second infinite Peclet number, leaves it unchanged, and finite values at or
        // below 0 are never taken.
        if (v > value || (std::isinf(v) && cell < 0)) {
            value = v;
            cell = c;
        }
    }
};

// The transport values of a physics and how to take them in a cell.
class CellFlow
{
public:
    explicit CellFlow(const P& physics) : _physics(physics)
    {
        const auto property = [&](const char* name) {
            const int id = idOf<P::ValueList>(physics, "properties", name);
            return id >= 0 ? physics.propertyAc(id) : nullptr;
        };
        _velocity = property("v");
        _porosity = property("phi");
        _dispersion = property("D");
        _retardation = property("k");
        const int pointId = idOf<P::ValueList>(physics, "gaussAttributes", "v");
        _pointVelocity = pointId >= 0 ? physics.gaussAttrAc(pointId) : nullptr;
        const int multi = idOf<P::AttributeList>(physics, "attributes", "multiDispersion");
        _perSpecies = multi >= 0 && physics.attribute(multi).toBool();
        _dimension = physics.dimension();
    }

    // The retardation of a cell (its first entry), 1 without "k".
    double retardation(const KvCell* cell) const
    {
        return _retardation ? _retardation->valueAt(cell, nullptr, -1)[0] : 1.0;
    }

    // A flux from either source, porosity, dispersion and node coordinates are all needed;
    // otherwise no cell is looked at.
    bool usable() const { return (_velocity || _pointVelocity) && _porosity && _dispersion && _physics.coordAccessor(); }

    // Darcy flux, porosity and dispersion along the flow of a cell; false without flow.
    bool take(const KvCell* cell, arma::vec& q, double& phi, double& along) const
    {
        q.zeros(arma::uword(_dimension));
        // Point velocities are averaged over the integration points of the cell's element rule,
        // giving the cell mean. Each vector wraps the accessor's memory directly (copy_aux_mem
        // false) instead of copying it.
        if (_pointVelocity) {
            const int points = KvIntegrationRule::elementRule(cell->type()).numPoints();
            for (int p = 0; p < points; ++p)
                q += arma::vec(const_cast<double*>(_pointVelocity->valueAt(cell, p)), q.n_elem, false) / points;
        } else {
            q = arma::vec(const_cast<double*>(_velocity->valueAt(cell, nullptr, -1)), q.n_elem);
        }
        const double speed = arma::norm(q);
        // A zero or NaN speed has no direction, so the cell is left out.
        if (!(speed > 0.0))
            return false;
        phi = _porosity->valueAt(cell, nullptr, -1)[0];
        // The unit flux direction selects the dispersion along the flow from the layout of D.
        along = alongFlow(_dispersion->valueAt(cell, nullptr, -1), q / speed);
        return true;
    }

private:
    // A scalar D is taken as it is. A vector is either one value per species (multiDispersion), of
    // which the smallest is taken, or a diagonal giving the sum of d_i^2 D_i: d = (0.6, 0.8) and D
    // = (1, 2) give 0.36 + 1.28 = 1.64. A matrix gives d'Dd for each block and the smallest over
    // the blocks.
    double alongFlow(const double* D, const arma::vec& d) const
    {
        const KvValueInfo& info = *_dispersion->info();
        const int n = _dimension;
        double smallest = std::numeric_limits<double>::infinity();
        if (info.kind() == KvValueInfo::Scalar)
            return D[0];
        if (info.kind() == KvValueInfo::Vector) {
            if (_perSpecies)
                return *std::min_element(D, D + info.rows());
            double sum = 0.0;
            for (int i = 0; i < std::min(n, info.rows()); ++i)
                sum += d[arma::uword(i)] * d[arma::uword(i)] * D[i];
            return sum;
        }
        // One n x n block, or one per species stacked, stored row by row.
        const int cols = info.cols();
        // A trailing block with fewer than n rows uses only the rows present.
        for (int block = 0; block < info.rows(); block += n) {
            double sum = 0.0;
            for (int i = 0; i < n && block + i < info.rows(); ++i)
                for (int j = 0; j < n && j < cols; ++j)
                    sum += d[arma::uword(i)] * D[(block + i) * cols + j] * d[arma::uword(j)];
            smallest = std::min(smallest, sum);
        }
        return smallest;
    }

    const P& _physics;
    const KvCellAccessor* _velocity = nullptr;
    const KvCellAccessor* _porosity = nullptr;
    const KvCellAccessor* _dispersion = nullptr;
    const KvCellAccessor* _retardation = nullptr;
    const KvGaussAccessor* _pointVelocity = nullptr;
    bool _perSpecies = false;
    int _dimension = 0;
};

// The cell's extent along the unit vector d.
double extentAlong(const KvCell* cell, const KvValueAccessor& coords, const arma::vec& d)
{
    // Projects each node onto d and returns the spread of the projections: a unit square gives 1
    // along x and sqrt(2) along its diagonal.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < cell->numNodes(); ++i) {
        const double* x = coords.value(cell->node(i));
        double s = 0.0;
        for (arma::uword k = 0; k < d.n_elem; ++k)
            s += x[k] * d[k];
        low = std::min(low, s);
        high = std::max(high, s);
    }
    return high - low;
}

// Rounding of h, phi and D may put a number that is its limit a few units in the last place
// above it: such a number is at the limit, not above it.
bool above(double value, double limit)
{
    // With limit 2 the threshold is 2 + 4e-12, so 2.0000000000001 counts as 2.
    return value > limit * (1.0 + 1e-12);
}

// The number in three digits, or in as many as show it above its limit.
QString numberText(double value, double limit)
{
    if (std::isinf(value))
        return QStringLiteral("infinite");
    int digits = 3;
    // Adds digits until the printed number itself exceeds the limit: 2.0004 against 2 prints as
    // "2.0004", not "2".
    while (digits < 17 && !(QString::number(value, 'g', digits).toDouble() > limit))
        ++digits;
    return QString::number(value, 'g', digits);
}

// Calls take(cell, speed, h, phi, along) for each cell of the model's dimension with flow.
template <typename Take>
bool forCellsWithFlow(const P& physics, const CellFlow& flow, Take take)
{
    const KvElementMesh* mesh = physics.mesh();
    // false means that no cell was looked at.
    if (!mesh || !flow.usable())
        return false;
    const KvValueAccessor& coords = *physics.coordAccessor();
    arma::vec q;
    double phi = 0.0, along = 0.0;
    for (int c = 0; c < mesh->numCells(); ++c) {
        const KvCell* cell = mesh->cell(c);
        const KvCellGeometry geometry = cell->geometry();
        // Interface cells, cells of another dimension, unsupported types, cells without flow and
        // cells with porosity not above 0 are skipped, so speed and phi are positive wherever the
        // callback runs.
        if (geometry.isInterface() || geometry.dimension() != physics.dimension() || !physics.supportsCellType(cell->type())
            || !flow.take(cell, q, phi, along) || !(phi > 0.0))
            continue;
        const double speed = arma::norm(q);
        take(c, speed, extentAlong(cell, coords, q / speed), phi, along);
    }
    return true;
}
}

QStringList kvDiscretisationNotes(const P& physics, double step)
{
    const CellFlow flow(physics);
    Largest peclet, courant;
    const auto take = [&](int c, double speed, double h, double phi, double along) {
        // Pe is infinite when the dispersion along the flow is 0. Example: speed 1e-5, h 0.1, phi
        // 0.25 and along 1e-7 give Pe 40; step 3600 gives Cr 1.44.
        peclet.take(along > 0.0 ? speed * h / (phi * along) : std::numeric_limits<double>::infinity(), c);
        if (step > 0.0 && h > 0.0)
            courant.take(speed / phi * step / h, c);
    };
    if (!forCellsWithFlow(physics, flow, take))
        return {};
    QStringList notes;
    // Cell numbers are written from 1.
    if (above(peclet.value, 2.0))
        notes << QStringLiteral("the largest cell Peclet number |q|*h/(phi*D) is %1 (cell %2): above 2 the "
                                "concentrations may over- and undershoot near a front; cells shorter along the flow "
                                "bring it down")
                     .arg(numberText(peclet.value, 2.0))
                     .arg(peclet.cell + 1);
    if (above(courant.value, 1.0))
        notes << QStringLiteral("the largest Courant number |q|/phi*dt/h is %1 (cell %2, step %3 s): above 1 a front "
                                "passes more than a cell in a step, and theta below 1 may over- and undershoot; "
                                "shorter steps bring it down")
                     .arg(numberText(courant.value, 1.0))
                     .arg(courant.cell + 1)
                     .arg(step);
    return notes;
}

KvDispersionNumbers kvDispersionNumbers(const P& physics, double step)
{
    const CellFlow flow(physics);
    double smallest = std::numeric_limits<double>::infinity(), largest = 0.0;
    const auto take = [&](int c, double, double h, double, double along) {
        // Example: along 1e-7, step 3600, R 1 and h 0.1 give r 0.036, below 1/6. The check leaves
        // out h = 0 and NaN results such as 0/0.
        const double r = along * step / (flow.retardation(physics.mesh()->cell(c)) * h * h);
        if (h > 0.0 && !std::isnan(r)) {
            smallest = std::min(smallest, r);
            largest = std::max(largest, r);
        }
    };
    forCellsWithFlow(physics, flow, take);
    // A smallest still infinite means no cell counted, and both numbers are then 0.
    return std::isinf(smallest) ? KvDispersionNumbers() : KvDispersionNumbers{smallest, largest};
}
