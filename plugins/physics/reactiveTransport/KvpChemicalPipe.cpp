/*
 * Assembles finite-element arrays for one transported species along line cells. fillElementData
 * integrates dispersion, advection along the cell tangent, capacity and the reaction from
 * reactionRate, each weighted by the pipe cross-section at that point. After the base accessors
 * load, the "Dp" property is copied to integration-point attributes, and pipeDiameterAt prefers
 * those attributes. The three per-cell end conditions share the Ids triples and the pipeEnd
 * lookup. Fixed ends become nodal constraints in fixedNodalDofsBc, and all three add matrix and
 * right-hand-side terms through fillElementDataForBc and fillEndArrays. checkLoadedData validates
 * these conditions first, and inflowBounds reads the flux and mixed values to bound the
 * concentrations they let in.
 */
#include "KvpChemicalPipe.h"

#include "CellConditions.h"
#include "EmbeddedCells.h"
#include "InflowBounds.h"
#include "KvBoundaryCondition.h"
#include "KvBoundaryConditionAccessor.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvShape.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemVectorSet.h"
#include "PhysicsMetaData.h"
#include "PropertyRanges.h"
#include "ReactionRates.h"

using namespace PhysicsMetaData;

namespace {
// Ids of the metadata map beside the transport's.
const int DiameterProperty = 5;
// Ids of the integration-point diameter attribute and its companion, filled from DiameterProperty
// by initGaussDiameter.
enum GaussId { DiameterAttribute = 1, DiameterCompanion = 2 };
enum BcId { FixedEnd = 4, FluxEnd = 5, MixedEnd = 6 };
enum BcValueId { EndConcentration = 5, EndFlux = 6, MixedVector = 7, FixedSelector = 8, FluxSelector = 9,
                 MixedSelector = 10 };
// Each triple joins a condition id, its selector value (the pipe end, 0 or 1) and its given value.
// endCondition and inflowBounds compare these objects by address, so each must stay a single
// object.
const CellConditions::Ids fixedEnd{FixedEnd, FixedSelector, EndConcentration};
const CellConditions::Ids fluxEnd{FluxEnd, FluxSelector, EndFlux};
const CellConditions::Ids mixedEnd{MixedEnd, MixedSelector, MixedVector};
// qm must have exactly this many entries: qm(0) scales the advective outflow, qm(1) the dispersive
// flux, and qm(2) is the rate into the end.
const int MixedCoefficients = 3;

// The end node of a line, border 0 or 1.
int pipeEnd(const KvCellGeometry& geometry, int border)
{
    // Gives -1 for any border other than 0 or 1, or for a geometry with no edges. Otherwise it
    // gives node number border of edge 0; for example, border 1 gives the line's second end node.
    return (border == 0 || border == 1) && geometry.numEdges() > 0 ? geometry.edgeNode(0, border) : -1;
}

// The base map is copied and then extended. cellTypes is replaced outright, while attributes,
// properties, gaussAttributes and bc are extended: the diameter is required as a property and
// optional per integration point, and each end condition has an optional selector list beside its
// value.
Map buildMetaDataMap(const Map& base)
{
    typedef KvpReactiveTransport T;
    const P::Condition optional(0), requiredCondition(1);
    auto selector = [&](int id) { return P::Value(id, "Cells_Node", T::tr("Boundary Cell/Node List"), "", optional, true, -1, ""); };
    auto scalar = [&](int id, const char* name, const QString& description) {
        return P::Value(id, name, description, "", optional, true, -1, "");
    };
    Map map = base;
    map.insert("cellTypes", wrap(P::IntList{0, 1}));
    extend(map, "attributes", P::AttributeList{P::Attribute(ReactionRates::MultiReactionAttribute, "multiReaction", 1, false)});
    extend(map, "properties",
           P::ValueList{P::Value(DiameterProperty, "Dp", T::tr("Pipe diameter"), "m", requiredCondition, true, -1, "")});
    extend(map, "gaussAttributes",
           P::ValueList{P::Value(DiameterAttribute, "Dp", T::tr("Pipe diameter"), "m", optional, false, 2, ""),
                        P::Value(DiameterCompanion, DiameterAttribute, 1, true)});
    // qm is required once the mixed condition is used; its length is checked later, in
    // checkLoadedData.
    extend(map, "bc",
           P::BcList{P::Bc(FixedEnd, "fixed concentration / cell", 3, 0,
                           P::ValueList{selector(FixedSelector), scalar(EndConcentration, "C", T::tr("Concentration"))},
                           optional),
                     P::Bc(FluxEnd, "surface flux / cell", 3, 0,
                           P::ValueList{selector(FluxSelector), scalar(EndFlux, "q", T::tr("Flux Function"))}, optional),
                     P::Bc(MixedEnd, "mixed boundary condition / cell", 3, 0,
                           P::ValueList{selector(MixedSelector),
                                        P::Value(MixedVector, "qm", T::tr("Mixed Boundary Condition Vector"), "",
                                                 P::ValueShape(1), requiredCondition)},
                           optional)});
    return map;
}
}

