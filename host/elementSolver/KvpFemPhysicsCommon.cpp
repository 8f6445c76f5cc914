/*
 * Loads a physics from its Lua model definition against the metadata map that the subclass
 * supplies. Attributes, material properties, a state variable, node and integration-point
 * attributes and boundary conditions are each checked for shape and requiredness, and turned into
 * accessors indexed by metadata id. The accessors and conditions live in one shared Accessors
 * block, so copies share them and the last copy deletes them. setMesh must come before
 * loadPrivateData, which runs the load steps in order and stops at the first failure. The rest
 * serves assembly: cached degree-of-freedom layouts per cell type, element value gathering,
 * interpolated values for nodes without degrees of freedom, and lists of fixed nodal values.
 */
#include "KvpFemPhysicsCommon.h"

#include "KvBoundaryCondition.h"
#include "KvBoundaryConditionAccessor.h"
#include "KvCellAccessor.h"
#include "KvCellBoundary.h"
#include "KvElement.h"
#include "KvElementDof.h"
#include "KvElementMesh.h"
#include "KvGaussAccessor.h"
#include "KvGaussValueSet.h"
#include "KvModelValue.h"
#include "KvNodeSet.h"
#include "KvPointLocator.h"
#include "KvPropertySet.h"
#include "KvShape.h"
#include "KvUserFunction.h"
#include "KvValueSet.h"
#include "KvValueSetAccessor.h"
#include "KvValueTable.h"
#include "LuaTable.h"
#include "Unit.h"

#include <QHash>

typedef KvpFemPhysicsCommon P;

// What the loading made: the accessors by id and the boundary conditions, shared by copies.
struct KvpFemPhysicsCommon::Accessors
{
    // Owns every object it lists. It runs when the last physics sharing the block goes away.
    ~Accessors()
    {
        qDeleteAll(properties);
        qDeleteAll(gauss);
        qDeleteAll(nodeAttributes);
        qDeleteAll(stateVariables);
        qDeleteAll(bcValues);
        qDeleteAll(conditions);
    }
    // Indexed by metadata id; ids that nothing loaded hold null.
    QVector<KvCellAccessor*> properties;
    QVector<KvGaussAccessor*> gauss;
    QVector<KvValueAccessor*> nodeAttributes;
    QVector<KvValueAccessor*> stateVariables;
    QVector<KvBoundaryConditionAccessor*> bcValues;
    // Owns the conditions, and _bcMap points at these same objects by id.
    QList<KvBoundaryCondition*> conditions;
};

namespace {
// Null both for an id outside the list and for a gap in it.
template <class T>
T* entry(const QVector<T*>& list, int id)
{
    return id >= 0 && id < list.size() ? list[id] : nullptr;
}

// Grows the list with nulls as needed and deletes whatever held the id before, so a repeated id
// keeps only its last item.
template <class T>
void place(QVector<T*>& list, int id, T* item)
{
    if (list.size() <= id)
        list.resize(id + 1);
    delete list[id];
    list[id] = item;
}

// A key missing from the map gives an empty list; the map itself must not be null.
template <class List>
List metaList(const QMap<QString, QVariant>* map, const QString& key)
{
    return map->value(key).value<List>();
}

// Whether a value is required: kind 1, or kind 2 when the metadata entry has the value (the
// "dimension" entry is the model's dimension).
bool required(const P::Condition& condition, int dimension)
{
    // With kind 2 and key "dimension" set to 3, a value is required in a 3D model and not in a 2D
    // one. Kind 2 with any other key is never required.
    if (condition.kind == 2)
        return condition.key == QLatin1String("dimension") && condition.value.toInt() == dimension;
    return condition.kind == 1;
}

// The first value given starts the table; the callers append each later material or entry in
// order, so index k of the table belongs to material or entry k.
KvValueTable tableOf(const KvModelValue& value, const QString& name)
{
    KvValueTable table(KvValueInfo(name, value.info.kind(), value.info.rows(), value.info.cols(), QString()));
    if (value.function)
        table.addFunction(value.function);
    else
        table.addConstant(value.numbers);
    return table;
}

// Compares the kind and the size only, not the name or the unit.
bool sameShape(const KvValueInfo& a, const KvValueInfo& b)
{
    return a.kind() == b.kind() && a.rows() == b.rows() && a.cols() == b.cols();
}
}

