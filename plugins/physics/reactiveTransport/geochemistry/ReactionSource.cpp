/*
 * Computes node and integration-point quantities of the reactive transport: a copy of the
 * transported concentrations into a node attribute, the mineral mass at the points of surface
 * elements, node volumes, and solution or equilibrium-phase parameters at a point. forEachPoint
 * walks each active element's integration points and hands each one its shape values and weight,
 * which fillMineralMass and nodeVolumes turn into masses and volumes. gatherComponent and
 * scatterComponent move one component between an interleaved element vector and a per-node vector.
 */
#include "ReactionSource.h"

#include "KvCellAccessor.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvShape.h"
#include "KvValueInfo.h"
#include "KvpReactiveTransport.h"
#include "SpeciesLayout.h"

#include <vector>

namespace Geochem {

namespace {
// The property read as thickness, in two dimensions only.
const int ThicknessProperty = 4;

bool carriesMineralMass(KvCellType type)
{
    // Only these element types get a mineral mass; forEachPoint skips the others for
    // fillMineralMass.
    return type == KvQuad4 || type == KvQuad8 || type == KvTri3;
}

// The mineral mass of each component at one point of an element.
void massAtPoint(const arma::vec& N, const arma::vec& minerals, int components, double factor,
                 std::vector<double>& mass)
{
    for (int c = 0; c < components; ++c) {
        double x = 0.0;
        for (arma::uword k = 0; k < N.n_elem; ++k)
            x += N(k) * minerals(SpeciesLayout::index(int(k), c, components));
        // The components before the last two use CalciteMassFactor and the last two
        // DolomiteMassFactor: with four components, 0 and 1 take the calcite factor and 2 and 3
        // the dolomite one.
        mass[size_t(c)] = factor * (c < components - 2 ? CalciteMassFactor : DolomiteMassFactor) * x;
    }
}
}

int elementNodeCount(const KvpReactiveTransport& physics, const KvElement* element)
{
    // Without isoparametric elements the linear shape is used, so only the vertices count.
    return physics.isoParametric() ? element->numNodes() : element->geometry().numVertices();
}

void gatherComponent(const arma::vec& elementValues, int stride, int index, int count, arma::vec& values)
{
    values.set_size(arma::uword(count));
    for (int k = 0; k < count; ++k)
        values(arma::uword(k)) = elementValues(SpeciesLayout::index(k, index, stride));
}

void scatterComponent(arma::vec& rhs, int stride, int index, int count, const arma::vec& values)
{
    // Adds to rhs, so the values accumulate onto what is already there.
    for (int k = 0; k < count; ++k)
        rhs(SpeciesLayout::index(k, index, stride)) += values(arma::uword(k));
}

void copyConcentrations(const KvpReactiveTransport& physics)
{
    const KvValueAccessor* c = physics.svAc(0);
    KvValueAccessor* seen = physics.nodeAttrAc(IonSolCompanion);
    // When either accessor is missing or their value sizes differ, nothing is copied.
    if (!c || !seen || c->valueSize() != seen->valueSize())
        return;
    for (int node = 0; node < physics.mesh()->numNodes(); ++node)
        seen->setValue(node, c->value(node));
}

namespace {
// Calls visit(element, point, N, w) at every integration point of the active elements whose
// type `takes` accepts: N the values of the interpolating shape, w = h weight |J|.
template <class Takes, class Visit>
void forEachPoint(const KvpReactiveTransport& physics, Takes takes, Visit visit)
{
    const KvElementMesh* mesh = physics.mesh();
    const KvCellAccessor* thickness = physics.dimension() == 2 ? physics.propertyAc(ThicknessProperty) : nullptr;
    arma::mat X, J;
    arma::vec N;
    for (int id = 0; id < mesh->numCells(); ++id) {
        const auto* element = dynamic_cast<const KvElement*>(mesh->cell(id));
        if (!element || !element->isActive() || !takes(element->type()))
            continue;
        // N comes from this shape, while the Jacobian always uses the element's full shape and all
        // its nodes.
        const KvShape& shape = physics.isoParametric() ? element->shape() : element->linearShape();
        element->fillNodeMatrix(physics.coordAccessor(), X, false, KvElement::AllNodes);
        const KvIntegrationRule& rule = KvpFemPhysicsCommon::elementIntegrationRule(element->type());
        for (int p = 0; p < rule.numPoints(); ++p) {
            const arma::vec& xi = rule.point(p);
            const double h = thickness ? thickness->scalarValueAt(element, &xi, p) : 1.0;
            shape.values(xi, N);
            element->shape().jacobian(xi, X, J);
            visit(element, p, N, h * rule.weight(p) * KvShape::measure(J));
        }
    }
}
}

void fillMineralMass(const KvpReactiveTransport& physics)
{
    KvGaussAccessor* mass = physics.gaussAttrAc(MineralMassAttribute);
    const KvValueAccessor* minerals = physics.nodeAttrAc(Mineral);
    // Returns without writing when an accessor is missing or the point attribute's value size
    // differs from the minerals'.
    if (!mass || !minerals || mass->info()->valueSize() != minerals->valueSize())
        return;
    const int m = minerals->valueSize();
    std::vector<double> values(static_cast<size_t>(m));
    arma::vec M;
    forEachPoint(physics, carriesMineralMass,
                 [&](const KvElement* element, int p, const arma::vec& N, double w) {
                     // M holds the element's node minerals for as many nodes as N has values.
                     physics.fillElementNodeValues(minerals, element, M, int(N.n_elem));
                     massAtPoint(N, M, m, w, values);
                     mass->setValue(element, p, values.data());
                 });
}

arma::vec nodeVolumes(const KvpReactiveTransport& physics)
{
    arma::vec volumes(arma::uword(physics.mesh()->numNodes()), arma::fill::zeros);
    // Every element type counts; each node collects N(k) w over the points of its elements, its
    // share of the weighted measure of the elements around it.
    forEachPoint(physics, [](KvCellType) { return true; },
                 [&](const KvElement* element, int, const arma::vec& N, double w) {
                     for (arma::uword k = 0; k < N.n_elem; ++k)
                         volumes(arma::uword(element->node(int(k)))) += N(k) * w;
                 });
    return volumes;
}

arma::vec solutionParameters(const KvCellAccessor* accessor, const KvElement* element, const arma::vec* xi, int point)
{
    const KvValueInfo* info = accessor->info();
    if (info->isScalar())
        return arma::vec{accessor->scalarValueAt(element, xi, point)};
    // A value that is neither scalar nor vector gives an empty vector.
    if (info->kind() != KvValueInfo::Vector)
        return arma::vec();
    return arma::vec(accessor->valueAt(element, xi, point), arma::uword(info->valueSize()));
}

arma::mat equilibriumParameters(const KvCellAccessor* accessor, const KvElement* element, const arma::vec* xi,
                                int point)
{
    const KvValueInfo* info = accessor->info();
    if (info->kind() != KvValueInfo::Matrix)
        return arma::mat();
    // The values are split into two halves as two columns: six values give a 3 by 2 matrix, the
    // first three in column 0; with an odd count the last value is not read.
    const arma::uword half = arma::uword(info->valueSize() / 2);
    const double* values = accessor->valueAt(element, xi, point);
    arma::mat columns(half, 2);
    columns.col(0) = arma::vec(values, half);
    columns.col(1) = arma::vec(values + half, half);
    return columns;
}

} // namespace Geochem
