/*
 * Assembles transport in fracture interface cells. It extends the reactive-transport metadata with
 * aperture, initial opening and a per-cell fixed concentration, checks the loaded model, and
 * builds storage and dispersion matrices on the cells' mid-plane. fillElementData reads material
 * in an element pass and then at each integration point, derives mid-plane coordinates from the
 * vertices through pairMatrix, and adds capacity and dispersion point by point. Type 10 keeps its
 * own mid-plane nodes and couples each face to them through transferMatrix. Flux conditions,
 * derived results and reactions contribute nothing.
 */
#include "KvpChemicalInterface.h"

#include "CellConditions.h"
#include "EmbeddedCells.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvShape.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemVectorSet.h"
#include "PhysicsMetaData.h"
#include "PropertyRanges.h"

#include <array>
#include <vector>

using namespace PhysicsMetaData;

namespace {
// Ids of the metadata map beside the transport's.
enum PropertyId { OpenProperty = 5, ApertureProperty = 6 };
// These integration-point attributes are filled by initGaussAperture.
enum GaussId { ApertureAttribute = 1, ApertureCompanion = 2 };
enum BcValueId { CellConcentration = 5, CellSelector = 7 };
const int FixedCell = 4;
// The per-cell fixed condition with the ids of its selector and concentration values, shared by
// checkLoadedData and fixedNodalDofsBc.
const CellConditions::Ids fixedCell{FixedCell, CellSelector, CellConcentration};

// The second node of the cell's edge L, counted from 1.
int edgeEnd(const KvCellGeometry& geometry, int edge)
{
    // Example: "Cells_Node" 2 takes edge index 1 and its node 1. A value of 0, or one above the
    // cell's edge count, gives -1, which check reports.
    return edge >= 1 && edge <= geometry.numEdges() ? geometry.edgeNode(edge - 1, 1) : -1;
}

// The facing vertices (one face, then the other) of each mid-plane node.
std::vector<std::array<arma::uword, 2>> facingPairs(KvCellType type)
{
    // Type 17 pairs its four lower vertices with the four above them. The other types pair 0-3 and
    // 1-2, which gives two mid-plane nodes.
    if (type == KvInterface8)
        return {{0, 4}, {1, 5}, {2, 6}, {3, 7}};
    return {{0, 3}, {1, 2}};
}

// T(m, a) = first and T(m, b) = second for the facing vertices (a, b) of mid-plane node m, with
// one column per element node.
arma::mat pairMatrix(KvCellType type, arma::uword numNodes, double first, double second)
{
    const auto pairs = facingPairs(type);
    // Rows are mid-plane nodes and columns are all element nodes; columns outside the pairs stay
    // 0.
    arma::mat T(pairs.size(), numNodes, arma::fill::zeros);
    for (arma::uword m = 0; m < pairs.size(); ++m) {
        T(m, pairs[m][0]) = first;
        T(m, pairs[m][1]) = second;
    }
    return T;
}

// The transfer of a type 10 cell between one face (0: nodes 0-1, 1: nodes 3-2) and its
// mid-plane nodes, the last two: T(m, face vertex) = -1, T(m, mid-plane node) = 1.
arma::mat transferMatrix(arma::uword numNodes, int face)
{
    const auto pairs = facingPairs(KvInterface6);
    arma::mat T(pairs.size(), numNodes, arma::fill::zeros);
    for (arma::uword m = 0; m < pairs.size(); ++m) {
        // Example for six nodes: face 0 gives rows (-1 at 0, 1 at 4) and (-1 at 1, 1 at 5); face 1
        // puts the -1 at 3 and 2 instead. The mid-plane nodes are taken to be the last two.
        T(m, pairs[m][size_t(face)]) = -1.0;
        T(m, numNodes - pairs.size() + m) = 1.0;
    }
    return T;
}

Map buildMetaDataMap(const Map& base)
{
    typedef KvpReactiveTransport T;
    const P::Condition optional(0), requiredCondition(1);
    // The base map is copied, so the transport's own entries are kept and its map is left
    // unchanged.
    Map map = base;
    // Only interface types 9, 10 and 17 are accepted.
    map.insert("cellTypes", wrap(P::IntList{9, 10, 17}));
    extend(map, "properties",
           P::ValueList{P::Value(OpenProperty, "Iopen", T::tr("Initially open fracture"), "", optional, true, -1, ""),
                        P::Value(ApertureProperty, "An", T::tr("fracture aperture"), "m", requiredCondition, true, -1, "")});
    extend(map, "gaussAttributes",
           P::ValueList{P::Value(ApertureAttribute, "An", T::tr("fracture aperture"), "m", requiredCondition, false, 2, ""),
                        P::Value(ApertureCompanion, ApertureAttribute, 1, true)});
    extend(map, "bc",
           P::BcList{P::Bc(FixedCell, "fixed concentration / cell", 3, 0,
                           P::ValueList{P::Value(CellSelector, "Cells_Node", T::tr("Boundary Cell/Node List"), "", optional,
                                                 true, -1, ""),
                                        P::Value(CellConcentration, "C", T::tr("Concentration value"), "", optional, true,
                                                 -1, "")},
                           optional)});
    return map;
}
}