// The material factory is not used. Each physics built here starts a fresh accessor block.
KvpFemPhysicsCommon::KvpFemPhysicsCommon(KvSimulationData* simulationData, const QString& name,
                                         const QString& label, KvMaterialFactory*, const KvLogCategory& logger)
    : KvpFemPhysics(simulationData, name, label, logger), _accessors(std::make_shared<Accessors>())
{
}

// Shares the accessor block, the coordinates and the locator with the other physics. The layout
// cache is not copied, so each object fills and deletes its own.
KvpFemPhysicsCommon::KvpFemPhysicsCommon(const KvpFemPhysicsCommon& other)
    : KvpFemPhysics(other), _mesh(other._mesh), _dimension(other._dimension),
      _isoParametric(other._isoParametric), _coordAccessor(other._coordAccessor), _locator(other._locator),
      _attributes(other._attributes), _bcMap(other._bcMap), _accessors(other._accessors)
{
}

KvpFemPhysicsCommon::~KvpFemPhysicsCommon()
{
    for (KvElementDof* layout : _dofCache)
        delete layout;
}

// Always false, so load steps can return it directly.
bool KvpFemPhysicsCommon::loadFailure(const QString& text) const
{
    logger().log(KvLogCategory::Failure, QStringLiteral("%1: %2").arg(name(), text));
    return false;
}

void KvpFemPhysicsCommon::setMesh(KvElementMesh* mesh)
{
    _mesh = mesh;
    // Coordinates are read in the unit named by "coordUnit", and in metres when none is named.
    const QString unit = physicsMetaDataMap()->value("coordUnit").toString();
    _coordAccessor.reset(mesh->nodeCoordAccessor(Unit(unit.isEmpty() ? QStringLiteral("m") : unit), logger()));
    // The model dimension is the number of coordinate components, and 0 without an accessor, which
    // makes loadPrivateData fail.
    _dimension = _coordAccessor ? _coordAccessor->valueSize() : 0;
    _locator = std::make_shared<KvPointLocator>(_coordAccessor.get(), simulationData());
}

// These calls are virtual, so a subclass's own load steps run in this order. The dimension check
// and the attributes come first, because the later steps read _dimension and the attributes.
bool KvpFemPhysicsCommon::loadPrivateData(LuaTable& definition)
{
    if (!_mesh || !_coordAccessor)
        return loadFailure(QStringLiteral("no mesh with node coordinates in metres"));
    return checkAndLoadPrivateData(definition) && checkAndLoadPropertyAccessors(definition)
           && checkAndLoadAttributeAccessors(definition, definition) && checkAndLoadBcAccessors(definition);
}

bool KvpFemPhysicsCommon::checkAndLoadPrivateData(LuaTable& definition)
{
    const QMap<QString, QVariant>* map = physicsMetaDataMap();
    const IntList dimensions = metaList<IntList>(map, "dimension");
    // The metadata's "dimension" list names every model dimension the physics accepts.
    if (!dimensions.contains(_dimension))
        return loadFailure(QStringLiteral("unsupported model dimension %1").arg(_dimension));
    const LuaTable given = definition.getField("attributes").value<LuaTable>();
    for (const Attribute& record : metaList<AttributeList>(map, "attributes")) {
        const QVariant value = given.getField(record.name);
        // A given value is converted to the record's kind; an absent one takes the record's
        // default.
        QVariant converted = value.isValid() ? KvModelValue::attributeValue(value, record.kind) : record.defaultValue;
        // A given value that fails to convert is an error. An absent value with no default is an
        // error only when required.
        if (value.isValid() && !converted.isValid())
            return loadFailure(QStringLiteral("invalid value of attribute \"%1\"").arg(record.name));
        if (!converted.isValid() && required(record.condition, _dimension))
            return loadFailure(QStringLiteral("missing required attribute \"%1\"").arg(record.name));
        if (_attributes.size() <= record.id)
            _attributes.resize(record.id + 1);
        _attributes[record.id] = converted;
    }
    const QVariant isoId = map->value("isoParametricAttribute");
    // Without an "isoParametricAttribute" entry the physics is isoparametric; otherwise that
    // attribute, loaded just above, decides.
    _isoParametric = !isoId.isValid() || attribute(isoId.toInt()).toBool();
    return true;
}