KvpChemicalPipe::KvpChemicalPipe(KvSimulationData* simulationData, const QString& name, const QString& label,
                                 const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

KvpChemicalPipe::~KvpChemicalPipe() = default;

const QMap<QString, QVariant>* KvpChemicalPipe::physicsMetaDataMap() const
{
    // Built once, on the first call, and shared by every instance, so the base map is read only at
    // that time.
    static const Map map = buildMetaDataMap(*KvpReactiveTransport::physicsMetaDataMap());
    return &map;
}

double KvpChemicalPipe::crossSection(double diameter)
{
    // pi/4 times d squared; for example, d = 0.1 m gives about 0.00785 m2.
    return 0.7853981633974483 * diameter * diameter;
}

const KvElementDof* KvpChemicalPipe::dofMapping(KvCellType type) const
{
    if (!supportsCellType(type))
        return nullptr;
    // dofCache hands back a reference to the cached pointer, so storing the new layout through it
    // keeps the layout for later calls on the same cell type.
    KvElementDof*& layout = dofCache(type);
    if (!layout)
        layout = new KvElementDof(type, QList<int>{baseDof(0)});
    return layout;
}

bool KvpChemicalPipe::checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values)
{
    // The diameter is copied only after the base accessors have loaded successfully; the result of
    // initGaussDiameter is not checked.
    if (!KvpReactiveTransport::checkAndLoadAttributeAccessors(definition, values))
        return false;
    initGaussDiameter();
    return true;
}

bool KvpChemicalPipe::initGaussDiameter()
{
    // Only 2- and 3-node line cells get the per-point diameter.
    EmbeddedCells::copyPropertyToPoints(*this, DiameterProperty, DiameterAttribute, DiameterCompanion,
                                        {KvLine2, KvLine3});
    return true;
}

double KvpChemicalPipe::pipeDiameterAt(const KvElement* element, int point, const arma::vec* xi) const
{
    // The per-point attribute, when present, takes precedence over the property. A constant
    // property is read without a position, and otherwise at xi and point.
    if (const KvGaussAccessor* attribute = gaussAttrAc(DiameterAttribute))
        return attribute->scalarValueAt(element, point, xi);
    const KvCellAccessor* property = propertyAc(DiameterProperty);
    return property->isConstant() ? property->scalarValueAt(element, nullptr, -1)
                                  : property->scalarValueAt(element, xi, point);
}

