/*
 * Implements a finite element transport plugin for one or more species, with interleaved degrees
 * of freedom (species k of node a at SpeciesLayout::index(a, k, n)). checkLoadedData validates the
 * shapes and ranges of the inputs before any assembly. fillElementData then builds element
 * stiffness, capacity, right-hand side and flux from a once-built ElementSetup, per-material
 * cached Coefficients and per-type cached shapes, and calls the virtual reactionRate at every
 * integration point. fillElementDataForBc adds the border terms of the fixed, flux and third-kind
 * conditions. solutionBounds and fixedNodalDofsBc derive solution bounds and prescribed nodal
 * values from the same boundary data.
 */
#include "KvpReactiveTransport.h"

#include "InflowBounds.h"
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
#include "TransportKernels.h"

#include <algorithm>
#include <stdexcept>

using namespace PhysicsMetaData;
using namespace TransportKernels;

namespace {
// Ids of the metadata map.
enum AttributeId { IsoParametric = 0, MultiDispersion = 1, MultiRetardation = 2, Alkalanity = 3 };
// Property ids; they are both the order of entries in the metadata "properties" list and the index
// passed to propertyAc and constantProperty.
enum PropertyId { DispersionProperty = 0, RetardationProperty = 1, VelocityProperty = 2, PorosityProperty = 3,
                  ThicknessProperty = 4 };
// Boundary condition ids for boundaryCondition(); the values inside each condition have their own
// ids below.
enum BcId { FixedConcentration = 0, SurfaceFlux = 1, ThirdKind = 2, NodeConcentration = 3 };
// Ids of the values inside boundary conditions, passed to bcAc; the id 3 is taken by "qDir" in the
// metadata without a name here.
enum BcValueId { BorderConcentration = 0, NodeConcentrationValue = 1, Flux = 2, MixedValue = 4 };
// Id of the Gauss-point velocity, read through gaussAttrAc as an alternative to the velocity
// property.
const int VelocityAttribute = 0;

// Builds the metadata map once, through the static in physicsMetaDataMap: dimensions, cell types,
// units, attributes, the state variable, Gauss attributes, properties and boundary conditions,
// each tagged with the ids declared above.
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
    // The concentration may be a vector (one entry per species) or a scalar; numSpecies takes its
    // value size as the species count.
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

QString valueCount(int count)
{
    // Chooses the singular or plural message text; used only to build error messages.
    return count == 1 ? KvpReactiveTransport::tr("1 value") : KvpReactiveTransport::tr("%1 values").arg(count);
}

// The value of species k: a scalar for one species, entry k of a vector otherwise.
double speciesValue(const double* values, int n, int k)
{
    // For one species every k reads values[0]; for n > 1 the caller must pass at least n values.
    return n == 1 ? values[0] : values[k];
}

// The small kernels below check their sizes once, through the matrix library's checked
// access (which raises its error), and then run unchecked.
void checkSizes(const arma::mat& M, arma::uword rows, arma::uword cols)
{
    // A zero row or column count checks nothing; otherwise reading the last entry through
    // operator() is enough to cover the whole range the unchecked loops touch.
    if (rows > 0 && cols > 0) {
        const double& last = M(rows - 1, cols - 1);
        (void)last;
    }
}

}

// Snapshot of species count, dimension, sharing flags and accessors for the element loop, built
// once by elementSetup. The point flags tell readCoefficients whether a property varies inside a
// cell and must be read at each integration point rather than once per material.
struct KvpReactiveTransport::ElementSetup
{
    int n = 0;
    int d = 0;
    bool singleD = true, singleR = true;
    const KvCellAccessor* dispersion = nullptr;
    const KvCellAccessor* retardation = nullptr;
    const KvCellAccessor* thickness = nullptr;  // in 2-D only
    const KvCellAccessor* porosity = nullptr;
    const KvCellAccessor* velocity = nullptr;
    const KvGaussAccessor* pointVelocity = nullptr;
    // True when the property is not constant; velocity from a Gauss attribute always counts as
    // varying.
    bool pointD = false, pointR = false, pointH = false, pointPhi = false, pointV = false;
};