bool KvpFemPhysicsCommon::checkAndLoadPropertyAccessors(LuaTable& definition)
{
    const LuaTable properties = definition.getField("properties").value<LuaTable>();
    QList<LuaTable> materials;
    // "properties" is either a list of material tables or, when it has no list part, one table
    // that is the single material.
    for (int i = 1; i <= properties.length(); ++i)
        materials << properties.getIndex(i).value<LuaTable>();
    if (materials.isEmpty() && properties.isValid())
        materials << properties;
    const QList<KvPropertySet*>& sets = _mesh->propertySets();
    // The size of the mesh's first property set is the number of materials it uses, and 1 when the
    // mesh has no property sets. A mesh using 3 materials with 2 given fails.
    const int used = sets.isEmpty() ? 1 : sets.first()->size();
    if (materials.size() < used)
        return loadFailure(QStringLiteral("the physics gives %1 materials but the mesh uses %2")
                               .arg(materials.size()).arg(used));
    // Each property becomes one table with a value per material, in material order.
    for (const Value& record : metaList<ValueList>(physicsMetaDataMap(), "properties")) {
        std::unique_ptr<KvValueTable> table;
        int given = 0;
        for (int m = 0; m < materials.size(); ++m) {
            const LuaTable& material = materials[m];
            const QVariant raw = material.getField(record.name);
            if (!raw.isValid())
                continue;
            KvModelValue value;
            QString error;
            if (!KvModelValue::read(raw, value, error))
                return loadFailure(QStringLiteral("property \"%1\": %2").arg(record.name, error));
            if (!KvModelValue::matches(value.info, record.shapes, _dimension))
                return loadFailure(QStringLiteral("property \"%1\" of material %2 is a %3; it must be a %4")
                                       .arg(record.name)
                                       .arg(m + 1)
                                       .arg(KvModelValue::shapeOf(value.info),
                                            KvModelValue::shapesText(record.shapes, _dimension)));
            // The first material that gives the property fixes its shape, and every later one must
            // give the same kind and size.
            if (!table)
                table = std::make_unique<KvValueTable>(tableOf(value, record.name));
            else if (!sameShape(table->info(), value.info))
                return loadFailure(QStringLiteral("property \"%1\" has different shapes in different materials")
                                       .arg(record.name));
            else if (value.function)
                table->addFunction(value.function);
            else
                table->addConstant(value.numbers);
            ++given;
        }
        // A property must be given by every material or by none. With 3 materials and 2 giving it,
        // the load fails.
        if (given > 0 && given < materials.size())
            return loadFailure(QStringLiteral("property \"%1\" is missing in some materials").arg(record.name));
        // An optional property that no material gives has no accessor; propertyAc() returns null
        // and constantProperty() returns true for it.
        if (!table && required(record.condition, _dimension))
            return loadFailure(QStringLiteral("missing required property \"%1\"").arg(record.name));
        if (table)
            place(_accessors->properties, record.id, new KvCellAccessor(*table, 0, _locator.get()));
    }
    return true;
}

bool KvpFemPhysicsCommon::checkAndLoadAttributeAccessors(LuaTable&, LuaTable& values)
{
    return loadStateVariables(values) && loadNodeAttributes(values) && loadGaussAttributes(values);
}

