#include "KvpReactiveTransport.h"

#include "KvBoundaryCondition.h"
#include "KvBoundaryConditionAccessor.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvShape.h"
#include "KvShapeAtPoints.h"
#include "KvValueAccessor.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemVectorSet.h"
#include "PhysicsMetaData.h"
#include "PropertyRanges.h"
#include "ReactiveTransportConstants.h"
#include "SpeciesLayout.h"

using namespace PhysicsMetaData;

namespace {
// Ids of the metadata map.
enum AttributeId { IsoParametric = 0, MultiDispersion = 1, MultiRetardation = 2, Alkalanity = 3 };
enum PropertyId { DispersionProperty = 0, RetardationProperty = 1, VelocityProperty = 2, PorosityProperty = 3,
                  ThicknessProperty = 4 };
enum BcId { FixedConcentration = 0, SurfaceFlux = 1, ThirdKind = 2, NodeConcentration = 3 };
enum BcValueId { BorderConcentration = 0, NodeConcentrationValue = 1, Flux = 2, MixedValue = 4 };
const int VelocityAttribute = 0;

Map buildMetaDataMap()
{
    typedef P::ValueShape Shape;
    const Shape scalar(0), vector(1), matrix(2), dimensionVector(1, -2);
    const P::Condition optional(0), requiredCondition(1);
    Map map;
    map.insert("dimension", wrap(P::IntList{2, 3}));
    map.insert("cellTypes", wrap(P::IntList{4, 5, 6, 7, 8, 13, 14, 15}));
    map.insert("coordUnit", QStringLiteral("m"));
    map.insert("timeUnit", QStringLiteral("s"));
    map.insert("userUnitSystem", true);
    map.insert("attributes", wrap(P::AttributeList{P::Attribute(IsoParametric, "isoParametric", 1, true),
                                                   P::Attribute(MultiDispersion, "multiDispersion", 1, false),
                                                   P::Attribute(MultiRetardation, "multiRetardation", 1, false),
                                                   P::Attribute(Alkalanity, "Alkalanity", 1, false)}));
    map.insert("isoParametricAttribute", int(IsoParametric));
    map.insert("stateVars", wrap(P::Value(0, "C", KvpReactiveTransport::tr("Concentration"), "mol/m3",
                                          QList<Shape>{vector, scalar}, requiredCondition)));
    map.insert("gaussAttributes", wrap(P::ValueList{P::Value(VelocityAttribute, "v", KvpReactiveTransport::tr("Fluid velocity"),
                                                             "m/s", dimensionVector, optional)}));
    map.insert("properties",
               wrap(P::ValueList{
                   P::Value(DispersionProperty, "D", KvpReactiveTransport::tr("Dispersion coefficient"), "m2/s",
                            QList<Shape>{matrix, vector, scalar}, requiredCondition),
                   P::Value(RetardationProperty, "k", KvpReactiveTransport::tr("Retardation coefficient"), "",
                            QList<Shape>{vector, scalar}, requiredCondition),
                   P::Value(VelocityProperty, "v", KvpReactiveTransport::tr("Fluid velocity"), "m/s", dimensionVector,
                            optional),
                   P::Value(PorosityProperty, "phi", KvpReactiveTransport::tr("Porosity"), "l/l", scalar,
                            requiredCondition),
                   P::Value(ThicknessProperty, "h", KvpReactiveTransport::tr("element thickness"), "m", scalar,
                            P::Condition(2, "dimension", 2))}));
    const QList<Shape> vectorOrScalar{vector, scalar};
    map.insert("bc",
               wrap(P::BcList{
                   P::Bc(FixedConcentration, "fixed concentration", 4, 0,
                         P::Value(BorderConcentration, "C", KvpReactiveTransport::tr("Edge concentration"), "mol/m3",
                                  vectorOrScalar, requiredCondition),
                         optional),
                   P::Bc(SurfaceFlux, "surface flux", 4, 0,
                         P::ValueList{P::Value(Flux, "q", KvpReactiveTransport::tr("Flux"), "mol/(m2.s)", vectorOrScalar,
                                               requiredCondition),
                                      P::Value(3, "qDir", KvpReactiveTransport::tr("Flux direction"), "", dimensionVector,
                                               optional)},
                         optional),
                   P::Bc(ThirdKind, "third kind boundary", 4, 0,
                         P::Value(MixedValue, "C-q", KvpReactiveTransport::tr("Mixed Boundary Condition"), "mol/(m2.s)",
                                  QList<Shape>{matrix, vector}, requiredCondition),
                         optional),
                   P::Bc(NodeConcentration, "node concentration", 0, 2,
                         P::Value(NodeConcentrationValue, "C", KvpReactiveTransport::tr("Nodal concentration"), "mol/m3",
                                  vectorOrScalar, requiredCondition),
                         optional)}));
    return map;
}

// The value of species k: a scalar for one species, entry k of a vector otherwise.
double speciesValue(const double* values, int n, int k)
{
    return n == 1 ? values[0] : values[k];
}

// The small kernels below check their sizes once, through the matrix library's checked
// access (which raises its error), and then run unchecked.
void checkSizes(const arma::mat& M, arma::uword rows, arma::uword cols)
{
    if (rows > 0 && cols > 0) {
        const double& last = M(rows - 1, cols - 1);
        (void)last;
    }
}

// Q = phi D dN - v N': the dispersive and advective flux of each trial function (d x B).
template <arma::uword Dim>
void fluxOperator(double phi, const arma::mat& D, const arma::mat& dN, const arma::vec& v, const arma::vec& N,
                  arma::mat& Q)
{
    const arma::uword B = dN.n_cols;
    for (arma::uword b = 0; b < B; ++b)
        for (arma::uword i = 0; i < Dim; ++i) {
            double sum = 0.0;
            for (arma::uword k = 0; k < Dim; ++k)
                sum += D.at(i, k) * dN.at(k, b);
            Q.at(i, b) = phi * sum - v.at(i) * N.at(b);
        }
}

void fillFluxOperator(double phi, const arma::mat& D, const arma::mat& dN, const arma::vec& v, const arma::vec& N,
                      arma::mat& Q)
{
    const arma::uword d = dN.n_rows, B = dN.n_cols;
    checkSizes(D, d, d);
    checkSizes(v, d, 1);
    checkSizes(N, B, 1);
    Q.set_size(d, B);
    switch (d) {
    case 2:
        return fluxOperator<2>(phi, D, dN, v, N, Q);
    case 3:
        return fluxOperator<3>(phi, D, dN, v, N, Q);
    default:
        return fluxOperator<1>(phi, D, dN, v, N, Q);
    }
}

// M += W dN' Q, the fused stiffness product (B x B).
template <arma::uword Dim>
void gradientProduct(double W, const arma::mat& dN, const arma::mat& Q, arma::mat& M)
{
    const arma::uword B = dN.n_cols;
    for (arma::uword b = 0; b < B; ++b)
        for (arma::uword a = 0; a < B; ++a) {
            double sum = 0.0;
            for (arma::uword k = 0; k < Dim; ++k)
                sum += dN.at(k, a) * Q.at(k, b);
            M.at(a, b) += W * sum;
        }
}

void addGradientProduct(double W, const arma::mat& dN, const arma::mat& Q, arma::mat& M)
{
    const arma::uword d = dN.n_rows, B = dN.n_cols;
    checkSizes(M, B, B);
    checkSizes(Q, d, B);
    switch (d) {
    case 2:
        return gradientProduct<2>(W, dN, Q, M);
    case 3:
        return gradientProduct<3>(W, dN, Q, M);
    default:
        return gradientProduct<1>(W, dN, Q, M);
    }
}

// M += s N N'.
void addMass(double s, const arma::vec& N, arma::mat& M)
{
    const arma::uword B = N.n_elem;
    checkSizes(M, B, B);
    for (arma::uword b = 0; b < B; ++b)
        for (arma::uword a = 0; a < B; ++a)
            M.at(a, b) += s * N.at(a) * N.at(b);
}
}