KvpReactiveTransport::KvpReactiveTransport(KvSimulationData* simulationData, const QString& name,
                                           const QString& label, const KvLogCategory& logger)
    : KvpFemPhysicsCommon(simulationData, name, label, nullptr, logger)
{
}

// Only boundarySpeciesValues is copied; the cached setup, material coefficients and type shapes
// are left default-constructed, so a copy rebuilds them on first use.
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
    // Function-local static: built on the first call, then shared by every instance.
    static const Map map = buildMetaDataMap();
    return &map;
}

int KvpReactiveTransport::numSpecies() const
{
    const KvValueAccessor* c = svAc(0);
    // Without a state-variable accessor the count is 0; a scalar concentration gives 1.
    return c ? c->valueSize() : 0;
}

// ---- input checks ----

bool KvpReactiveTransport::checkFailed(const QString& text) const
{
    // Logs the text as a failure and returns false, so callers can return its result directly.
    logger().log(KvLogCategory::Failure, text);
    return false;
}

bool KvpReactiveTransport::checkLoadedData()
{
    const int n = numSpecies();
    const int d = dimension();
    // Either the cell property or the Gauss attribute is enough; only a lack of both fails.
    if (!propertyAc(VelocityProperty) && !gaussAttrAc(VelocityAttribute))
        return checkFailed(tr("%1: Missing velocity data. It can be either a cell property/attribute or a Gauss attribute.")
                               .arg(pluginName()));
    if (!checkDispersion(n, d))
        return false;
    const KvCellAccessor* retardation = propertyAc(RetardationProperty);
    // Per-species retardation needs multiRetardation and more than one species; in every other
    // case, including multiRetardation with one species, a scalar is required.
    if (n != 1 && attribute(MultiRetardation).toBool()) {
        if (!retardation || retardation->info()->rows() != n)
            return checkFailed(tr("%1: Invalid retardation coefficient property. Expecting a vector with dimension equal to %2")
                                   .arg(pluginName())
                                   .arg(n));
    } else if (!retardation || !retardation->isScalar()) {
        return checkFailed(tr("%1: Invalid retardation coefficient property. Expecting a scalar value").arg(pluginName()));
    }
    using namespace PropertyRanges;
    // The && chain stops at the first failing check. The dispersion range gets n only when
    // per-species dispersion applies and 0 otherwise, matching the shape rules of checkDispersion.
    return checkBoundaryValues(n) && check(*this, PorosityProperty, "phi", tr("porosity"), fraction())
           && check(*this, RetardationProperty, "k", tr("retardation factor"), positive())
           && check(*this, DispersionProperty, "D", tr("dispersion coefficient"),
                    dispersion(n != 1 && attribute(MultiDispersion).toBool() ? n : 0))
           && check(*this, ThicknessProperty, "h", tr("thickness"), positive());
}

bool KvpReactiveTransport::checkDispersion(int n, int d) const
{
    // Accepted shapes: with per-species dispersion n x 1, n x d or (n d) x d; otherwise a scalar,
    // d x 1 or d x d. Example with n = 2, d = 3: 2 x 1, 2 x 3 or 6 x 3 per species, else scalar, 3
    // x 1 or 3 x 3.
    const KvCellAccessor* dispersion = propertyAc(DispersionProperty);
    // A missing property gives 0 x 0, which matches none of the shapes tested below.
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
    // The edge concentration must be an n x 1 column. For example, 3 values given for 2 species
    // reports "3 values given, 2 values expected".
    const KvBoundaryConditionAccessor* edge = bcAc(BorderConcentration);
    if (edge && (edge->info()->rows() != n || edge->info()->cols() != 1)) {
        const int rows = edge->info()->rows(), cols = edge->info()->cols();
        const QString given = cols == 1 ? valueCount(rows) : tr("a %1 x %2 matrix").arg(rows).arg(cols);
        return checkFailed(tr("%1: Invalid concentration \"C\" of boundary condition \"%2\": %3 given, %4 expected (one per species).")
                               .arg(pluginName(), boundaryCondition(FixedConcentration)->name(), given,
                                    valueCount(n)));
    }
    const KvBoundaryConditionAccessor* flux = bcAc(Flux);
    if (flux && (flux->info()->rows() != n || flux->info()->cols() != 1))
        return checkFailed(tr("%1: Invalid flux dimension for prescribed flux boundary condition.\nValue should be a scalar or a vector with dimension equal to the number of species.")
                               .arg(pluginName()));
    // Three coefficients per species: a 3-vector for one species, a 3 x n matrix for n.
    const KvBoundaryConditionAccessor* mixed = bcAc(MixedValue);
    // In fillElementDataForBc row 0 scales the advective term, row 1 the dispersive term and row 2
    // the right-hand side, with column k for species k.
    if (mixed && (mixed->info()->rows() != 3 || mixed->info()->cols() != n))
        return checkFailed(tr("%1: Invalid dimension for Mixed boundary condition.\nValue should hold three coefficients per species: a 3-vector for one species, a 3 x n matrix (one column per species) for n species; here n = %2.")
                               .arg(pluginName())
                               .arg(n));
    return true;
}

