/*
 * Checks a model given as Lua tables against the names a physics lists in its metadata map, and
 * refuses the first unknown key with a message stored in _error. checkModel walks the model, mesh
 * and physics keys before the mesh is built. checkMesh runs once the mesh is loaded: it checks the
 * cell types and the node sets and border groups that the conditions name. readOutput parses
 * model.output. Each check returns false through fail, and the && chains stop at the first
 * failure, so _error holds one message; notices gather cases that pass but leave cells out.
 */
#include "KvModelValidator.h"

#include "KvCell.h"
#include "KvBoundaryCondition.h"
#include "KvCellBoundary.h"
#include "KvCellGeometry.h"
#include "KvElementMesh.h"
#include "KvNodeSet.h"
#include "KvpFemPhysicsCommon.h"
#include "LuaTable.h"

#include <numeric>

typedef KvpFemPhysicsCommon P;

namespace {
const QStringList modelKeys{"mesh", "physics", "time", "output"};
// These lists are the only keys checkKeys accepts at each level, so a key not listed here is
// refused for every model.
const QStringList meshKeys{"plugin", "useGhostNodes", "hOrder", "unit", "nodes", "ghostNodes", "cells",
                           "groups", "groupMaterials", "groupNames", "nodeSets", "borders"};
const QStringList cellBlockKeys{"type", "nodes", "material", "ghostNodes"};
const QStringList physicsKeys{"type", "name", "attributes", "properties", "stateVars", "gaussAttributes",
                              "nodeAttributes", "bc"};

// Reads one list from the metadata map; a missing key or a value of another type gives an empty
// List, as QVariant::value does, and then every name checked against it is unknown.
template <class List>
List metaList(const QMap<QString, QVariant>& map, const char* key)
{
    return map.value(QLatin1String(key)).value<List>();
}

// Keeps each non-empty name once, in first-seen order: names a, "", a, b give a, b.
template <class Record>
QStringList namesOf(const QList<Record>& records)
{
    QStringList names;
    for (const Record& record : records)
        if (!record.name.isEmpty() && !names.contains(record.name))
            names << record.name;
    return names;
}

// Formats names for messages: a and b become "a", "b" with their quotes, and an empty list reads
// none.
QString quoted(const QStringList& names)
{
    if (names.isEmpty())
        return QStringLiteral("none");
    return "\"" + names.join("\", \"") + "\"";
}

// Returns a pointer into records, so it holds only while that list lives; when a name repeats, the
// first record with it wins.
const P::Bc* findBc(const P::BcList& records, const QString& name)
{
    for (const P::Bc& record : records)
        if (record.name == name)
            return &record;
    return nullptr;
}
}

// Keeps a reference to metaData, not a copy, so the map must outlive the validator.
KvModelValidator::KvModelValidator(const QMap<QString, QVariant>& metaData) : _metaData(metaData) {}

// Overwrites any earlier message and returns false, so a check can end with return fail(...).
bool KvModelValidator::fail(const QString& text)
{
    _error = text;
    return false;
}

// Stops at the first key of the table that is not in known; with known empty, every key that
// table.keys() reports is refused.
bool KvModelValidator::checkKeys(const LuaTable& table, const QStringList& known, const QString& path)
{
    for (const QString& key : table.keys())
        if (!known.contains(key))
            return fail(QStringLiteral("%1.%2: unknown key; known keys are %3").arg(path, key, quoted(known)));
    return true;
}

// Short-circuits in the order model, mesh, physics, so a later table is not looked at once an
// earlier one fails; model.output is left to readOutput.
bool KvModelValidator::checkModel(const LuaTable& model)
{
    return checkKeys(model, modelKeys, "model") && checkMeshKeys(model.getField("mesh").value<LuaTable>())
           && checkPhysics(model.getField("physics").value<LuaTable>());
}

bool KvModelValidator::checkMeshKeys(const LuaTable& mesh)
{
    if (!checkKeys(mesh, meshKeys, "mesh"))
        return false;
    // Each numbered block of mesh.cells is checked by its 1-based Lua index, which the message
    // path repeats.
    const LuaTable blocks = mesh.getField("cells").value<LuaTable>();
    for (int i = 1; i <= blocks.length(); ++i)
        if (!checkKeys(blocks.getIndex(i).value<LuaTable>(), cellBlockKeys, QStringLiteral("mesh.cells[%1]").arg(i)))
            return false;
    return true;
}