KvpReactiveTransport::KvpReactiveTransport(KvSimulationData* simulationData, const QString& name,
                                           const QString& label, const KvLogCategory& logger)
    : KvpFemPhysicsCommon(simulationData, name, label, nullptr, logger)
{
}

KvpReactiveTransport::KvpReactiveTransport(const KvpReactiveTransport& other)
    : KvpFemPhysicsCommon(other), boundarySpeciesValues(other.boundarySpeciesValues)
{
}

KvpReactiveTransport::~KvpReactiveTransport() = default;

const char* KvpReactiveTransport::pluginName() const
{
    return ReactiveTransport::pluginName;
}

const QMap<QString, QVariant>* KvpReactiveTransport::physicsMetaDataMap() const
{
    static const Map map = buildMetaDataMap();
    return &map;
}

int KvpReactiveTransport::numSpecies() const
{
    const KvValueAccessor* c = svAc(0);
    return c ? c->valueSize() : 0;
}

// ---- input checks ----

bool KvpReactiveTransport::checkFailed(const QString& text) const
{
    logger().log(KvLogCategory::Failure, text);
    return false;
}

bool KvpReactiveTransport::checkLoadedData()
{
    const int n = numSpecies();
    const int d = dimension();
    if (!propertyAc(VelocityProperty) && !gaussAttrAc(VelocityAttribute))
        return checkFailed(tr("%1: Missing velocity data. It can be either a cell property/attribute or a Gauss attribute.")
                               .arg(pluginName()));
    if (!checkDispersion(n, d))
        return false;
    const KvCellAccessor* retardation = propertyAc(RetardationProperty);
    if (n != 1 && attribute(MultiRetardation).toBool()) {
        if (!retardation || retardation->info()->rows() != n)
            return checkFailed(tr("%1: Invalid retardation coefficient property. Expecting a vector with dimension equal to %2")
                                   .arg(pluginName())
                                   .arg(n));
    } else if (!retardation || !retardation->isScalar()) {
        return checkFailed(tr("%1: Invalid retardation coefficient property. Expecting a scalar value").arg(pluginName()));
    }
    using namespace PropertyRanges;
    return checkBoundaryValues(n) && check(*this, PorosityProperty, "phi", tr("porosity"), fraction())
           && check(*this, RetardationProperty, "k", tr("retardation factor"), positive())
           && check(*this, DispersionProperty, "D", tr("dispersion coefficient"),
                    dispersion(n != 1 && attribute(MultiDispersion).toBool() ? n : 0))
           && check(*this, ThicknessProperty, "h", tr("thickness"), positive());
}