bool KvpReactiveTransport::calcDerivedResults(bool)
{
    // Delegates to fillMissingNodeValues on the concentration accessor and returns its result.
    return fillMissingNodeValues(svAc(0));
}

// ---- element arrays ----

void KvpReactiveTransport::addSpeciesToElementMatrix(int k, int n, const double* block, arma::uword B, arma::mat& M)
{
    // The block is B x B in column-major order and is added only onto the rows and columns of
    // species k, so species are never coupled.
    if (B == 0)
        return;
    // The largest index touched is that of node B - 1; checking it once lets the pointer loop run
    // unchecked. Example: B = 4, n = 2, k = 1 gives 3 * 2 + 1 = 7, so M must be at least 8 x 8.
    const arma::uword last = SpeciesLayout::index(int(B) - 1, k, n);
    checkSizes(M, last + 1, last + 1);
    // Column j of the block goes to column j n + k, row i to row i n + k.
    const arma::uword stride = arma::uword(n);
    for (arma::uword j = 0; j < B; ++j) {
        // The pointer starts at row k of column j n + k; each step of n rows moves it to the next
        // node's row for the same species.
        double* target = M.colptr(SpeciesLayout::index(int(j), k, n)) + SpeciesLayout::index(0, k, n);
        const double* source = block + j * B;
        for (arma::uword i = 0; i < B; ++i)
            target[i * stride] += source[i];
    }
}

void KvpReactiveTransport::addSpeciesToElementVector(int k, int n, const arma::vec& v, arma::vec& V)
{
    // Adds entry i of the species vector into V at i n + k; V must hold B n entries.
    for (arma::uword i = 0; i < v.n_elem; ++i)
        V(SpeciesLayout::index(int(i), k, n)) += v(i);
}

// Each species gets the shared transport block, plus its own block when per-species dispersion
// filled one; storage uses either the species block or the shared one, never both.
void KvpReactiveTransport::addBlocks(const SpeciesBlocks& blocks, int n, arma::mat* stiffness, arma::mat* capacity)
{
    const arma::uword B = arma::uword(blocks.numFunctions());
    for (int k = 0; k < n; ++k) {
        if (stiffness) {
            addSpeciesToElementMatrix(k, n, blocks.transport(), B, *stiffness);
            if (blocks.ownTransport())
                addSpeciesToElementMatrix(k, n, blocks.transport(k), B, *stiffness);
        }
        if (capacity)
            addSpeciesToElementMatrix(k, n, blocks.ownStorage() ? blocks.storage(k) : blocks.storage(), B, *capacity);
    }
}

void KvpReactiveTransport::nodeCoordinates(const KvElement* element, int d, double (*X)[3]) const
{
    const int numNodes = element->numNodes();
    // Guards the fixed X[MaxNodes][3] array of the caller before any copy.
    if (numNodes > MaxNodes)
        throw std::invalid_argument("KvpReactiveTransport: an element of more than 27 nodes");
    for (int a = 0; a < numNodes; ++a)
        std::copy_n(coordAccessor()->value(element->node(a)), d, X[a]);
}