KvpChemicalInterface::KvpChemicalInterface(KvSimulationData* simulationData, const QString& name,
                                           const QString& label, const KvLogCategory& logger)
    : KvpReactiveTransport(simulationData, name, label, logger)
{
}

KvpChemicalInterface::~KvpChemicalInterface() = default;

const char* KvpChemicalInterface::pluginType() const
{
    return "interface";
}

const QMap<QString, QVariant>* KvpChemicalInterface::physicsMetaDataMap() const
{
    // Built once, on the first call, from the base map; later calls return the same map.
    static const Map map = buildMetaDataMap(*KvpReactiveTransport::physicsMetaDataMap());
    return &map;
}

const KvElementDof* KvpChemicalInterface::dofMapping(KvCellType type) const
{
    // The mid-plane nodes of type 10 carry the storage: every node keeps its dof.
    if (type != KvInterface6 || isoParametric())
        return KvpReactiveTransport::dofMapping(type);
    // Taking a reference lets the layout created here stay in the cache, so each type builds its
    // layout once.
    KvElementDof*& layout = dofCache(type);
    // Every node of the cell, the mid-plane nodes included, carries the single species' dof.
    if (!layout)
        layout = new KvElementDof(type, QList<int>{baseDof(0)});
    return layout;
}

bool KvpChemicalInterface::checkLoadedData()
{
    const QString fixedPerCell = QStringLiteral("fixed concentration / cell");
    const QMap<QString, QString> replacements{{"fixed concentration", fixedPerCell}, {"surface flux", fixedPerCell},
                                              {"third kind boundary", fixedPerCell}, {"node concentration", fixedPerCell}};
    // The && chain short-circuits, so each check runs only when the earlier ones have passed and
    // only the first failure is logged.
    return EmbeddedCells::checkSingleSpecies(*this)
           && EmbeddedCells::checkCellConditions(*this, tr("interface cells"), replacements)
           && KvpReactiveTransport::checkLoadedData()
           && PropertyRanges::check(*this, ApertureProperty, "An", tr("fracture aperture"), PropertyRanges::positive())
           && CellConditions::check(*this, {fixedCell}, edgeEnd);
}

bool KvpChemicalInterface::checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values)
{
    // The aperture is copied only after the base loading has succeeded.
    return KvpReactiveTransport::checkAndLoadAttributeAccessors(definition, values) && initGaussAperture();
}

bool KvpChemicalInterface::initGaussAperture()
{
    EmbeddedCells::copyPropertyToPoints(*this, ApertureProperty, ApertureAttribute, ApertureCompanion,
                                        {KvInterface4, KvInterface6, KvInterface8});
    // A missing aperture attribute or property is not a failure.
    return true;
}