bool KvpReactiveTransport::checkDispersion(int n, int d) const
{
    const KvCellAccessor* dispersion = propertyAc(DispersionProperty);
    const int rows = dispersion ? dispersion->info()->rows() : 0;
    const int cols = dispersion ? dispersion->info()->cols() : 0;
    if (n != 1 && attribute(MultiDispersion).toBool()) {
        if (rows == n && (cols == 1 || cols == d))
            return true;
        if (rows == n * d && cols == d)
            return true;
        return checkFailed(tr("%1: Invalid dispersion coefficient property. Expecting a vector with size %2, a matrix with size %3x%4 or a matrix with size %5x%6.")
                               .arg(pluginName())
                               .arg(n)
                               .arg(n)
                               .arg(d)
                               .arg(n * d)
                               .arg(d));
    }
    if (dispersion && (dispersion->isScalar() || (rows == d && (cols == 1 || cols == d))))
        return true;
    return checkFailed(tr("%1: Invalid dispersion coefficient property. Expecting a scalar, a vector with size %2 or a matrix with size %3x%4.")
                           .arg(pluginName())
                           .arg(d)
                           .arg(d)
                           .arg(d));
}

bool KvpReactiveTransport::checkBoundaryValues(int n) const
{
    const KvBoundaryConditionAccessor* edge = bcAc(BorderConcentration);
    if (edge && (edge->info()->rows() != n || edge->info()->cols() != 1))
        return checkFailed(tr("%1: Invalid nodal concentration dimension for prescribed concentration boundary condition.\nDimension should be equal to the number of species.")
                               .arg(pluginName()));
    const KvBoundaryConditionAccessor* flux = bcAc(Flux);
    if (flux && (flux->info()->rows() != n || flux->info()->cols() != 1))
        return checkFailed(tr("%1: Invalid flux dimension for prescribed flux boundary condition.\nValue should be a scalar or a vector with dimension equal to the number of species.")
                               .arg(pluginName()));
    // Three coefficients per species: a 3-vector for one species, a 3 x n matrix for n.
    const KvBoundaryConditionAccessor* mixed = bcAc(MixedValue);
    if (mixed && (mixed->info()->rows() != 3 || mixed->info()->cols() != n))
        return checkFailed(tr("%1: Invalid dimension for Mixed boundary condition.\nValue should hold three coefficients per species: a 3-vector for one species, a 3 x n matrix (one column per species) for n species; here n = %2.")
                               .arg(pluginName())
                               .arg(n));
    return true;
}