bool KvpChemicalPipe::checkLoadedData()
{
    // Condition names handed to checkCellConditions, each paired with the per-cell condition it
    // corresponds to; two of them map to the fixed concentration.
    const QMap<QString, QString> replacements{{"fixed concentration", "fixed concentration / cell"},
                                              {"surface flux", "surface flux / cell"},
                                              {"third kind boundary", "mixed boundary condition / cell"},
                                              {"node concentration", "fixed concentration / cell"}};
    // The checks stop at the first failure. The order is: one species, the condition names, the
    // base data, a positive diameter, and finally each end condition's selectors resolved through
    // pipeEnd.
    if (!EmbeddedCells::checkSingleSpecies(*this) || !EmbeddedCells::checkCellConditions(*this, tr("pipes"), replacements)
        || !KvpReactiveTransport::checkLoadedData()
        || !PropertyRanges::check(*this, DiameterProperty, "Dp", tr("pipe diameter"), PropertyRanges::positive())
        || !CellConditions::check(*this, {fixedEnd, fluxEnd, mixedEnd}, pipeEnd))
        return false;
    const KvBoundaryConditionAccessor* mixed = bcAc(MixedVector);
    // A model without the mixed condition passes. Otherwise qm must hold exactly three values; for
    // example, a qm of two values logs a failure and stops the load.
    if (!mixed || mixed->info()->valueSize() == MixedCoefficients)
        return true;
    logger().log(KvLogCategory::Failure, tr("%1: Invalid qm of boundary condition \"%2\". Expecting a vector of %3 values.")
                                             .arg(pluginName(), boundaryCondition(MixedEnd)->name())
                                             .arg(MixedCoefficients));
    return false;
}

bool KvpChemicalPipe::fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values, bool*) const
{
    // Each fixed end becomes a constraint at the node that pipeEnd picks for its selector. The
    // flag argument is ignored.
    CellConditions::prescribe(*this, fixedEnd, pipeEnd, nodes, dofs, values);
    return true;
}

KvpFemPhysics::FemResultType KvpChemicalPipe::fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                                              KvpFemVectorSet& vectors)
{
    const KvShape& shape = element->shape();
    arma::vec& flux = vectors.useVector(1, true);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::mat& stiffness = matrices.useMatrix(0, true, false);
    arma::mat& capacity = matrices.useMatrix(1, true, false);
    // The loop only adds into these arrays, and the inUse flags decide which of them receive
    // contributions.
    const bool stiffnessInUse = matrices.inUse(0), capacityInUse = matrices.inUse(1), fluxInUse = vectors.inUse(1);

    // The tangent of border 0 gives the pipe direction; its dot product with the Darcy flux is the
    // advective speed along the pipe.
    const arma::vec t = element->borderTangent(coordAccessor(), 0);
    arma::mat X;
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);
    arma::vec u;
    // The current nodal concentrations, used both for the flux vector K u and by reactionRate.
    fillElementNodeValues(svAc(0), element, u, element->numNodes());
    EmbeddedCells::Material m;
    // The element-wide material is read once here and then refined at each integration point
    // inside the loop.
    EmbeddedCells::readMaterial(*this, element, nullptr, -1, true, m);

    const KvIntegrationRule& rule = elementIntegrationRule(element->type());
    EmbeddedCells::PointShape p;
    arma::mat K, reaction;
    for (int i = 0; i < rule.numPoints(); ++i) {
        const arma::vec& xi = rule.point(i);
        EmbeddedCells::readMaterial(*this, element, &xi, i, false, m);
        EmbeddedCells::evaluate(shape, shape, X, xi, p);
        // W = w |J| A; for example, weight 1, measure 0.5 and d = 0.1 give W of about 0.0039.
        const double W = rule.weight(i) * p.measure * crossSection(pipeDiameterAt(element, i, &xi));
        if (capacityInUse)
            capacity += (W * m.phi * m.R) * p.N * p.N.t();
        // Capacity is added even when K is not needed; past this point only stiffness or flux use
        // K.
        if (!stiffnessInUse && !fluxInUse)
            continue;
        const double along = arma::dot(t, m.v);
        // K(a,b) = W [phi D N_a' N_b' - v_s N_a' N_b]. Only the first dispersion entry is used
        // along the pipe.
        K = W * p.dNds.t() * (m.phi * m.D(0, 0) * p.dNds - along * p.N.t());
        // reaction is reset at each point because reactionRate adds into it, and K must carry only
        // this point's reaction.
        reaction.zeros(K.n_rows, K.n_cols);
        // The reaction adds to rhs only when vector 0 exists, and to the matrix only when the
        // stiffness is in use.
        reactionRate(element, &xi, i, p.N, u, W, rhs, reaction, vectors.containsType(0), stiffnessInUse);
        K += reaction;
        if (stiffnessInUse)
            stiffness += K;
        if (fluxInUse)
            flux += K * u;
    }
    return FemOk;
}