double KvpChemicalInterface::initiallyOpenAt(const KvElement* element, const arma::vec* xi, int point) const
{
    const KvCellAccessor* open = propertyAc(OpenProperty);
    // Without "Iopen", the fracture counts as open.
    return open ? open->scalarValueAt(element, xi, point) : 1.0;
}

void KvpChemicalInterface::fillInterfaceNodeValues(const KvElement* element, arma::vec& values) const
{
    // Type 10 stores values on its own mid-plane nodes, so all of its nodes are read. Other types
    // read only their vertices unless isoParametric is set.
    const bool allNodes = isoParametric() || element->type() == KvInterface6;
    fillElementNodeValues(svAc(0), element, values,
                          allNodes ? element->numNodes() : element->geometry().numVertices());
}

bool KvpChemicalInterface::fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values,
                                            bool*) const
{
    // Returns true even when the model has no per-cell condition.
    CellConditions::prescribe(*this, fixedCell, edgeEnd, nodes, dofs, values);
    return true;
}

KvpFemPhysics::FemResultType KvpChemicalInterface::fillElementDataForBc(const KvElement*, const KvBoundaryCondition*,
                                                                        int, int, int, KvpFemMatrixSet&,
                                                                        KvpFemVectorSet&)
{
    // Flux conditions add nothing to the element matrices.
    return FemOk;
}

bool KvpChemicalInterface::calcDerivedResults(bool)
{
    return true;
}

bool KvpChemicalInterface::reactionRate(const KvElement*, const arma::vec*, int, const arma::vec&, const arma::vec&,
                                        double, arma::vec&, arma::mat&, bool, bool)
{
    // No reaction: rhs and matrix are left as given.
    return true;
}

void KvpChemicalInterface::inflowBounds(double&, double&) const {}

void KvpChemicalInterface::reactionBounds(double&, double&) const {}

void KvpChemicalInterface::fillMidPlaneCoordinates(const KvElement* element, const arma::mat& X, arma::mat& Xm) const
{
    // Example, type 9: Xm row 0 = (X0 + X3) / 2 and row 1 = (X1 + X2) / 2. X.n_rows sets the
    // column count, so only vertex rows enter.
    Xm = pairMatrix(element->type(), X.n_rows, 0.5, 0.5) * X;
}

KvpFemPhysics::FemResultType KvpChemicalInterface::fillElementData(const KvElement* element,
                                                                   KvpFemMatrixSet& matrices,
                                                                   KvpFemVectorSet& vectors)
{
    // The flux vector and both matrices are requested first; inUse then tells which of them this
    // assembly needs.
    arma::vec& flux = vectors.useVector(1, true);
    arma::mat& stiffness = matrices.useMatrix(0, true, false);
    arma::mat& capacity = matrices.useMatrix(1, true, false);
    const bool stiffnessInUse = matrices.inUse(0), capacityInUse = matrices.inUse(1), fluxInUse = vectors.inUse(1);
    const KvShape& interpolation = isoParametric() ? element->shape() : element->linearShape();

    arma::mat X, Xm;
    // Only vertex coordinates are read; the mid-plane coordinates are derived from them.
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::VertexNodes);
    fillMidPlaneCoordinates(element, X, Xm);
    arma::vec u;
    // Node values are needed only for the flux.
    if (fluxInUse)
        fillInterfaceNodeValues(element, u);
    EmbeddedCells::Material m;
    // Element pass: constant material values are read once here, so the point pass below fills in
    // only the rest.
    EmbeddedCells::readMaterial(*this, element, nullptr, -1, true, m);

    const KvIntegrationRule& rule = elementIntegrationRule(element->type());
    EmbeddedCells::PointShape p;
    arma::mat Kc, Kd;
    for (int i = 0; i < rule.numPoints(); ++i) {
        const arma::vec& xi = rule.point(i);
        EmbeddedCells::readMaterial(*this, element, &xi, i, false, m);
        // The geometry Jacobian is taken on the mid-plane coordinates, so the measure is the
        // length or area of the mid-plane.
        EmbeddedCells::evaluate(interpolation, element->shape(), Xm, xi, p);
        // h is the thickness in 2-D and 1 otherwise.
        const double weight = p.measure * rule.weight(i) * m.h;
        if (capacityInUse) {
            fillCapacityMatrix(element, xi, i, Kc, p.N, m.phi, m.R, weight);
            capacity += Kc;
        }
        if (stiffnessInUse || fluxInUse) {
            // One dispersion matrix serves both uses: the stiffness adds Kd, and the flux adds Kd
            // times the node values.
            fillDispersionMatrix(element, Kd, p.dNds, m.D, p.N, m.phi, weight);
            if (stiffnessInUse)
                stiffness += Kd;
            if (fluxInUse)
                flux += Kd * u;
        }
    }
    return FemOk;
}