bool KvModelValidator::checkPhysics(const LuaTable& physics)
{
    // Only the single state-variable name of the metadata is a known key of physics.stateVars.
    const P::Value stateVars = _metaData.value("stateVars").value<P::Value>();
    // Each sub-table is checked against the names of its own metadata list, and the conditions
    // come last.
    return checkKeys(physics, physicsKeys, "physics")
           && checkKeys(physics.getField("attributes").value<LuaTable>(),
                        namesOf(metaList<P::AttributeList>(_metaData, "attributes")), "physics.attributes")
           && checkProperties(physics.getField("properties").value<LuaTable>())
           && checkKeys(physics.getField("stateVars").value<LuaTable>(), {stateVars.name}, "physics.stateVars")
           && checkKeys(physics.getField("gaussAttributes").value<LuaTable>(),
                        namesOf(metaList<P::ValueList>(_metaData, "gaussAttributes")), "physics.gaussAttributes")
           && checkKeys(physics.getField("nodeAttributes").value<LuaTable>(),
                        namesOf(metaList<P::ValueList>(_metaData, "nodeAttributes")), "physics.nodeAttributes")
           && checkConditions(physics.getField("bc").value<LuaTable>());
}

bool KvModelValidator::checkProperties(const LuaTable& properties)
{
    const QStringList known = namesOf(metaList<P::ValueList>(_metaData, "properties"));
    // A table without numbered entries is read as one set of properties; with entries it is read
    // as a list of materials, each checked on its own.
    if (properties.length() == 0)
        return checkKeys(properties, known, "physics.properties");
    // Beside the numbered materials, no named key is allowed.
    if (!checkKeys(properties, {}, "physics.properties"))
        return false;
    for (int i = 1; i <= properties.length(); ++i) {
        const QString path = QStringLiteral("physics.properties[%1]").arg(i);
        const LuaTable material = properties.getIndex(i).value<LuaTable>();
        // A numbered entry that is not a table, such as a number or a string, is refused here
        // before its keys are read.
        if (!material.isValid())
            return fail(path + QStringLiteral(": expected a table of the material's properties"));
        if (!checkKeys(material, known, path))
            return false;
    }
    return true;
}

bool KvModelValidator::checkConditions(const LuaTable& list)
{
    // The list itself may hold no named keys; each numbered item must be a table and is passed to
    // checkCondition.
    if (!checkKeys(list, {}, "physics.bc"))
        return false;
    for (int i = 1; i <= list.length(); ++i) {
        const QString path = QStringLiteral("physics.bc[%1]").arg(i);
        const LuaTable item = list.getIndex(i).value<LuaTable>();
        if (!item.isValid())
            return fail(path + QStringLiteral(": expected a table with a condition type"));
        if (!checkCondition(item, path))
            return false;
    }
    return true;
}

bool KvModelValidator::checkCondition(const LuaTable& item, const QString& path)
{
    // The item's type field selects its record by name; an unknown or missing type is refused with
    // the list of known types.
    const P::BcList records = metaList<P::BcList>(_metaData, "bc");
    const QString type = item.getField("type").toString();
    const P::Bc* record = findBc(records, type);
    if (!record)
        return fail(QStringLiteral("%1.type = \"%2\": known types are %3").arg(path, type, quoted(namesOf(records))));
    const QStringList values = namesOf(record->values);
    // Node and border conditions are flat: the item may hold type, the set key of its kind and the
    // condition's values. A Nodes record uses nodes as that key, and any other non-cell kind uses
    // borders.
    if (record->kind != KvBoundaryCondition::Cells)
        return checkKeys(item, QStringList{"type", record->kind == KvBoundaryCondition::Nodes ? "nodes" : "borders"} + values,
                         path);
    // Cell conditions instead list entries under cells, each shaped { cell = ..., values }, and at
    // least one entry is needed.
    const LuaTable cells = item.getField("cells").value<LuaTable>();
    if (!checkKeys(item, QStringList{"type", "cells"} + values, path))
        return false;
    if (cells.length() == 0)
        return fail(path + QStringLiteral(".cells: the condition lists no cells"));
    for (int c = 1; c <= cells.length(); ++c) {
        const LuaTable entry = cells.getIndex(c).value<LuaTable>();
        // For example, path physics.bc[2] and c = 3 give physics.bc[2].cells[3].
        const QString entryPath = QStringLiteral("%1.cells[%2]").arg(path).arg(c);
        if (!entry.isValid())
            return fail(entryPath + QStringLiteral(": expected a table { cell = ..., ... }"));
        if (!checkKeys(entry, QStringList{"cell"} + values, entryPath))
            return false;
    }
    return true;
}

bool KvModelValidator::checkSet(const QString& name, int size, bool found, const QString& path, const char* what)
{
    // found is tested before size, so a missing set reports its absence rather than being empty;
    // callers pass size 0 when it is not found.
    if (!found)
        return fail(QStringLiteral("%1 = \"%2\": the mesh has no %3 of that name").arg(path, name, what));
    if (size == 0)
        return fail(QStringLiteral("%1 = \"%2\": the %3 is empty").arg(path, name, what));
    return true;
}