bool KvpReactiveTransport::calcDerivedResults(bool)
{
    return fillMissingNodeValues(svAc(0));
}

// ---- element arrays ----

void KvpReactiveTransport::addSpeciesToElementMatrix(int k, const arma::mat& m, arma::mat& M) const
{
    const int n = numSpecies();
    if (m.n_rows == 0)
        return;
    const arma::uword last = SpeciesLayout::index(int(m.n_rows) - 1, k, n);
    checkSizes(M, last + 1, last + 1);
    // Column j of the block goes to column j n + k, row i to row i n + k.
    const arma::uword stride = arma::uword(n);
    for (arma::uword j = 0; j < m.n_cols; ++j) {
        double* target = M.colptr(SpeciesLayout::index(int(j), k, n)) + SpeciesLayout::index(0, k, n);
        const double* source = m.colptr(j);
        for (arma::uword i = 0; i < m.n_rows; ++i)
            target[i * stride] += source[i];
    }
}

void KvpReactiveTransport::addSpeciesToElementVector(int k, const arma::vec& v, arma::vec& V) const
{
    const int n = numSpecies();
    for (arma::uword i = 0; i < v.n_elem; ++i)
        V(SpeciesLayout::index(int(i), k, n)) += v(i);
}

void KvpReactiveTransport::fillDispersionCoefficient(const KvElement* element, const arma::vec& naturalCoords,
                                                     int point, int species, arma::mat& D) const
{
    const KvCellAccessor* property = propertyAc(DispersionProperty);
    const double* value = property->valueAt(element, &naturalCoords, point);
    const int n = numSpecies();
    const int d = int(D.n_rows);
    const int cols = property->info()->cols();
    if (cols > 1 && property->info()->rows() == n) {
        D.zeros();
        for (int k = 0; k < d; ++k)
            D(arma::uword(k), arma::uword(k)) = value[species * cols + k];
    } else if (cols > 1) {
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                D(arma::uword(i), arma::uword(j)) = value[(species * d + i) * cols + j];
    } else {
        D.zeros();
        for (int k = 0; k < d; ++k)
            D(arma::uword(k), arma::uword(k)) = value[species];
    }
}

void KvpReactiveTransport::readElementCoefficients(const KvElement* element, bool singleD, bool singleR,
                                                   Coefficients& c) const
{
    const arma::uword d = arma::uword(dimension());
    c.pointD = singleD && !constantProperty(DispersionProperty);
    c.pointR = singleR && !constantProperty(RetardationProperty);
    c.pointH = dimension() == 2 && !constantProperty(ThicknessProperty);
    c.pointPhi = !constantProperty(PorosityProperty);
    c.pointV = gaussAttrAc(VelocityAttribute) || !constantProperty(VelocityProperty);
    c.D.set_size(d, d);
    if (singleD && !c.pointD)
        fillMatrixFromPropertyAc(propertyAc(DispersionProperty), element, nullptr, -1, c.D);
    if (singleR && !c.pointR)
        c.R = propertyAc(RetardationProperty)->scalarValueAt(element, nullptr, -1);
    c.h = dimension() == 2 && !c.pointH ? propertyAc(ThicknessProperty)->scalarValueAt(element, nullptr, -1) : 1.0;
    if (!c.pointPhi)
        c.phi = propertyAc(PorosityProperty)->scalarValueAt(element, nullptr, -1);
    if (!c.pointV)
        propertyAc(VelocityProperty)->vectorValueAt(element, nullptr, c.v, -1);
}

void KvpReactiveTransport::readPointCoefficients(const KvElement* element, const arma::vec& xi, int point,
                                                 Coefficients& c) const
{
    if (c.pointD)
        fillMatrixFromPropertyAc(propertyAc(DispersionProperty), element, &xi, point, c.D);
    if (c.pointR)
        c.R = propertyAc(RetardationProperty)->scalarValueAt(element, &xi, point);
    if (c.pointH)
        c.h = propertyAc(ThicknessProperty)->scalarValueAt(element, &xi, point);
    if (c.pointPhi)
        c.phi = propertyAc(PorosityProperty)->scalarValueAt(element, &xi, point);
    if (!c.pointV)
        return;
    if (const KvGaussAccessor* velocity = gaussAttrAc(VelocityAttribute))
        velocity->vectorValueAt(element, point, &xi, c.v);
    else
        propertyAc(VelocityProperty)->vectorValueAt(element, &xi, c.v, point);
}