void KvpChemicalInterface::fillCapacityMatrix(const KvElement* element, const arma::vec&, int, arma::mat& Kc,
                                              const arma::vec& N, double phi, double R, double weight) const
{
    const arma::uword n = arma::uword(element->numNodes());
    // s folds porosity, retardation and the point weight into one factor.
    const double s = phi * weight * R;
    Kc.zeros(n, n);
    switch (element->type()) {
    case KvInterface4:
    case KvInterface8: {
        // a = T'N spreads each mid-plane value half to each of the two facing nodes. Example, type
        // 9 with N = (0.25, 0.75): a = (0.125, 0.375, 0.375, 0.125).
        const arma::vec a = pairMatrix(element->type(), n, 0.5, 0.5).t() * N;
        Kc = s * a * a.t();
        break;
    }
    case KvInterface6:
        // Type 10 stores only on its mid-plane nodes, the last two; the face rows and columns stay
        // 0.
        Kc.submat(n - 2, n - 2, n - 1, n - 1) = s * N * N.t();
        break;
    default:
        // Kc stays zero after the log.
        unsupportedType();
    }
}

void KvpChemicalInterface::fillDispersionMatrix(const KvElement* element, arma::mat& Kd, const arma::mat& Bm,
                                                const arma::mat& D, const arma::vec& N, double phi,
                                                double weight) const
{
    const arma::uword n = arma::uword(element->numNodes());
    Kd.zeros(n, n);
    switch (element->type()) {
    case KvInterface4: {
        // G maps all node values to the derivatives of their facing averages.
        const arma::mat G = Bm * pairMatrix(KvInterface4, n, 0.5, 0.5);
        Kd = (weight * phi) * G.t() * D * G;
        break;
    }
    case KvInterface6:
        // Only type 9 scales dispersion by phi; here the mid-plane block and the transfers use the
        // weight alone.
        Kd.submat(n - 2, n - 2, n - 1, n - 1) = weight * Bm.t() * D * Bm;
        for (int face = 0; face < 2; ++face) {
            // a'c = N'(c_mid - c_face) over the face's two vertices; each face adds one transfer
            // with coefficient 1.
            const arma::vec a = transferMatrix(n, face).t() * N;
            Kd += weight * a * a.t();
        }
        break;
    case KvInterface8: {
        const arma::mat G = Bm * pairMatrix(KvInterface8, n, 0.5, 0.5);
        // jump'c = N'(c_top - c_bottom), with -1 on nodes 0-3 and +1 on their partners 4-7.
        const arma::vec jump = pairMatrix(KvInterface8, n, -1.0, 1.0).t() * N;
        Kd = weight * (G.t() * D * G + jump * jump.t());
        break;
    }
    default:
        unsupportedType();
    }
}

void KvpChemicalInterface::unsupportedType() const
{
    logger().log(KvLogCategory::Failure, QStringLiteral("Hydraulic interface: Unsupported interface type"));
}