bool KvModelValidator::checkCellTypes(const QString& physicsType, const KvElementMesh& mesh)
{
    // An empty list of cell types in the metadata accepts every type.
    const P::IntList types = metaList<P::IntList>(_metaData, "cellTypes");
    QMap<int, int> others;  // cells by type the physics does not take
    // Index of the first refused cell; the failure message shows it as a 1-based number.
    int firstOther = -1;
    for (int id = 0; id < mesh.numCells(); ++id) {
        const int type = int(mesh.cell(id)->type());
        if (types.isEmpty() || types.contains(type))
            continue;
        ++others[type];
        if (firstOther < 0)
            firstOther = id;
    }
    // When no cell is refused, including a mesh with no cells, the check passes without a notice.
    if (others.isEmpty())
        return true;
    auto typeNames = [](const QList<int>& list) {
        QStringList names;
        for (int t : list)
            names << QStringLiteral("%1 (%2)").arg(t).arg(KvCellGeometry(KvCellType(t)).name());
        return names.join(", ");
    };
    const int type = int(mesh.cell(firstOther)->type());
    // left counts the refused cells over all types. With 10 cells of which 3 are refused, left is
    // 3 and only a notice is given; with all 10 refused, the check fails.
    const int left = std::accumulate(others.begin(), others.end(), 0);
    // Cells of other types beside ones the physics takes (blocks around fractures) carry
    // nothing; a mesh of other types only would compute nothing at all.
    if (left < mesh.numCells()) {
        _notices << QStringLiteral("physics \"%1\" takes no cells of type %2; those %3 cells carry no solute")
                        .arg(physicsType, typeNames(others.keys()))
                        .arg(left);
        return true;
    }
    // The message names the first refused cell (id + 1) and its type, then every type the physics
    // takes.
    return fail(QStringLiteral("mesh: cell %1 has type %2, which physics \"%3\" does not take; it takes types %4")
                    .arg(firstOther + 1)
                    .arg(typeNames({type}), physicsType, typeNames(types)));
}

// Cell types are checked first; then each condition that names a border group or a node set must
// find it in the mesh with at least one member.
bool KvModelValidator::checkMesh(const LuaTable& physics, const KvElementMesh& mesh)
{
    if (!checkCellTypes(physics.getField("type").toString(), mesh))
        return false;
    const LuaTable list = physics.getField("bc").value<LuaTable>();
    for (int i = 1; i <= list.length(); ++i) {
        const LuaTable item = list.getIndex(i).value<LuaTable>();
        const QString path = QStringLiteral("physics.bc[%1]").arg(i);
        // An item may name both kinds of set; each is looked up by name in its own map of the
        // mesh.
        if (item.hasField("borders")) {
            const QString name = item.getField("borders").toString();
            const KvCellBoundary* group = mesh.cellBoundaryGroups().value(name);
            if (!checkSet(name, group ? group->borders().size() : 0, group, path + ".borders", "border group"))
                return false;
        }
        if (item.hasField("nodes")) {
            const QString name = item.getField("nodes").toString();
            const KvNodeSet* set = mesh.nodeSets().value(name);
            if (!checkSet(name, set ? set->nodes().size() : 0, set, path + ".nodes", "node set"))
                return false;
        }
    }
    return true;
}

bool KvModelValidator::readOutput(const QVariant& output, QString& file, QStringList& nodeAttributes)
{
    // Both outputs are cleared first, so nothing from a previous call remains.
    file.clear();
    nodeAttributes.clear();
    // When no output is given, there is no file and no extra columns, and no error.
    if (!output.isValid())
        return true;
    // A plain string is the file name, with no extra columns.
    if (output.type() == QVariant::String) {
        file = output.toString();
        return true;
    }
    const LuaTable table = output.value<LuaTable>();
    if (!table.isValid() || !checkKeys(table, {"file", "nodeAttributes"}, "output"))
        return table.isValid() || fail(QStringLiteral("output: expected a file name or a table { file = ..., nodeAttributes = { ... } }"));
    file = table.getField("file").toString();
    const QStringList known = namesOf(metaList<P::ValueList>(_metaData, "nodeAttributes"));
    const LuaTable names = table.getField("nodeAttributes").value<LuaTable>();
    // Names are kept in the order given; each must be one of the node attributes the metadata
    // lists, and the first one that is not stops the read.
    for (int i = 1; i <= names.length(); ++i) {
        const QString name = names.getIndex(i).toString();
        if (!known.contains(name))
            return fail(QStringLiteral("output.nodeAttributes[%1] = \"%2\": not a node attribute of this physics; "
                                       "known ones are %3")
                            .arg(i)
                            .arg(name, quoted(known)));
        nodeAttributes << name;
    }
    return true;
}
