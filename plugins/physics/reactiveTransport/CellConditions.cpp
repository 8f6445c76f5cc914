/*
 * Validates and applies boundary conditions given per cell, where each entry's "Cells_Node" value
 * picks a node through a NodeSelector that the caller supplies. check confirms two things for each
 * condition the model uses: every metadata value has an accessor, and every entry names a node.
 * prescribe appends one fixed degree of freedom per entry and skips the entries that check would
 * reject. Both read the selector through selectorOf, so they agree on which node an entry names.
 */
#include "CellConditions.h"

#include "KvBoundaryCondition.h"
#include "KvBoundaryConditionAccessor.h"
#include "KvCell.h"
#include "KvElementMesh.h"
#include "KvpReactiveTransport.h"
#include "PhysicsMetaData.h"

namespace {
// Logs text as a failure and returns false, so callers can return its result directly.
bool fail(const KvpReactiveTransport& physics, const QString& text)
{
    physics.logger().log(KvLogCategory::Failure, text);
    return false;
}

// The values of a condition's metadata record must all be given.
bool checkValues(const KvpReactiveTransport& physics, const KvBoundaryCondition& condition)
{
    for (const PhysicsMetaData::P::Bc& record :
         PhysicsMetaData::listOf<PhysicsMetaData::P::BcList>(*physics.physicsMetaDataMap(), "bc")) {
        // Only the record of this condition's type is checked; a type with no record passes.
        if (record.id != condition.typeId())
            continue;
        for (const PhysicsMetaData::P::Value& value : record.values)
            if (!physics.bcAc(value.id))
                return fail(physics, KvpReactiveTransport::tr("%1: Missing value \"%2\" of boundary condition \"%3\".")
                                         .arg(physics.pluginName(), value.name, condition.name()));
    }
    return true;
}
}

namespace CellConditions {

int selectorOf(const KvpReactiveTransport& physics, const Ids& ids, int entry)
{
    const double value = physics.bcAc(ids.selector)->scalarValue(entry, 0);
    // Values inside (-1, 1e9) truncate toward zero, e.g. 2.7 gives 2 and -0.5 gives 0. Anything
    // else, NaN included, gives -1.
    return value > -1.0 && value < 1e9 ? int(value) : -1;
}

bool check(const KvpReactiveTransport& physics, std::initializer_list<Ids> conditions, NodeSelector select)
{
    for (const Ids& ids : conditions) {
        const KvBoundaryCondition* condition = physics.boundaryCondition(ids.condition);
        // Conditions that the model does not use are skipped, not reported.
        if (!condition)
            continue;
        if (!checkValues(physics, *condition))
            return false;
        for (int entry = 0; entry < condition->numEntries(); ++entry) {
            const int cell = condition->cell(entry, 0);
            // The message shows the raw value and the cell number counted from 1.
            if (select(physics.mesh()->cell(cell)->geometry(), selectorOf(physics, ids, entry)) < 0)
                return fail(physics, KvpReactiveTransport::tr("%1: Cells_Node = %2 of boundary condition \"%3\" names no node of cell %4.")
                                         .arg(physics.pluginName())
                                         .arg(physics.bcAc(ids.selector)->scalarValue(entry, 0))
                                         .arg(condition->name())
                                         .arg(cell + 1));
        }
    }
    return true;
}

void prescribe(const KvpReactiveTransport& physics, const Ids& ids, NodeSelector select, QList<int>& nodes,
               QList<int>& dofs, QList<double>& values)
{
    const KvBoundaryCondition* condition = physics.boundaryCondition(ids.condition);
    const KvBoundaryConditionAccessor* value = physics.bcAc(ids.value);
    // selectorOf dereferences the selector accessor, so a missing one ends here too.
    if (!condition || !physics.bcAc(ids.selector) || !value)
        return;
    for (int entry = 0; entry < condition->numEntries(); ++entry) {
        const KvCell* cell = physics.mesh()->cell(condition->cell(entry, 0));
        const KvCellGeometry geometry = cell->geometry();
        const int local = select(geometry, selectorOf(physics, ids, entry));
        // An entry that names no node adds nothing, so the three lists stay the same length.
        if (local < 0)
            continue;
        const arma::vec xi = geometry.nodeNaturalCoordinates(local);
        // Entry k of each list describes one fixed degree of freedom, always the dof of species 0.
        nodes << cell->node(local);
        dofs << physics.baseDof(0);
        // A constant value needs no position; otherwise it is evaluated at the node's natural
        // coordinates.
        values << value->scalarValueAt(entry, 0, value->isConstant() ? nullptr : &xi);
    }
}

} // namespace CellConditions