KvpReactiveTransport::RuleShapes KvpReactiveTransport::ruleShapes(const KvElement* element,
                                                                  const KvIntegrationRule& rule) const
{
    const KvShapeAtPoints& full = KvShapeAtPoints::of(element->shape(), rule);
    return {full, isoParametric() ? full : KvShapeAtPoints::of(element->linearShape(), rule)};
}

void KvpReactiveTransport::pointShape(const RuleShapes& shapes, const arma::mat& X, int p, arma::vec& N, arma::mat& dN,
                                      double& detJ)
{
    arma::mat J;
    shapes.full.jacobian(p, X, J);
    N = shapes.interpolation.values(p);
    shapes.interpolation.cartesianDerivatives(p, J, dN, detJ);
}

KvpFemPhysics::FemResultType KvpReactiveTransport::fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                                                   KvpFemVectorSet& vectors)
{
    const int n = numSpecies();
    const KvShape& interpolation = isoParametric() ? element->shape() : element->linearShape();
    const int B = interpolation.numFunctions();
    arma::mat X;
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);

    arma::vec& flux = vectors.useVector(1, true);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::mat& capacity = matrices.useMatrix(1, true, true);
    arma::mat& given = matrices.useMatrix(0, true, false);
    const bool singleD = n == 1 || !attribute(MultiDispersion).toBool();
    const bool singleR = n == 1 || !attribute(MultiRetardation).toBool();

    Coefficients c;
    readElementCoefficients(element, singleD, singleR, c);

    const KvIntegrationRule& rule = elementIntegrationRule(element->type());
    const bool stiffnessInUse = matrices.inUse(0);
    arma::mat local;
    if (!stiffnessInUse)
        local.zeros(arma::uword(B * n), arma::uword(B * n));
    arma::mat& stiffness = stiffnessInUse ? given : local;
    const bool stiffnessWanted = stiffnessInUse || vectors.inUse(1);
    const bool capacityWanted = matrices.inUse(1);
    arma::vec ce;
    if (vectors.inUse(0) || vectors.inUse(1))
        fillElementNodeValues(svAc(0), element, ce, B);

    const RuleShapes shapes = ruleShapes(element, rule);
    const arma::uword d = static_cast<arma::uword>(dimension());
    const arma::uword size = static_cast<arma::uword>(B);
    arma::vec N;
    arma::mat dN, Q, Dk, block, advection, NNt;  // the species blocks, sized when used
    arma::mat noDispersion;
    arma::vec noVelocity;
    if (!singleD) {
        Dk.set_size(d, d);
        noDispersion.zeros(d, d);
        noVelocity.zeros(d);
    }
    for (int p = 0; p < rule.numPoints(); ++p) {
        const arma::vec& xi = rule.point(p);
        readPointCoefficients(element, xi, p, c);
        double detJ;
        pointShape(shapes, X, p, N, dN, detJ);
        const double W = rule.weight(p) * c.h * detJ;

        if (stiffnessWanted) {
            if (n == 1 || singleD) {
                fillFluxOperator(c.phi, c.D, dN, c.v, N, Q);
                if (n == 1) {
                    addGradientProduct(W, dN, Q, stiffness);
                } else {
                    block.zeros(size, size);
                    addGradientProduct(W, dN, Q, block);
                    for (int k = 0; k < n; ++k)
                        addSpeciesToElementMatrix(k, block, stiffness);
                }
            } else {
                advection.zeros(size, size);
                fillFluxOperator(0.0, noDispersion, dN, c.v, N, Q);
                addGradientProduct(-W, dN, Q, advection);
                for (int k = 0; k < n; ++k) {
                    fillDispersionCoefficient(element, xi, p, k, Dk);
                    fillFluxOperator(c.phi, Dk, dN, noVelocity, N, Q);
                    block.zeros(size, size);
                    addGradientProduct(W, dN, Q, block);
                    addSpeciesToElementMatrix(k, block - advection, stiffness);
                }
            }
        }
        if (capacityWanted) {
            if (n == 1) {
                addMass(W * c.phi * c.R, N, capacity);
            } else if (singleR) {
                block.zeros(size, size);
                addMass(W * c.phi * c.R, N, block);
                for (int k = 0; k < n; ++k)
                    addSpeciesToElementMatrix(k, block, capacity);
            } else {
                NNt.zeros(size, size);
                addMass(1.0, N, NNt);
                const double* R = propertyAc(RetardationProperty)->valueAt(element, &xi, p);
                for (int k = 0; k < n; ++k)
                    addSpeciesToElementMatrix(k, (W * c.phi * R[k]) * NNt, capacity);
            }
        }
        reactionRate(element, &xi, p, N, ce, W, rhs, stiffness, vectors.inUse(0), stiffnessWanted);
    }
    if (vectors.inUse(1))
        flux = stiffness * ce;
    return FemOk;
}