bool KvpFemPhysicsCommon::loadStateVariables(LuaTable& values)
{
    // At most one state variable, given as a single record rather than a list.
    const QVariant stateVars = physicsMetaDataMap()->value("stateVars");
    if (!stateVars.isValid())
        return true;
    const Value record = stateVars.value<Value>();
    const QVariant raw = values.getField("stateVars").value<LuaTable>().getField(record.name);
    if (!raw.isValid())
        return required(record.condition, _dimension)
                   ? loadFailure(QStringLiteral("missing initial values of \"%1\"").arg(record.name))
                   : true;
    KvModelValue value;
    QString error;
    if (!KvModelValue::read(raw, value, error))
        return loadFailure(QStringLiteral("state variable \"%1\": %2").arg(record.name, error));
    // Only scalar or vector values are accepted; a matrix is refused even if the record's shapes
    // allow it.
    if (!KvModelValue::matches(value.info, record.shapes, _dimension) || value.info.kind() == KvValueInfo::Matrix)
        return loadFailure(QStringLiteral("state variable \"%1\" has a shape it cannot take").arg(record.name));
    KvValueInfo info(record.name, value.info.kind(), value.info.rows(), 1, record.unit);
    // The node value set covers owned and ghost nodes. The set just added is taken as the last one
    // in the mesh's list.
    if (!_mesh->addNodeValueSet(&info, _mesh->numNodes(), _mesh->numGhostNodes()))
        return loadFailure(QStringLiteral("cannot store the values of \"%1\"").arg(record.name));
    KvValueSet* set = _mesh->nodeValueSets().last();
    for (int node = 0; node < set->size(); ++node) {
        double* target = set->value(node);
        // A function is evaluated at each node's coordinates at time 0; a constant is copied to
        // every node.
        if (value.function)
            value.function->evaluate(_coordAccessor->value(node), _dimension, 0.0, target);
        else
            std::copy(value.numbers.begin(), value.numbers.end(), target);
    }
    place(_accessors->stateVariables, record.id, static_cast<KvValueAccessor*>(new KvValueSetAccessor(set, logger())));
    return true;
}

bool KvpFemPhysicsCommon::loadNodeAttributes(LuaTable& values)
{
    const LuaTable given = values.getField("nodeAttributes").value<LuaTable>();
    QHash<int, std::vector<double>> modelValues;
    for (const Value& record : metaList<ValueList>(physicsMetaDataMap(), "nodeAttributes")) {
        KvValueInfo info;
        std::vector<double> initial;
        // A linked record is looked up among the accessors loaded so far, so it must follow its
        // linked record in the metadata list, or it is skipped.
        if (record.linkKind == 1) {
            // A companion starts with the model's values of its record.
            const KvValueAccessor* linked = nodeAttrAc(record.linkedId);
            if (!linked)
                continue;
            info = *linked->info();
            initial = modelValues.value(record.linkedId);
        } else {
            const QVariant raw = given.getField(record.name);
            if (!raw.isValid()) {
                if (required(record.condition, _dimension))
                    return loadFailure(QStringLiteral("missing required node attribute \"%1\"").arg(record.name));
                continue;
            }
            KvModelValue value;
            QString error;
            // Node attributes take constants only; a function is refused.
            if (!KvModelValue::read(raw, value, error) || value.function)
                return loadFailure(QStringLiteral("node attribute \"%1\": %2").arg(record.name, error));
            if (!KvModelValue::matches(value.info, record.shapes, _dimension))
                return loadFailure(QStringLiteral("node attribute \"%1\" has a shape it cannot take").arg(record.name));
            info = KvValueInfo(record.name, value.info.kind(), value.info.rows(), value.info.cols(), record.unit);
            initial = value.numbers;
            // Kept so that a later linked record can start from the same values.
            modelValues.insert(record.id, initial);
        }
        if (!_mesh->addNodeValueSet(&info, _mesh->numNodes(), _mesh->numGhostNodes()))
            return loadFailure(QStringLiteral("cannot store node attribute \"%1\"").arg(record.name));
        KvValueSet* set = _mesh->nodeValueSets().last();
        // Every node starts with the same values.
        set->fill(initial.data());
        place(_accessors->nodeAttributes, record.id, static_cast<KvValueAccessor*>(new KvValueSetAccessor(set, logger())));
    }
    return true;
}

