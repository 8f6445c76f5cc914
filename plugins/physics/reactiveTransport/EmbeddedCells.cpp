/*
 * Shared helpers for the transport variants on pipe and fracture cells. Two checks reject models
 * these variants cannot handle. evaluate builds the interpolation at a point through the
 * geometry's Jacobian. readMaterial fills a Material in two passes: once per element for constant
 * values, then at each integration point for the rest. copyPropertyToPoints writes a cell property
 * into integration-point attributes. The Material used in the point pass must come from the
 * element pass on the same element, because the point pass leaves constant values untouched.
 */
#include "EmbeddedCells.h"

#include "KvBoundaryCondition.h"
#include "KvCellAccessor.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvShape.h"
#include "KvpReactiveTransport.h"

#include <algorithm>

namespace {
// Ids of the transport vocabulary.
enum PropertyId { DispersionProperty = 0, RetardationProperty = 1, VelocityProperty = 2, PorosityProperty = 3,
                  ThicknessProperty = 4 };
const int VelocityAttribute = 0;
}

namespace EmbeddedCells {

bool checkSingleSpecies(const KvpReactiveTransport& physics)
{
    if (physics.numSpecies() == 1)
        return true;
    physics.logger().log(KvLogCategory::Failure,
                         KvpReactiveTransport::tr("%1: Unsupported for multispecies.").arg(physics.pluginName()));
    return false;
}

bool checkCellConditions(const KvpReactiveTransport& physics, const QString& cells,
                         const QMap<QString, QString>& replacements)
{
    typedef KvpFemPhysicsCommon P;
    for (const KvBoundaryCondition* condition : physics.boundaryConditions()) {
        // Only per-cell conditions pass; the first condition of another kind stops the check with
        // a single message.
        if (condition->kind() == KvBoundaryCondition::Cells)
            continue;
        // A name missing from replacements gives an empty replacement text.
        physics.logger().log(KvLogCategory::Failure,
                             KvpReactiveTransport::tr("%1: the condition \"%2\" is not applied to %3; use \"%4\" instead.")
                                 .arg(physics.pluginName(), condition->name(), cells,
                                      replacements.value(condition->name())));
        return false;
    }
    // The attribute is found by its name in the metadata, and only a true value fails the check.
    for (const P::Attribute& record : physics.physicsMetaDataMap()->value("attributes").value<P::AttributeList>())
        if (record.name == QLatin1String("Alkalanity") && physics.attribute(record.id).toBool()) {
            physics.logger().log(KvLogCategory::Failure,
                                 KvpReactiveTransport::tr("%1: the attribute \"Alkalanity\" is not applied to %2.")
                                     .arg(physics.pluginName(), cells));
            return false;
        }
    return true;
}

void evaluate(const KvShape& interpolation, const KvShape& geometry, const arma::mat& X, const arma::vec& xi,
              PointShape& shape)
{
    arma::mat J;
    // The Jacobian comes first because both the tangential derivatives and the measure use J.
    geometry.jacobian(xi, X, J);
    interpolation.values(xi, shape.N);
    interpolation.tangentialDerivatives(xi, J, shape.dNds);
    shape.measure = KvShape::measure(J);
}

void readMaterial(const KvpFemPhysicsCommon& physics, const KvElement* element, const arma::vec* xi, int point,
                  bool elementPass, Material& material)
{
    // A value is read in the element pass when it needs no point, else at every point.
    auto due = [&](int property) { return physics.constantProperty(property) == elementPass; };
    // Example: a constant dispersion is read in the element pass with xi null and point -1, while
    // a varying one is read at each point.
    if (due(DispersionProperty)) {
        material.D.reset();
        KvpFemPhysicsCommon::fillMatrixFromPropertyAc(physics.propertyAc(DispersionProperty), element, xi, point,
                                                      material.D);
    }
    if (due(RetardationProperty))
        material.R = physics.propertyAc(RetardationProperty)->scalarValueAt(element, xi, point);
    if (due(PorosityProperty))
        material.phi = physics.propertyAc(PorosityProperty)->scalarValueAt(element, xi, point);
    // In 3-D, h is not read and keeps its current value, 1 by default.
    if (physics.dimension() == 2 && due(ThicknessProperty))
        material.h = physics.propertyAc(ThicknessProperty)->scalarValueAt(element, xi, point);
    // When the model has a velocity attribute at integration points, it takes precedence over the
    // velocity property. It is read only in the point pass, whether or not it is constant.
    if (const KvGaussAccessor* velocity = physics.gaussAttrAc(VelocityAttribute)) {
        if (!elementPass)
            velocity->vectorValueAt(element, point, xi, material.v);
    } else if (due(VelocityProperty)) {
        physics.propertyAc(VelocityProperty)->vectorValueAt(element, xi, material.v, point);
    }
}

void copyPropertyToPoints(const KvpFemPhysicsCommon& physics, int property, int attribute, int companion,
                          std::initializer_list<KvCellType> types)
{
    KvGaussAccessor* target = physics.gaussAttrAc(attribute);
    const KvCellAccessor* values = physics.propertyAc(property);
    if (!target || !values)
        return;
    // The companion is optional; without it only the target is written.
    KvGaussAccessor* copy = physics.gaussAttrAc(companion);
    const KvElementMesh* mesh = physics.mesh();
    for (int id = 0; id < mesh->numCells(); ++id) {
        // Inactive cells and cells of types outside the list are left untouched.
        const KvCell* cell = mesh->cell(id);
        if (!cell->isActive() || std::find(types.begin(), types.end(), cell->type()) == types.end())
            continue;
        // A constant property is read once per cell with no point. Otherwise the placeholder 0 is
        // replaced at each point.
        double value = values->isConstant() ? values->scalarValueAt(cell, nullptr, -1) : 0.0;
        const KvIntegrationRule& rule = KvpFemPhysicsCommon::elementIntegrationRule(cell->type());
        // One value is written per point of the element rule, e.g. four writes per attribute for a
        // four-point rule.
        for (int j = 0; j < rule.numPoints(); ++j) {
            if (!values->isConstant())
                value = values->scalarValueAt(cell, &rule.point(j), j);
            target->setScalarValue(cell, j, value);
            if (copy)
                copy->setScalarValue(cell, j, value);
        }
    }
}

} // namespace EmbeddedCells