const KvpReactiveTransport::ElementSetup& KvpReactiveTransport::elementSetup()
{
    // Built on the first call and reused afterwards; nothing in this file resets it.
    if (_setup)
        return *_setup;
    _setup.reset(new ElementSetup);
    ElementSetup& s = *_setup;
    s.n = numSpecies();
    s.d = dimension();
    // One species, or multiDispersion off, means all species share one dispersion tensor; singleR
    // works the same way for retardation.
    s.singleD = s.n == 1 || !attribute(MultiDispersion).toBool();
    s.singleR = s.n == 1 || !attribute(MultiRetardation).toBool();
    s.dispersion = propertyAc(DispersionProperty);
    s.retardation = propertyAc(RetardationProperty);
    // In 3-D the thickness accessor stays null, so readCoefficients never writes c.h.
    s.thickness = s.d == 2 ? propertyAc(ThicknessProperty) : nullptr;
    s.porosity = propertyAc(PorosityProperty);
    s.velocity = propertyAc(VelocityProperty);
    s.pointVelocity = gaussAttrAc(VelocityAttribute);
    // A property that is not constant is read at every integration point; a constant one is read
    // once per material row.
    s.pointD = !constantProperty(DispersionProperty);
    s.pointR = !constantProperty(RetardationProperty);
    s.pointH = s.d == 2 && !constantProperty(ThicknessProperty);
    s.pointPhi = !constantProperty(PorosityProperty);
    s.pointV = s.pointVelocity || !constantProperty(VelocityProperty);
    return s;
}

void KvpReactiveTransport::readCoefficients(const ElementSetup& s, const KvElement* element, const arma::vec* xi,
                                            int point, Coefficients& c) const
{
    const bool atPoint = point >= 0;
    // atPoint separates the material pass (point -1) from the per-point pass. Each property is
    // read in just the pass that matches its point flag, so one Coefficients object is first
    // filled per material and then updated per point.
    if (s.pointD == atPoint) {
        const double* value = s.dispersion->valueAt(element, xi, point);
        // A shared tensor is expanded into c.D now; per-species data stay as a raw pointer,
        // expanded per species later through speciesTensorOf.
        if (s.singleD)
            tensorOf(value, *s.dispersion->info(), s.d, c.D);
        else
            c.speciesD = value;
    }
    if (s.pointR == atPoint) {
        c.speciesR = s.retardation->valueAt(element, xi, point);
        // c.R keeps the first entry for the shared case; per-species code reads speciesR.
        c.R = c.speciesR[0];
    }
    if (s.thickness && s.pointH == atPoint)
        c.h = s.thickness->scalarValueAt(element, xi, point);
    if (s.pointPhi == atPoint)
        c.phi = s.porosity->scalarValueAt(element, xi, point);
    if (s.pointV != atPoint)
        return;
    // The Gauss accessor takes point before xi, the cell accessor xi before point; only the first
    // d components are copied.
    const double* v = s.pointVelocity ? s.pointVelocity->valueAt(element, point, xi) : s.velocity->valueAt(element, xi, point);
    std::copy(v, v + s.d, c.v);
}

Coefficients KvpReactiveTransport::materialCoefficients(const ElementSetup& s, const KvElement* element)
{
    // The properties are read from property set 0, where a value that needs no point depends
    // on the material row only.
    const int row = element->propertyIndex(0);
    Coefficients read;
    // Cells without a material row in property set 0 are read every time, with no caching.
    if (row < 0) {
        readCoefficients(s, element, nullptr, -1, read);
        return read;
    }
    // The cache grows to cover the row, and its entries are filled lazily on the first element of
    // that material.
    if (size_t(row) >= _materials.size())
        _materials.resize(size_t(row) + 1);
    std::unique_ptr<Coefficients>& c = _materials[size_t(row)];
    if (!c) {
        readCoefficients(s, element, nullptr, -1, read);
        c.reset(new Coefficients(read));
    }
    // Returned by value: the caller overwrites the point-dependent fields, and the cached entry
    // must stay at its material values.
    return *c;
}

KvpReactiveTransport::RuleShapes KvpReactiveTransport::ruleShapes(const KvElement* element,
                                                                  const KvIntegrationRule& rule) const
{
    const KvShapeAtPoints& full = KvShapeAtPoints::of(element->shape(), rule);
    // The full shape carries the geometry (Jacobian); the interpolation shape is the full one when
    // isoparametric and the linear shape otherwise.
    return {full, isoParametric() ? full : KvShapeAtPoints::of(element->linearShape(), rule)};
}