// ---- boundary conditions ----

KvpFemPhysics::FemResultType KvpReactiveTransport::fillElementDataForBc(const KvElement* element,
                                                                        const KvBoundaryCondition* bc, int entry,
                                                                        int cell, int border, KvpFemMatrixSet& matrices,
                                                                        KvpFemVectorSet& vectors)
{
    const int n = numSpecies();
    const KvShape& interpolation = isoParametric() ? element->shape() : element->linearShape();
    const arma::uword B = arma::uword(interpolation.numFunctions());
    arma::mat X;
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);

    arma::mat& stiffness = matrices.useMatrix(0);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::vec& flux = vectors.useVector(1, true);
    const bool stiffnessInUse = matrices.inUse(0), rhsInUse = vectors.inUse(0), fluxInUse = vectors.inUse(1);
    arma::vec ce;
    if (rhsInUse || fluxInUse)
        fillElementNodeValues(svAc(0), element, ce, int(B));

    const bool singleD = n == 1 || !attribute(MultiDispersion).toBool();
    Coefficients c;
    readElementCoefficients(element, singleD, true, c);
    const bool fixed = bc == boundaryCondition(FixedConcentration);
    const bool surfaceFlux = bc == boundaryCondition(SurfaceFlux);
    const bool mixed = bc == boundaryCondition(ThirdKind);
    const bool normalIsConstant = element->borderNormalIsConstant(border);
    const KvIntegrationRule& rule = borderIntegrationRule(element->type(), border);
    const RuleShapes shapes = ruleShapes(element, rule);

    arma::mat m(B, B);
    arma::vec r(B), N, normal, Dn, values;
    const arma::uword d = static_cast<arma::uword>(dimension());
    arma::mat dN, Dk(d, d), coefficients;
    stiffness.zeros();
    rhs.zeros();
    if (!(stiffnessInUse || rhsInUse || fluxInUse) || !(fixed || surfaceFlux || mixed))
        return FemOk;
    const KvBoundaryConditionAccessor* value = bcAc(fixed ? BorderConcentration : surfaceFlux ? Flux : MixedValue);
    for (int k = 0; k < n; ++k) {
        m.zeros();
        r.zeros();
        const bool constantValue = value->isConstant();
        double given = constantValue && !mixed ? speciesValue(value->valueAt(entry, cell, nullptr), n, k) : 0.0;
        for (int p = 0; p < rule.numPoints(); ++p) {
            const arma::vec& xi = rule.naturalPoint(p);
            if (p == 0 || !normalIsConstant)
                normal = element->borderNormal(X, border, xi);
            double detJ;
            pointShape(shapes, X, p, N, dN, detJ);
            readPointCoefficients(element, xi, p, c);
            const double S = rule.weight(p) * c.h * element->borderMeasure(X, border, xi);
            if (!singleD)
                fillDispersionCoefficient(element, xi, p, k, Dk);
            Dn = (singleD ? c.D : Dk).t() * normal;
            const double advective = arma::dot(c.v, normal);
            // The dispersive flux of the trial functions along the normal, phi (D grad N_b) . n.
            const arma::rowvec dispersive = c.phi * (Dn.t() * dN);
            if (fixed) {
                if (!constantValue)
                    given = speciesValue(value->valueAt(entry, cell, &xi), n, k);
                r -= S * given * advective * N;
                m -= S * N * dispersive;
            } else if (surfaceFlux) {
                if (!constantValue)
                    given = speciesValue(value->valueAt(entry, cell, &xi), n, k);
                r += S * given * N;
                m += S * advective * N * N.t();
            } else {
                value->matrixValueAt(entry, cell, constantValue ? nullptr : &xi, coefficients);
                const arma::uword col = n == 1 ? 0 : arma::uword(k);
                r += S * coefficients(2, col) * N;
                m += S * coefficients(0, col) * advective * N * N.t() - S * coefficients(1, col) * N * dispersive;
            }
        }
        if (stiffnessInUse) {
            if (n == 1)
                stiffness += m;
            else
                addSpeciesToElementMatrix(k, m, stiffness);
        }
        if (rhsInUse) {
            if (n == 1)
                rhs += r;
            else
                addSpeciesToElementVector(k, r, rhs);
        }
        if (fluxInUse) {
            arma::vec species(B);
            for (arma::uword a = 0; a < B; ++a)
                species(a) = ce(SpeciesLayout::index(int(a), k, n));
            if (n == 1)
                flux += m * ce;
            else
                addSpeciesToElementVector(k, m * species, flux);
        }
    }
    return FemOk;
}