bool KvpFemPhysicsCommon::loadGaussAttributes(LuaTable& values)
{
    const LuaTable given = values.getField("gaussAttributes").value<LuaTable>();
    // Gives the number of integration points of each cell type, so the set can size its storage
    // per cell.
    auto pointsOf = [](KvCellType type) { return KvIntegrationRule::elementRule(type).numPoints(); };
    for (const Value& record : metaList<ValueList>(physicsMetaDataMap(), "gaussAttributes")) {
        KvModelValue value;
        KvValueInfo info;
        if (record.linkKind == 1) {
            const KvGaussAccessor* linked = gaussAttrAc(record.linkedId);
            if (!linked)
                continue;
            info = *linked->info();
        } else {
            // A computed attribute (shape flag false) is storage that the physics fills: a
            // required one is made without a model value, an optional one when the model names it.
            const bool computed = !record.shapes.value(0).flag;
            const QVariant raw = given.getField(record.name);
            // An absent computed attribute that is required goes on, so that its storage is made.
            // Any other absent attribute is skipped, or fails when required.
            if (!raw.isValid() && !(computed && required(record.condition, _dimension))) {
                if (required(record.condition, _dimension))
                    return loadFailure(QStringLiteral("missing required integration-point attribute \"%1\"").arg(record.name));
                continue;
            }
            QString error;
            // A computed attribute may be absent or unreadable, so its read error is ignored.
            if (!KvModelValue::read(raw, value, error) && !computed)
                return loadFailure(QStringLiteral("integration-point attribute \"%1\": %2").arg(record.name, error));
            // A computed attribute without a usable model value is stored as a scalar that starts
            // at 0.
            if (computed && !KvModelValue::matches(value.info, record.shapes, _dimension))
                value = KvModelValue{KvValueInfo::scalar(QString()), {0.0}, nullptr};
            if (!KvModelValue::matches(value.info, record.shapes, _dimension))
                return loadFailure(QStringLiteral("integration-point attribute \"%1\" has a shape it cannot take").arg(record.name));
            info = KvValueInfo(record.name, value.info.kind(), value.info.rows(), value.info.cols(), record.unit);
        }
        auto* set = new KvGaussValueSet(info, *_mesh, pointsOf);
        _mesh->addGaussAttributeSet(set);
        // A linked set is made with the linked record's shape but is not filled here.
        if (record.linkKind != 1)
            for (int id = 0; id < _mesh->numCells(); ++id) {
                const KvCell* cell = _mesh->cell(id);
                const KvIntegrationRule& rule = elementIntegrationRule(cell->type());
                for (int p = 0; p < rule.numPoints(); ++p) {
                    double* target = set->value(id, p);
                    if (!value.function) {
                        std::copy(value.numbers.begin(), value.numbers.end(), target);
                        continue;
                    }
                    // A function is evaluated at the physical position of each integration point,
                    // at time 0.
                    const arma::vec x = _locator->position(cell, &rule.point(p));
                    value.function->evaluate(x.memptr(), _dimension, 0.0, target);
                }
            }
        place(_accessors->gauss, record.id, new KvGaussAccessor(set));
    }
    return true;
}