const KvpReactiveTransport::TypeShapes& KvpReactiveTransport::typeShapes(const KvElement* element)
{
    // Cached per element type and refreshed whenever the element's shape object differs from the
    // stored one.
    TypeShapes& t = _typeShapes[element->type()];
    const KvShape& shape = element->shape();
    if (t.shape == &shape)
        return t;
    const KvIntegrationRule& rule = elementIntegrationRule(element->type());
    const RuleShapes shapes = ruleShapes(element, rule);
    // The number of unknowns per species, B, comes from the interpolation shape, not from the node
    // count.
    const KvShape& interpolation = isoParametric() ? shape : element->linearShape();
    t = {&shape, &rule, &shapes.full, &shapes.interpolation, interpolation.numFunctions()};
    return t;
}

void KvpReactiveTransport::pointShape(const RuleShapes& shapes, const arma::mat& X, int p, arma::vec& N, arma::mat& dN,
                                      double& detJ)
{
    arma::mat J;
    // The Jacobian comes from the full geometry shape with node matrix X; N and the Cartesian
    // derivatives come from the interpolation shape.
    shapes.full.jacobian(p, X, J);
    N = shapes.interpolation.values(p);
    shapes.interpolation.cartesianDerivatives(p, J, dN, detJ);
}

template <int Dim, int FixedB>
KvpFemPhysics::FemResultType KvpReactiveTransport::fillElementArrays(const ElementSetup& s, const TypeShapes& shapes,
                                                                     const KvElement* element,
                                                                     KvpFemMatrixSet& matrices, KvpFemVectorSet& vectors)
{
    // Dim and FixedB let the kernels run with compile-time sizes; FixedB = 0 means the function
    // count is taken at run time.
    const int n = s.n;
    const int B = FixedB > 0 ? FixedB : shapes.numFunctions;
    double X[MaxNodes][3];
    nodeCoordinates(element, Dim, X);

    // Vector 0 is the right-hand side, vector 1 the flux; matrix 0 is the stiffness, matrix 1 the
    // capacity.
    arma::vec& flux = vectors.useVector(1, true);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::mat& capacity = matrices.useMatrix(1, true, true);
    arma::mat& given = matrices.useMatrix(0, true, false);
    const bool stiffnessInUse = matrices.inUse(0);
    arma::mat local;
    // When the stiffness is not requested but the flux is, the terms are assembled into a local
    // zeroed B n x B n matrix so that flux = stiffness * ce can still be formed.
    if (!stiffnessInUse)
        local.zeros(arma::uword(B * n), arma::uword(B * n));
    arma::mat& stiffness = stiffnessInUse ? given : local;
    const bool stiffnessWanted = stiffnessInUse || vectors.inUse(1);
    const bool capacityWanted = matrices.inUse(1);
    arma::vec ce;
    // Node values are needed only for the right-hand side and the flux; otherwise reactionRate
    // receives an empty ce.
    if (vectors.inUse(0) || vectors.inUse(1))
        fillElementNodeValues(svAc(0), element, ce, B);

    // Per-species block counts are 0 when dispersion or retardation is shared, so only one block
    // of that kind is kept.
    SpeciesBlocks blocks(_blocks, B, s.singleD ? 0 : n, s.singleR ? 0 : n);
    Coefficients c = materialCoefficients(s, element);
    const KvIntegrationRule& rule = *shapes.rule;
    PointShape<Dim> shape;
    for (int p = 0; p < rule.numPoints(); ++p) {
        const arma::vec& xi = rule.point(p);
        readCoefficients(s, element, &xi, p, c);
        double J[Dim][Dim];
        shapes.full->jacobian<Dim, FixedB>(p, X, J);
        shape.N = &shapes.interpolation->values(p);
        shapes.interpolation->cartesianDerivatives<Dim, FixedB>(p, J, shape.G, shape.detJ);
        // Integration weight times thickness times Jacobian determinant; for example, weight 1, h
        // 0.1 and detJ 0.25 give W = 0.025.
        const double W = rule.weight(p) * c.h * shape.detJ;
        if (stiffnessWanted)
            addTransport<Dim, FixedB>(c, *s.dispersion->info(), n, shape, W, blocks);
        if (capacityWanted)
            addStorage<FixedB>(c, *shape.N, W, blocks);
        // Called at every point whatever is requested. It writes straight into the full rhs and
        // stiffness arrays, not into the per-species blocks, under the two fill flags.
        reactionRate(element, &xi, p, *shape.N, ce, W, rhs, stiffness, vectors.inUse(0), stiffnessWanted);
    }
    // Transport and storage are summed over all points first and then scattered once per species.
    addBlocks(blocks, n, stiffnessWanted ? &stiffness : nullptr, capacityWanted ? &capacity : nullptr);
    if (vectors.inUse(1))
        flux = stiffness * ce;
    return FemOk;
}