KvpFemPhysics::FemResultType KvpChemicalPipe::fillElementDataForBc(const KvElement* element,
                                                                   const KvBoundaryCondition* bc, int entry, int cell,
                                                                   int border, KvpFemMatrixSet& matrices,
                                                                   KvpFemVectorSet& vectors)
{
    // Only cells without faces, the line cells, are handled here.
    if (element->geometry().numFaces() != 0)
        return FemNotHandled;
    // For a per-cell condition, the border comes from the entry's selector value and overrides the
    // border argument; other conditions keep the argument.
    const CellConditions::Ids* ids = endCondition(bc);
    if (ids) {
        if (!bcAc(ids->selector) || !bcAc(ids->value))
            return FemNotHandled;
        border = CellConditions::selectorOf(*this, *ids, entry);
    }
    arma::mat& stiffness = matrices.useMatrix(0);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::vec& flux = vectors.useVector(1, true);
    // The arrays are zeroed before the border check, so a rejected border or a condition that is
    // not per-cell leaves them empty.
    stiffness.zeros();
    rhs.zeros();
    flux.zeros();
    if (border != 0 && border != 1) {
        logger().log(KvLogCategory::Failure,
                     tr("%1: Unexpected border = %2. It should be 0 or 1").arg(pluginName()).arg(border));
        return FemNotHandled;
    }
    // Any other condition on a valid border contributes nothing but still reports FemOk.
    if (!ids)
        return FemOk;
    arma::mat f;
    arma::vec g;
    fillEndArrays(element, *ids, entry, cell, border, f, g);
    // f goes into the stiffness and, multiplied by the current concentrations c, into the flux
    // vector; g goes into the right-hand side.
    if (matrices.inUse(0))
        stiffness += f;
    if (vectors.inUse(1)) {
        arma::vec c;
        fillElementNodeValues(svAc(0), element, c, element->numNodes());
        flux += f * c;
    }
    if (vectors.inUse(0))
        rhs += g;
    return FemOk;
}