bool KvpFemPhysicsCommon::checkAndLoadBcAccessors(LuaTable& definition)
{
    const LuaTable list = definition.getField("bc").value<LuaTable>();
    const BcList records = metaList<BcList>(physicsMetaDataMap(), "bc");
    for (const Bc& record : records) {
        LuaTable entries;
        QList<LuaTable> items;
        // Every item of the model's "bc" list whose "type" equals the record's name belongs to
        // this condition.
        for (int i = 1; i <= list.length(); ++i) {
            const LuaTable item = list.getIndex(i).value<LuaTable>();
            if (item.getField("type").toString() == record.name)
                items << item;
        }
        // A record that the model does not use gets no condition, so boundaryCondition() returns
        // null for its id.
        if (items.isEmpty())
            continue;
        auto* condition = new KvBoundaryCondition(record.id, record.name, record.kind);
        _accessors->conditions << condition;
        _bcMap.insert(record.id, condition);
        // One table per value id, shared by all items of this record, with one value per entry in
        // entry order.
        QMap<int, std::shared_ptr<KvValueTable>> tables;
        for (const LuaTable& item : items) {
            // A cell condition lists its cells, each an entry with values of its own.
            QList<LuaTable> entryTables;
            const LuaTable cells = item.getField("cells").value<LuaTable>();
            // A cell condition makes one entry per element of the item's "cells" list. Any other
            // kind makes the whole item one entry.
            if (record.kind == KvBoundaryCondition::Cells)
                for (int c = 1; c <= cells.length(); ++c)
                    entryTables << cells.getIndex(c).value<LuaTable>();
            else
                entryTables << item;
            for (const LuaTable& values : entryTables) {
                const int entry = condition->addEntry();
                if (record.kind == KvBoundaryCondition::Cells) {
                    // Lua cell numbers count from 1; the mesh counts from 0.
                    const int cell = values.getField("cell").toInt() - 1;
                    if (cell < 0 || cell >= _mesh->numCells())
                        return loadFailure(QStringLiteral("boundary condition \"%1\": cell %2 is not in the mesh")
                                               .arg(record.name).arg(cell + 1));
                    condition->addCell(entry, cell);
                } else if (record.kind == KvBoundaryCondition::Nodes) {
                    const KvNodeSet* set = _mesh->nodeSets().value(values.getField("nodes").toString());
                    if (!set)
                        return loadFailure(QStringLiteral("boundary condition \"%1\": no node set \"%2\"")
                                               .arg(record.name, values.getField("nodes").toString()));
                    for (int node : set->nodes())
                        condition->addNode(entry, node);
                } else {
                    const KvCellBoundary* group = _mesh->cellBoundaryGroups().value(values.getField("borders").toString());
                    if (!group)
                        return loadFailure(QStringLiteral("boundary condition \"%1\": no border group \"%2\"")
                                               .arg(record.name, values.getField("borders").toString()));
                    for (const KvCellBoundary::Border& b : group->borders())
                        condition->addCell(entry, b.cell, b.border);
                }
                for (const Value& valueRecord : record.values) {
                    // A value missing from a cell entry is taken from its item, so an item can
                    // give one value to all its cells.
                    QVariant raw = values.getField(valueRecord.name);
                    if (!raw.isValid())
                        raw = item.getField(valueRecord.name);
                    std::shared_ptr<KvValueTable>& table = tables[valueRecord.id];
                    if (!raw.isValid()) {
                        // A value may be left out only while no earlier entry gave it and it is
                        // not required. Once a table exists, every later entry must give it.
                        if (table || required(valueRecord.condition, _dimension))
                            return loadFailure(QStringLiteral("boundary condition \"%1\": missing value \"%2\"")
                                                   .arg(record.name, valueRecord.name));
                        continue;
                    }
                    KvModelValue value;
                    QString error;
                    if (!KvModelValue::read(raw, value, error))
                        return loadFailure(QStringLiteral("boundary condition \"%1\", value \"%2\": %3")
                                               .arg(record.name, valueRecord.name, error));
                    if (!KvModelValue::matches(value.info, valueRecord.shapes, _dimension)
                        || (table && !sameShape(table->info(), value.info)))
                        return loadFailure(QStringLiteral("boundary condition \"%1\": value \"%2\" has a shape it cannot take")
                                               .arg(record.name, valueRecord.name));
                    if (!table) {
                        // A value first given after entry 0 fails, because the earlier entries
                        // would have nothing. Entries 0 without and 1 with a value is an error.
                        if (entry > 0)
                            return loadFailure(QStringLiteral("boundary condition \"%1\": missing value \"%2\"")
                                                   .arg(record.name, valueRecord.name));
                        table = std::make_shared<KvValueTable>(tableOf(value, valueRecord.name));
                    } else if (value.function) {
                        table->addFunction(value.function);
                    } else {
                        table->addConstant(value.numbers);
                    }
                }
            }
        }
        // operator[] above also adds null tables for values that were skipped, so only real tables
        // get an accessor.
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            if (it.value())
                place(_accessors->bcValues, it.key(),
                      new KvBoundaryConditionAccessor(*it.value(), condition, _mesh, _locator.get()));
    }
    return true;
}

const KvElementDof* KvpFemPhysicsCommon::dofMapping(KvCellType type) const
{
    // Cached first: the metadata's list of cell types is looked up once per type.
    KvElementDof*& layout = dofCache(type);
    // Null for an unsupported type is not cached, so that type's check runs each time.
    if (layout)
        return layout;
    if (!supportsCellType(type))
        return nullptr;
    QList<int> dofs;
    const KvValueAccessor* c = svAc(0);
    // One degree of freedom per component of state variable 0, numbered from baseDof(0), or just
    // one without a state variable. A 3-component vector gives 0, 1 and 2.
    for (int k = 0; k < (c ? c->valueSize() : 1); ++k)
        dofs << baseDof(0) + k;
    if (_isoParametric) {
        layout = new KvElementDof(type, dofs);
    } else {
        // Non-isoparametric: only the vertex nodes carry the degrees of freedom, and the other
        // nodes get none. cellsWithMissingNodeValues() looks for those nodes.
        layout = new KvElementDof(type, QList<int>());
        for (int i = 0; i < KvCellGeometry(type).numVertices(); ++i)
            layout->setNodeDof(i, dofs);
    }
    return layout;
}