KvpFemPhysics::FemResultType KvpReactiveTransport::fillElementData(const KvElement* element, KvpFemMatrixSet& matrices,
                                                                   KvpFemVectorSet& vectors)
{
    const ElementSetup& setup = elementSetup();
    const TypeShapes& shapes = typeShapes(element);
    // The fixed-size path is taken only for isoparametric elements with 4 (2-D) or 8 (3-D)
    // functions; for example, an 8-node isoparametric quad in 2-D takes the run-time path.
    const bool fixedShape = isoParametric() && shapes.numFunctions == (setup.d == 2 ? 4 : 8);
    // Any dimension other than 2 is assembled as 3-D.
    if (setup.d == 2)
        return fixedShape ? fillElementArrays<2, 4>(setup, shapes, element, matrices, vectors)
                          : fillElementArrays<2, 0>(setup, shapes, element, matrices, vectors);
    return fixedShape ? fillElementArrays<3, 8>(setup, shapes, element, matrices, vectors)
                      : fillElementArrays<3, 0>(setup, shapes, element, matrices, vectors);
}

// ---- boundary conditions ----

KvpFemPhysics::FemResultType KvpReactiveTransport::fillElementDataForBc(const KvElement* element,
                                                                        const KvBoundaryCondition* bc, int entry,
                                                                        int cell, int border, KvpFemMatrixSet& matrices,
                                                                        KvpFemVectorSet& vectors)
{
    const ElementSetup& setup = elementSetup();
    const int n = setup.n;
    const KvShape& interpolation = isoParametric() ? element->shape() : element->linearShape();
    const arma::uword B = arma::uword(interpolation.numFunctions());
    arma::mat X;
    // All node coordinates feed the normal, the border measure and the Jacobian at each border
    // point.
    element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);

    arma::mat& stiffness = matrices.useMatrix(0);
    arma::vec& rhs = vectors.useVector(0, true);
    arma::vec& flux = vectors.useVector(1, true);
    const bool stiffnessInUse = matrices.inUse(0), rhsInUse = vectors.inUse(0), fluxInUse = vectors.inUse(1);
    arma::vec ce;
    if (rhsInUse || fluxInUse)
        fillElementNodeValues(svAc(0), element, ce, int(B));

    Coefficients c;
    // Material-level values are read without the material cache, then updated per point in the
    // loop.
    readCoefficients(setup, element, nullptr, -1, c);
    const bool fixed = bc == boundaryCondition(FixedConcentration);
    const bool surfaceFlux = bc == boundaryCondition(SurfaceFlux);
    const bool mixed = bc == boundaryCondition(ThirdKind);
    const bool normalIsConstant = element->borderNormalIsConstant(border);
    const KvIntegrationRule& rule = borderIntegrationRule(element->type(), border);
    const RuleShapes shapes = ruleShapes(element, rule);

    arma::mat m(B, B);
    arma::vec r(B), N, normal, values;
    const arma::uword d = static_cast<arma::uword>(setup.d);
    arma::vec Dn(d);
    arma::mat dN, coefficients;
    // The outputs are zeroed before the early return, so an unused or unhandled condition
    // contributes nothing.
    stiffness.zeros();
    rhs.zeros();
    // Only the fixed, flux and third-kind conditions have border terms; node concentrations are
    // handled in fixedNodalDofsBc.
    if (!(stiffnessInUse || rhsInUse || fluxInUse) || !(fixed || surfaceFlux || mixed))
        return FemOk;
    const KvBoundaryConditionAccessor* value = bcAc(fixed ? BorderConcentration : surfaceFlux ? Flux : MixedValue);
    for (int k = 0; k < n; ++k) {
        m.zeros();
        r.zeros();
        const bool constantValue = value->isConstant();
        // A constant value is read once per species outside the point loop; third-kind
        // coefficients are read at every point below.
        double given = constantValue && !mixed ? speciesValue(value->valueAt(entry, cell, nullptr), n, k) : 0.0;
        for (int p = 0; p < rule.numPoints(); ++p) {
            const arma::vec& xi = rule.naturalPoint(p);
            // The normal is computed at the first point and reused when the border normal is
            // constant.
            if (p == 0 || !normalIsConstant)
                normal = element->borderNormal(X, border, xi);
            double detJ;
            pointShape(shapes, X, p, N, dN, detJ);
            readCoefficients(setup, element, &xi, p, c);
            // Border weight: rule weight times thickness times the border measure at the point.
            const double S = rule.weight(p) * c.h * element->borderMeasure(X, border, xi);
            double Dk[3][3];
            if (!setup.singleD)
                speciesTensorOf(c.speciesD, *setup.dispersion->info(), n, setup.d, k, Dk);
            const double(&D)[3][3] = setup.singleD ? c.D : Dk;
            double advective = 0.0;
            // Dn(j) sums D[i][j] n_i, that is D transposed times the normal; advective is v . n.
            for (arma::uword j = 0; j < d; ++j) {
                double sum = 0.0;
                for (arma::uword i = 0; i < d; ++i)
                    sum += D[i][j] * normal(i);
                Dn(j) = sum;
                advective += c.v[j] * normal(j);
            }
            // The dispersive flux of the trial functions along the normal, phi (D grad N_b) . n.
            const arma::rowvec dispersive = c.phi * (Dn.t() * dN);
            if (fixed) {
                if (!constantValue)
                    given = speciesValue(value->valueAt(entry, cell, &xi), n, k);
                // Fixed concentration: the given value enters the right-hand side through its
                // advective flux S C (v . n) N, and the dispersive flux of the unknown is
                // subtracted in the matrix.
                r -= S * given * advective * N;
                m -= S * N * dispersive;
            } else if (surfaceFlux) {
                if (!constantValue)
                    given = speciesValue(value->valueAt(entry, cell, &xi), n, k);
                // Surface flux: q goes to the right-hand side, and the advective outflow (v . n)
                // of the unknown is added to the matrix.
                r += S * given * N;
                m += S * advective * N * N.t();
            } else {
                value->matrixValueAt(entry, cell, constantValue ? nullptr : &xi, coefficients);
                // Column k holds species k; one species uses column 0 of the 3-vector.
                const arma::uword col = n == 1 ? 0 : arma::uword(k);
                r += S * coefficients(2, col) * N;
                m += S * coefficients(0, col) * advective * N * N.t() - S * coefficients(1, col) * N * dispersive;
            }
        }
        if (stiffnessInUse) {
            // With one species the interleaved layout equals the block layout, so it is added
            // directly.
            if (n == 1)
                stiffness += m;
            else
                addSpeciesToElementMatrix(k, n, m.memptr(), B, stiffness);
        }
        if (rhsInUse) {
            if (n == 1)
                rhs += r;
            else
                addSpeciesToElementVector(k, n, r, rhs);
        }
        if (fluxInUse) {
            // Gathers species k's node values from ce; for n = 1 this equals ce, which is used
            // directly below.
            arma::vec species(B);
            for (arma::uword a = 0; a < B; ++a)
                species(a) = ce(SpeciesLayout::index(int(a), k, n));
            if (n == 1)
                flux += m * ce;
            else
                addSpeciesToElementVector(k, n, m * species, flux);
        }
    }
    return FemOk;
}