void KvpChemicalPipe::inflowBounds(double& low, double& high) const
{
    // Only flux and mixed ends are read here. Any non-constant value makes the bounds unbounded
    // and ends the scan at once.
    for (const CellConditions::Ids* ids : {&fluxEnd, &mixedEnd}) {
        const KvBoundaryCondition* bc = boundaryCondition(ids->condition);
        const KvBoundaryConditionAccessor* value = bcAc(ids->value);
        if (!bc || !value || !bcAc(ids->selector))
            continue;
        if (!value->isConstant())
            return InflowBounds::unbound(low, high);
        arma::mat X;
        for (int entry = 0; entry < bc->numEntries(); ++entry)
            for (int i = 0; i < bc->numCells(entry); ++i) {
                // Each cell of each entry is read at the end given by its entry's selector. Cells
                // that are not elements, or whose border is outside 0 and 1, are skipped.
                const int cell = bc->cell(entry, i), border = CellConditions::selectorOf(*this, *ids, entry);
                const auto* element = dynamic_cast<const KvElement*>(mesh()->cell(cell));
                if (!element || (border != 0 && border != 1))
                    continue;
                element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);
                // The natural coordinate -1 or 1 picks the first or second end of the line.
                const arma::vec xi{border == 0 ? -1.0 : 1.0};
                EmbeddedCells::Material m;
                EmbeddedCells::readMaterial(*this, element, nullptr, -1, true, m);
                EmbeddedCells::readMaterial(*this, element, &xi, 0, false, m);
                // n . v at that end, positive when the flow leaves the pipe.
                const double outflow = arma::dot(element->borderNormal(X, border, xi), m.v);
                const double A = crossSection(pipeDiameterAt(element, 0, &xi));
                const double* given = value->valueAt(entry, cell, nullptr);
                // A flux end passes its rate per area q/A with an outflow factor of 1 and no
                // dispersive factor; a mixed end passes qm(2)/A with qm(0) and qm(1). For example,
                // q = 2e-3 and A = 0.00785 give about 0.255.
                if (ids == &fluxEnd)
                    InflowBounds::widen(given[0] / A, 1.0, 0.0, outflow, low, high);
                else
                    InflowBounds::widen(given[2] / A, given[0], given[1], outflow, low, high);
            }
    }
}

const CellConditions::Ids* KvpChemicalPipe::endCondition(const KvBoundaryCondition* bc) const
{
    // Matches by condition object, so any bc other than the three end conditions gets null.
    for (const CellConditions::Ids* ids : {&fixedEnd, &fluxEnd, &mixedEnd})
        if (bc == boundaryCondition(ids->condition))
            return ids;
    return nullptr;
}

void KvpChemicalPipe::fillEndArrays(const KvElement* element, const CellConditions::Ids& ids, int entry, int cell,
                                    int border, arma::mat& f, arma::vec& g) const
{
    const KvShape& shape = element->shape();
    arma::mat X;
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);
    const arma::vec xi{border == 0 ? -1.0 : 1.0};
    EmbeddedCells::PointShape p;
    EmbeddedCells::evaluate(shape, shape, X, xi, p);
    EmbeddedCells::Material m;
    EmbeddedCells::readMaterial(*this, element, nullptr, -1, true, m);
    EmbeddedCells::readMaterial(*this, element, &xi, 0, false, m);
    // outflow = n . v at the end, with n = -t at border 0 and t at border 1.
    const double outflow = arma::dot(element->borderNormal(X, border, xi), m.v);
    const double A = crossSection(pipeDiameterAt(element, 0, &xi));
    // The outward normal runs along the pipe, against it at the first end: the dispersive flux
    // of the trial functions along it is A D (+-dN/ds).
    const arma::rowvec dispersive = (A * m.D(0, 0) * (border == 0 ? -1.0 : 1.0)) * p.dNds;
    const arma::vec& N = p.N;
    f.zeros(N.n_elem, N.n_elem);
    g.zeros(N.n_elem);
    const KvBoundaryConditionAccessor* value = bcAc(ids.value);
    // A constant value is read without a position; otherwise it is read at the end xi.
    const double* given = value->valueAt(entry, cell, value->isConstant() ? nullptr : &xi);
    if (ids.condition == FixedEnd) {
        // The advective inflow of the given concentration moves to the right-hand side. For
        // example, C = 1, A = 0.00785 and outflow 2 give g = -0.0157 N.
        g -= A * given[0] * outflow * N;
        f -= N * dispersive;
    } else if (ids.condition == FluxEnd) {
        // The given rate enters the right-hand side, and the advective outflow at the unknown
        // concentration enters the matrix.
        g += given[0] * N;
        f += A * outflow * N * N.t();
    } else {
        // qm(0) weights the advective outflow, qm(1) weights the dispersive flux, and qm(2) is
        // added as the rate.
        f += A * given[0] * outflow * N * N.t() - given[1] * N * dispersive;
        g += given[2] * N;
    }
}