bool KvpFemPhysicsCommon::supportsCellType(KvCellType type) const
{
    return metaList<IntList>(physicsMetaDataMap(), "cellTypes").contains(int(type));
}

KvCellAccessor* KvpFemPhysicsCommon::propertyAc(int id) const
{
    return entry(_accessors->properties, id);
}

KvGaussAccessor* KvpFemPhysicsCommon::gaussAttrAc(int id) const
{
    return entry(_accessors->gauss, id);
}

KvValueAccessor* KvpFemPhysicsCommon::nodeAttrAc(int id) const
{
    return entry(_accessors->nodeAttributes, id);
}

KvValueAccessor* KvpFemPhysicsCommon::svAc(int id) const
{
    return entry(_accessors->stateVariables, id);
}

KvBoundaryConditionAccessor* KvpFemPhysicsCommon::bcAc(int id) const
{
    return entry(_accessors->bcValues, id);
}

// Before any load, the list is filled with the metadata defaults on first use. An unknown id gives
// a reference to an invalid value.
const QVariant& KvpFemPhysicsCommon::attribute(int id) const
{
    static const QVariant invalid;
    if (_attributes.isEmpty())
        for (const Attribute& record : metaList<AttributeList>(physicsMetaDataMap(), "attributes")) {
            if (_attributes.size() <= record.id)
                _attributes.resize(record.id + 1);
            _attributes[record.id] = record.defaultValue;
        }
    return id >= 0 && id < _attributes.size() ? _attributes[id] : invalid;
}

// An absent property counts as constant.
bool KvpFemPhysicsCommon::constantProperty(int id) const
{
    const KvCellAccessor* ac = propertyAc(id);
    return !ac || ac->isConstant();
}

// An absent boundary value counts as constant.
bool KvpFemPhysicsCommon::constantBc(int id) const
{
    const KvBoundaryConditionAccessor* ac = bcAc(id);
    return !ac || ac->isConstant();
}

const KvBoundaryCondition* KvpFemPhysicsCommon::boundaryCondition(int id) const
{
    return _bcMap.value(id, nullptr);
}

// Here every state variable's degrees of freedom start at 0.
int KvpFemPhysicsCommon::baseDof(int) const
{
    return 0;
}

// Node-major: component k of node a is at a * n + k. With 2 nodes and 3 components, node 1's third
// component is at 5.
void KvpFemPhysicsCommon::fillElementNodeValues(const KvValueAccessor* accessor, const KvElement* element,
                                                arma::vec& values, int nodeCount) const
{
    const int n = accessor->valueSize();
    values.set_size(arma::uword(nodeCount * n));
    for (int a = 0; a < nodeCount; ++a) {
        const double* v = accessor->value(element->node(a));
        for (int k = 0; k < n; ++k)
            values(arma::uword(a * n + k)) = v[k];
    }
}

const std::vector<int>& KvpFemPhysicsCommon::cellsWithMissingNodeValues()
{
    // Cached per mesh pointer and rebuilt only when the mesh changes.
    if (_missingNodeValuesMesh == _mesh)
        return _cellsWithMissingNodeValues;
    _cellsWithMissingNodeValues.clear();
    for (int id = 0; id < _mesh->numCells(); ++id) {
        const KvCell* cell = _mesh->cell(id);
        const KvCellGeometry g = cell->geometry();
        // Only cells with more nodes than vertices, a layout and a linear shape can have such
        // nodes. Any non-vertex node without degrees of freedom lists the cell.
        const KvElementDof* layout = g.numVertices() < cell->numNodes() ? dofMapping(cell->type()) : nullptr;
        if (!layout || !KvShape::linearForType(cell->type()))
            continue;
        for (int i = g.numVertices(); i < cell->numNodes(); ++i)
            if (layout->nodeDofs(i).isEmpty()) {
                _cellsWithMissingNodeValues.push_back(id);
                break;
            }
    }
    _missingNodeValuesMesh = _mesh;
    return _cellsWithMissingNodeValues;
}