void KvpReactiveTransport::solutionBounds(double& low, double& high) const
{
    // Inflow bounds come first, then the virtual reactionBounds may change them further.
    inflowBounds(low, high);
    reactionBounds(low, high);
}

void KvpReactiveTransport::inflowBounds(double& low, double& high) const
{
    // For the flux and third-kind conditions, visits every border integration point and widens the
    // bounds from the given value, the coefficients and v . n there. Any non-constant value or
    // cell velocity gives up with unbound.
    const KvGaussAccessor* pointVelocity = gaussAttrAc(VelocityAttribute);
    const KvCellAccessor* velocity = propertyAc(VelocityProperty);
    const int n = numSpecies();
    for (const int id : {SurfaceFlux, ThirdKind}) {
        const KvBoundaryCondition* bc = boundaryCondition(id);
        const KvBoundaryConditionAccessor* value = bcAc(id == SurfaceFlux ? Flux : MixedValue);
        if (!bc || !value)
            continue;
        // A Gauss velocity counts as usable here; a cell velocity must be constant.
        if (!value->isConstant() || (!pointVelocity && (!velocity || !velocity->isConstant())))
            return InflowBounds::unbound(low, high);
        arma::mat X, coefficients;
        for (int entry = 0; entry < bc->numEntries(); ++entry)
            for (int i = 0; i < bc->numCells(entry); ++i) {
                const int cell = bc->cell(entry, i), border = bc->border(entry, i);
                const auto* element = dynamic_cast<const KvElement*>(mesh()->cell(cell));
                // Cells that are not elements are skipped.
                if (!element)
                    continue;
                element->fillNodeMatrix(coordAccessor(), X, false, KvElement::AllNodes);
                const double* given = value->valueAt(entry, cell, nullptr);
                if (id == ThirdKind)
                    value->matrixValueAt(entry, cell, nullptr, coefficients);
                const KvIntegrationRule& rule = borderIntegrationRule(element->type(), border);
                for (int p = 0; p < rule.numPoints(); ++p) {
                    const arma::vec& xi = rule.naturalPoint(p);
                    const double* v = pointVelocity ? pointVelocity->valueAt(element, p, &xi)
                                                    : velocity->valueAt(element, &xi, p);
                    const arma::vec normal = element->borderNormal(X, border, xi);
                    // Wraps the velocity without copying, over the normal's length; the const_cast
                    // only satisfies the constructor, and the data are not written.
                    const double outflow = arma::dot(normal, arma::vec(const_cast<double*>(v), normal.n_elem, false));
                    for (int k = 0; k < n; ++k) {
                        const arma::uword col = n == 1 ? 0 : arma::uword(k);
                        if (id == SurfaceFlux)
                            InflowBounds::widen(speciesValue(given, n, k), 1.0, 0.0, outflow, low, high);
                        else
                            InflowBounds::widen(coefficients(2, col), coefficients(0, col), coefficients(1, col),
                                                outflow, low, high);
                    }
                }
            }
    }
}