bool KvpReactiveTransport::fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values,
                                            bool* flag) const
{
    if (attribute(Alkalanity).toBool())
        fillFixedNodalDofsBCAlkalinity(nodes, dofs, values, flag);
    bool result = true;
    for (const KvBoundaryCondition* condition : boundaryConditions()) {
        if (condition == boundaryCondition(NodeConcentration)) {
            const KvBoundaryConditionAccessor* value = bcAc(NodeConcentrationValue);
            if (value && value->isScalar())
                result = fillScalarFixedNodalBcLists(NodeConcentration, NodeConcentrationValue, 0, nodes, dofs, values,
                                                     flag)
                         && result;
            else if (value && !attribute(Alkalanity).toBool())
                prescribeNodeVectors(condition, nodes, dofs, values);
        } else if (condition == boundaryCondition(FixedConcentration)) {
            prescribeBorderNodes(condition, nodes, dofs, values);
        }
    }
    return result;
}

void KvpReactiveTransport::prescribeBorderNodes(const KvBoundaryCondition* condition, QList<int>& nodes,
                                                QList<int>& dofs, QList<double>& values) const
{
    const KvBoundaryConditionAccessor* value = bcAc(BorderConcentration);
    if (!value)
        return;
    const int n = numSpecies();
    for (int entry = 0; entry < condition->numEntries(); ++entry)
        for (int i = 0; i < condition->numCells(entry); ++i) {
            const KvCell* cell = mesh()->cell(condition->cell(entry, i));
            const KvCellGeometry g = cell->geometry();
            const int border = condition->border(entry, i);
            for (int j = 0; j < g.numBorderNodes(border); ++j) {
                const int local = g.borderNode(border, j);
                // A value given as a function is taken at the node itself.
                const arma::vec xi = g.nodeNaturalCoordinates(local);
                const double* given = value->valueAt(entry, i, value->isConstant() ? nullptr : &xi);
                for (int k = 0; k < n; ++k) {
                    nodes << cell->node(local);
                    dofs << baseDof(0) + k;
                    values << speciesValue(given, n, k);
                }
            }
        }
}

void KvpReactiveTransport::prescribeNodeVectors(const KvBoundaryCondition* condition, QList<int>& nodes,
                                                QList<int>& dofs, QList<double>& values) const
{
    const KvBoundaryConditionAccessor* value = bcAc(NodeConcentrationValue);
    const int n = qMin(numSpecies(), value->info()->valueSize());
    for (int entry = 0; entry < condition->numEntries(); ++entry)
        for (int i = 0; i < condition->numNodes(entry); ++i) {
            const double* given = value->valueAt(entry, i, nullptr);
            for (int k = 0; k < n; ++k) {
                nodes << condition->node(entry, i);
                dofs << baseDof(0) + k;
                values << given[k];
            }
        }
}

bool KvpReactiveTransport::fillFixedNodalDofsBCAlkalinity(QList<int>& nodes, QList<int>& dofs,
                                                          QList<double>& values, bool* flag) const
{
    const KvBoundaryConditionAccessor* value = bcAc(NodeConcentrationValue);
    if (!value || value->isScalar())
        return true;
    if (flag)
        *flag = true;
    const KvBoundaryCondition* condition = boundaryCondition(NodeConcentration);
    if (!condition)
        return true;
    for (int entry = 0; entry < condition->numEntries(); ++entry)
        for (int i = 0; i < condition->numNodes(entry); ++i)
            for (arma::uword l = 0; l < boundarySpeciesValues.n_elem; ++l) {
                nodes << condition->node(entry, i);
                dofs << baseDof(0) + int(l);
                values << boundarySpeciesValues(l);
            }
    return true;
}