// Gives each such node the value of the cell's linear shape functions at that node's natural
// coordinates. A midside node whose two ends have shape values 0.5 each gets their average. Shape
// value a weighs node a, so the vertex nodes must come first.
bool KvpFemPhysicsCommon::fillMissingNodeValues(KvValueAccessor* accessor)
{
    if (!accessor || !_mesh)
        return false;
    const int n = accessor->valueSize();
    std::vector<double> interpolated(static_cast<size_t>(n));
    for (int id : cellsWithMissingNodeValues()) {
        const KvCell* cell = _mesh->cell(id);
        const KvCellGeometry g = cell->geometry();
        const KvElementDof* layout = dofMapping(cell->type());
        const KvShape* linear = KvShape::linearForType(cell->type());
        arma::vec N;
        for (int i = g.numVertices(); i < cell->numNodes(); ++i) {
            if (!layout->nodeDofs(i).isEmpty())
                continue;
            linear->values(g.nodeNaturalCoordinates(i), N);
            std::fill(interpolated.begin(), interpolated.end(), 0.0);
            for (arma::uword a = 0; a < N.n_elem; ++a) {
                const double* v = accessor->value(cell->node(int(a)));
                for (int k = 0; k < n; ++k)
                    interpolated[size_t(k)] += N(a) * v[k];
            }
            accessor->setValue(cell->node(i), interpolated.data());
        }
    }
    return true;
}

bool KvpFemPhysicsCommon::fillScalarFixedNodalBcLists(int bcId, int valueId, int stateVariable, QList<int>& nodes,
                                                      QList<int>& dofs, QList<double>& values, bool*) const
{
    const KvBoundaryCondition* condition = boundaryCondition(bcId);
    const KvBoundaryConditionAccessor* ac = bcAc(valueId);
    // A condition the model does not use adds nothing and succeeds; a used condition without its
    // value accessor fails.
    if (!condition)
        return true;
    if (!ac)
        return false;
    // Adds one triple per node of each entry, with the state variable's base degree of freedom and
    // the node's value. The flag is not used.
    for (int entry = 0; entry < condition->numEntries(); ++entry)
        for (int i = 0; i < condition->numNodes(entry); ++i) {
            nodes << condition->node(entry, i);
            dofs << baseDof(stateVariable);
            values << ac->scalarValueAt(entry, i, nullptr);
        }
    return true;
}

void KvpFemPhysicsCommon::fillMatrixFromPropertyAc(const KvCellAccessor* accessor, const KvElement* element,
                                                   const arma::vec* xi, int point, arma::mat& D)
{
    // D keeps its size when it is square and not empty; otherwise it takes the element shape's
    // dimension.
    const arma::uword m = D.n_rows == D.n_cols && D.n_rows > 0 ? D.n_rows : arma::uword(element->shape().dimension());
    const KvValueInfo* info = accessor->info();
    const double* v = accessor->valueAt(element, xi, point);
    D.zeros(m, m);
    for (arma::uword i = 0; i < m; ++i)
        for (arma::uword j = 0; j < m; ++j) {
            // A scalar fills the diagonal. A vector fills the diagonal up to its length: (2, 5) in
            // 3 by 3 gives diag(2, 5, 0). A matrix is copied row-major into the top left, and the
            // rest stays 0.
            if (info->kind() == KvValueInfo::Scalar)
                D(i, j) = i == j ? v[0] : 0.0;
            else if (info->kind() == KvValueInfo::Vector)
                D(i, j) = i == j && int(i) < info->rows() ? v[i] : 0.0;
            else if (int(i) < info->rows() && int(j) < info->cols())
                D(i, j) = v[int(i) * info->cols() + int(j)];
        }
}

const KvIntegrationRule& KvpFemPhysicsCommon::elementIntegrationRule(KvCellType type)
{
    return KvIntegrationRule::elementRule(type);
}

const KvIntegrationRule& KvpFemPhysicsCommon::borderIntegrationRule(KvCellType type, int border)
{
    return KvIntegrationRule::borderRule(type, border);
}