void KvpReactiveTransport::reactionBounds(double& low, double& high) const
{
    // Subclasses override this to narrow the range from their reaction.
    InflowBounds::unbound(low, high);
}

bool KvpReactiveTransport::fixedNodalDofsBc(QList<int>& nodes, QList<int>& dofs, QList<double>& values,
                                            bool* flag) const
{
    // With the Alkalanity attribute, vector node concentrations are prescribed from
    // boundarySpeciesValues here and skipped by the loop below.
    if (attribute(Alkalanity).toBool())
        fillFixedNodalDofsBCAlkalinity(nodes, dofs, values, flag);
    bool result = true;
    for (const KvBoundaryCondition* condition : boundaryConditions()) {
        if (condition == boundaryCondition(NodeConcentration)) {
            const KvBoundaryConditionAccessor* value = bcAc(NodeConcentrationValue);
            // A scalar node value goes through the common scalar filler; a vector one is expanded
            // per species unless alkalinity has already handled it.
            if (value && value->isScalar())
                result = fillScalarFixedNodalBcLists(NodeConcentration, NodeConcentrationValue, 0, nodes, dofs, values,
                                                     flag)
                         && result;
            else if (value && !attribute(Alkalanity).toBool())
                prescribeNodeVectors(condition, nodes, dofs, values);
        } else if (condition == boundaryCondition(FixedConcentration)) {
            // Fixed border concentrations are also imposed as nodal values, on top of the border
            // terms of fillElementDataForBc.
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
    // Each border node of each listed cell gets n entries with dofs baseDof(0) + k; a node shared
    // by several listed borders appears once for each.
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
    // Clamped to the smaller of the species count and the value size: extra entries are ignored,
    // and missing species stay free.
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
    // Only vector node values are handled here; scalar ones return without setting the flag.
    if (!value || value->isScalar())
        return true;
    // The flag is set before checking that the node-concentration condition exists.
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
