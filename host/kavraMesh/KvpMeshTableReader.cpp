/*
 * Reads a Lua mesh table through the C API into a KvpMeshTable, checking each field and turning
 * every 1-based number into a 0-based one. read calls the readers in a fixed order because later
 * ones range-check against what earlier ones filled in: the first node fixes the dimension, node
 * sets and cells are checked against the node count, groups pick interface types by dimension, and
 * borders are checked against every cell from blocks and groups. Each reader pushes fields at
 * absolute stack indices and opens a LuaStackBalancer, so its early returns do not pop. The first
 * problem goes through fail into _error and stops the && chain.
 */
#include "KvpMeshTableReader.h"

#include "KvCellGeometry.h"
#include "KvpCellTypes.h"
#include "LuaCall.h"
#include "LuaStackBalancer.h"
#include "Unit.h"

#include <lua.hpp>

#include <climits>
#include <cmath>

namespace {
// The interface cell type that a group element of SEAMGEN's file makes, by dimension and node count.
struct InterfaceType
{
    // Together with numNodes, the key that selects the type.
    int dimension;
    int numNodes;
    KvCellType type;
};

// A group element matches at most one entry here; any other pair of dimension and node count has
// no interface type.
const InterfaceType interfaceTypes[] = {
    {2, 4, KvInterface4}, {2, 6, KvInterface6Q}, {3, 6, KvInterface6T}, {3, 8, KvInterface8}, {3, 12, KvInterface12T},
};

// Linear search by dimension and node count: (3, 8) gives KvInterface8, while (3, 4) matches
// nothing and gives -1, which readGroup reports.
int interfaceType(int dimension, int numNodes)
{
    for (const InterfaceType& t : interfaceTypes)
        if (t.dimension == dimension && t.numNodes == numNodes)
            return t.type;
    return -1;
}

// The Lua path of a list entry for messages: ("cells", 2) gives "cells[2]".
QString itemPath(const QString& path, int item)
{
    return QStringLiteral("%1[%2]").arg(path).arg(item);
}

// lua_rawlen ignores any __len metamethod, so a list's length is its raw border, narrowed to int.
int length(lua_State* L, int index)
{
    return int(lua_rawlen(L, index));
}
}

// Stored as an absolute index so that values pushed later do not move it: a table given as -1
// stays at the slot it held.
KvpMeshTableReader::KvpMeshTableReader(lua_State* L, int table) : _L(L), _table(lua_absindex(L, table)) {}

bool KvpMeshTableReader::read(KvpMeshTable& mesh, bool withCells)
{
    // The readers below push at most a dozen values at a time.
    if (!lua_checkstack(_L, 32))
        return fail(QStringLiteral("the Lua stack has no room to read the table"));
    // && stops at the first failing reader and leaves its message; without withCells the cell,
    // group and border fields are not looked at.
    return readCoordinates("nodes", true, mesh, mesh.nodes)
           && readCoordinates("ghostNodes", false, mesh, mesh.ghostNodes) && readUnit(mesh) && readNodeSets(mesh)
           && (!withCells || (readCells(mesh) && readGroups(mesh) && readBorders(mesh)));
}

// Always false, so callers can write return fail(...) or chain it after ||.
bool KvpMeshTableReader::fail(const QString& text)
{
    _error = text;
    return false;
}

// On success the || skips fail; on an error the message names the owning table as "mesh" or
// "mesh.path".
bool KvpMeshTableReader::pushField(int table, const char* field, const QString& path)
{
    QString error;
    return LuaCall::pushField(_L, table, field, error)
           || fail(QStringLiteral("%1: reading \"%2\" raised an error: %3")
                       .arg(path.isEmpty() ? QStringLiteral("mesh") : "mesh." + path, field, error));
}

// An optional field may be nil; a required one must be a table, and the two cases get different
// messages.
bool KvpMeshTableReader::checkTable(bool required, const QString& path)
{
    if (lua_istable(_L, -1) || (!required && lua_isnil(_L, -1)))
        return true;
    return fail(
        (required ? QStringLiteral("%1 is missing or is not a table") : QStringLiteral("%1 is not a table")).arg(path));
}

// Only true Lua numbers pass, not numeric strings; 3.0 gives 3, 2.5 fails, and NaN (never equal to
// its floor) and infinities (beyond INT_MAX) fail too.
bool KvpMeshTableReader::integerAt(int index, int& value) const
{
    if (lua_type(_L, index) != LUA_TNUMBER)
        return false;
    const lua_Number x = lua_tonumber(_L, index);
    if (x != std::floor(x) || x < INT_MIN || x > INT_MAX)
        return false;
    value = int(x);
    return true;
}

bool KvpMeshTableReader::numberInRange(int list, int i, int count, const QString& what, const QString& path, int& value)
{
    // The item is popped before any failure, so the stack holds no extra value on either path.
    lua_rawgeti(_L, list, i);
    const bool integer = integerAt(-1, value);
    lua_pop(_L, 1);
    if (!integer)
        return fail(QStringLiteral("%1 is not an integer").arg(itemPath(path, i)));
    // With count 4, a node number of 5 at nodes[7] gives "nodes[7] = 5 is not a node number (1 to
    // 4)"; with count 0 every value fails.
    if (value < 1 || value > count)
        return fail(
            QStringLiteral("%1 = %2 is not a %3 (%4)")
                .arg(itemPath(path, i))
                .arg(value)
                .arg(what, count > 0 ? QStringLiteral("1 to %1").arg(count) : QStringLiteral("there are none")));
    // Converts to 0-based: 5 within 1 to 5 becomes 4.
    --value;
    return true;
}

// Materials have a lower bound only; beginCell tracks the largest one.
bool KvpMeshTableReader::materialAt(int index, const QString& path, int& material)
{
    if (!integerAt(index, material))
        return fail(QStringLiteral("%1 is not an integer").arg(path));
    if (material < 1)
        return fail(QStringLiteral("%1 = %2 is not a material number (1 or more)").arg(path).arg(material));
    return true;
}

// Coordinates: a list of points, each a table of dimension numbers; the first point of "nodes"
// fixes the dimension.
bool KvpMeshTableReader::readCoordinates(const char* field, bool required, KvpMeshTable& mesh, std::vector<double>& out)
{
    LuaStackBalancer balance(_L);
    if (!pushField(_table, field, QString()))
        return false;
    if (!checkTable(required, field))
        return false;
    // An absent optional field leaves out empty.
    if (lua_isnil(_L, -1))
        return true;
    const int list = lua_gettop(_L);
    const int n = length(_L, list);
    // An empty required list fails; an empty ghostNodes list is accepted.
    if (n == 0 && required)
        return fail(QStringLiteral("%1 holds no node").arg(field));
    // Three coordinates per point is the most a point can hold, so the vector grows at most once.
    out.reserve(size_t(n) * 3);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(_L, list, i);
        // The dimension is taken only while it is still 0, from an entry that is a table of 2 or 3
        // numbers; since nodes is read first and cannot be empty, ghost nodes are checked against
        // the dimension of the first node.
        if (mesh.dimension == 0 && lua_istable(_L, -1) && (length(_L, -1) == 2 || length(_L, -1) == 3))
            mesh.dimension = length(_L, -1);
        if (!readPoint(mesh.dimension, out))
            return fail(QStringLiteral("%1 is not a table of %2 finite numbers")
                            .arg(itemPath(field, i), mesh.dimension ? QString::number(mesh.dimension) : "2 or 3"));
        // Popped only on success; a failure leaves the point to the balancer.
        lua_pop(_L, 1);
    }
    return true;
}

// The table on top of the stack holds exactly dimension finite numbers: appends them.
bool KvpMeshTableReader::readPoint(int dimension, std::vector<double>& out) const
{
    // Dimension 0 means no point fixed the dimension, so the point is refused.
    if (dimension == 0 || !lua_istable(_L, -1) || length(_L, -1) != dimension)
        return false;
    for (int k = 1; k <= dimension; ++k) {
        lua_rawgeti(_L, -1, k);
        // std::isfinite refuses infinities and NaN; a non-number is still appended (as
        // lua_tonumber's 0) before the read fails.
        const bool number = lua_type(_L, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(_L, -1));
        out.push_back(lua_tonumber(_L, -1));
        lua_pop(_L, 1);
        if (!number)
            return false;
    }
    return true;
}

bool KvpMeshTableReader::readUnit(KvpMeshTable& mesh)
{
    LuaStackBalancer balance(_L);
    if (!pushField(_table, "unit", QString()))
        return false;
    // A missing unit means metres.
    if (lua_isnil(_L, -1)) {
        mesh.unit = QStringLiteral("m");
        return true;
    }
    // The type check refuses numbers, which lua_tostring would otherwise turn into strings.
    if (lua_type(_L, -1) != LUA_TSTRING)
        return fail(QStringLiteral("unit is not a string"));
    mesh.unit = QString::fromUtf8(lua_tostring(_L, -1));
    const Unit unit(mesh.unit);
    // Accepts any valid unit with the dimension of metres, so "mm" passes and "s" fails.
    if (!unit.isValid() || !unit.hasSameDimension(Unit(QStringLiteral("m"))))
        return fail(QStringLiteral("unit '%1' is not a unit of length").arg(mesh.unit));
    return true;
}

// Starts a cell in the addCells definition: cells[0] is the cell count, then per cell its type,
// its 0-based material and the node numbers the caller appends. A first cell of type 4, material
// 1, nodes 1,2,6,5 makes cells {1, 4, 0, 0, 1, 5, 4}.
void KvpMeshTableReader::beginCell(KvpMeshTable& mesh, KvCellType type, int material) const
{
    mesh.cells.push_back(type);
    mesh.cells.push_back(material - 1);
    mesh.cellTypes.push_back(type);
    mesh.cells[0] = mesh.numCells();
    // maxMaterial stays 1-based.
    mesh.maxMaterial = std::max(mesh.maxMaterial, material);
}

bool KvpMeshTableReader::readCells(KvpMeshTable& mesh)
{
    LuaStackBalancer balance(_L);
    if (!pushField(_table, "cells", QString()))
        return false;
    if (!checkTable(true, QStringLiteral("cells")))
        return false;
    const int blocks = lua_gettop(_L);
    // The length is read again on each pass; the block table is popped only after a successful
    // read.
    for (int b = 1; b <= length(_L, blocks); ++b) {
        lua_rawgeti(_L, blocks, b);
        const QString path = itemPath(QStringLiteral("cells"), b);
        if (!checkTable(true, path) || !readBlock(mesh, path))
            return false;
        lua_pop(_L, 1);
    }
    return true;
}

// A block of cells of one type, its table on top of the stack.
bool KvpMeshTableReader::readBlock(KvpMeshTable& mesh, const QString& path)
{
    LuaStackBalancer balance(_L);
    const int block = lua_gettop(_L);
    int type = -1;
    if (!pushField(block, "type", path))
        return false;
    // An absent type is nil and fails like a non-integer.
    if (!integerAt(-1, type))
        return fail(QStringLiteral("%1.type is missing or is not an integer").arg(path));
    // A negative node count marks a type that kvpCellNumNodes does not know.
    const int n = kvpCellNumNodes(type);
    if (n < 0)
        return fail(QStringLiteral("%1.type: unknown cell type %2").arg(path).arg(type));

    const QString nodesPath = path + ".nodes";
    if (!pushField(block, "nodes", path))
        return false;
    if (!checkTable(true, nodesPath))
        return false;
    const int nodes = lua_gettop(_L);
    const int numbers = length(_L, nodes);
    // Node numbers are flat, n per cell: with n = 4, 8 numbers give two cells and 10 numbers fail.
    if (numbers % n != 0)
        return fail(QStringLiteral("%1 holds %2 node numbers, not a multiple of %3, the node count of cell type %4")
                        .arg(nodesPath)
                        .arg(numbers)
                        .arg(n)
                        .arg(type));
    const int count = numbers / n;

    const QString materialPath = path + ".material";
    const QString ghostsPath = path + ".ghostNodes";
    if (!pushField(block, "material", path))
        return false;
    // material and ghostNodes sit at fixed stack slots for the whole loop; material may be nil, a
    // number for the block, or a list with one entry per cell.
    const int materials = lua_gettop(_L);
    if (!pushField(block, "ghostNodes", path))
        return false;
    const int ghosts = lua_gettop(_L);
    // checkTable looks at the top value, which is ghostNodes; onePerCell checks only lists, so a
    // single material number passes here and is checked per cell.
    if (!checkTable(false, ghostsPath) || !onePerCell(materials, count, materialPath)
        || !onePerCell(ghosts, count, ghostsPath))
        return false;

    const QString nodeNumber = QStringLiteral("node number");
    for (int c = 0; c < count; ++c) {
        int material = 1;
        // The material is read before beginCell, so a bad material fails before the cell is
        // appended.
        if (!cellMaterial(materials, c + 1, materialPath, material))
            return false;
        beginCell(mesh, KvCellType(type), material);
        for (int k = 1; k <= n; ++k) {
            int node = 0;
            // Cell c's k-th node is item c*n + k: with n = 4, cell 1's first node is item 5.
            if (!numberInRange(nodes, c * n + k, mesh.numNodes(), nodeNumber, nodesPath, node))
                return false;
            mesh.cells.push_back(node);
        }
        // Called right after beginCell, so the cell the ghost nodes belong to is the last one
        // appended.
        if (lua_istable(_L, ghosts) && !readCellGhostNodes(mesh, ghosts, c + 1, ghostsPath))
            return false;
    }
    return true;
}

// A table at stack index index has count entries.
bool KvpMeshTableReader::onePerCell(int index, int count, const QString& path)
{
    // A nil or a single number is not a list and passes.
    if (!lua_istable(_L, index) || length(_L, index) == count)
        return true;
    return fail(
        QStringLiteral("%1 holds %2 entries, not one per cell (%3)").arg(path).arg(length(_L, index)).arg(count));
}

// The material of cell item of a block whose material field is at stack index materials: 1 for
// nil, the number, or entry item of the table.
bool KvpMeshTableReader::cellMaterial(int materials, int item, const QString& path, int& material)
{
    // The caller's initial 1 stays as the material of a block without a material field.
    if (lua_isnil(_L, materials))
        return true;
    if (!lua_istable(_L, materials))
        return materialAt(materials, path, material);
    lua_rawgeti(_L, materials, item);
    const bool read = materialAt(-1, itemPath(path, item), material);
    lua_pop(_L, 1);
    return read;
}

// Entry item of a block's ghostNodes (at stack index ghosts): the ghost nodes of the last cell.
bool KvpMeshTableReader::readCellGhostNodes(KvpMeshTable& mesh, int ghosts, int item, const QString& path)
{
    LuaStackBalancer balance(_L);
    // Each entry must be a table, though {} is allowed and gives the cell no ghost nodes.
    lua_rawgeti(_L, ghosts, item);
    const QString listPath = itemPath(path, item);
    if (!checkTable(true, listPath))
        return false;
    const int list = lua_gettop(_L);
    for (int k = 1; k <= length(_L, list); ++k) {
        int ghost = 0;
        if (!numberInRange(list, k, mesh.numGhostNodes(), QStringLiteral("ghost node number"), listPath, ghost))
            return false;
        // Pairs are 0-based and stay in the table's order, one per listed ghost node.
        mesh.cellGhostNodes.emplace_back(mesh.numCells() - 1, ghost);
    }
    return true;
}

// SEAMGEN's element groups: a list of groups, each a list of elements, each a list of node
// numbers; every group becomes a cell group, with its material and name.
bool KvpMeshTableReader::readGroups(KvpMeshTable& mesh)
{
    LuaStackBalancer balance(_L);
    if (!pushField(_table, "groups", QString()))
        return false;
    const int groups = lua_gettop(_L);
    // All three fields are pushed and checked before the nil test below, so a wrongly typed
    // groupMaterials or groupNames fails even without groups.
    if (!checkTable(false, QStringLiteral("groups")))
        return false;
    if (!pushField(_table, "groupMaterials", QString()))
        return false;
    const int materials = lua_gettop(_L);
    if (!checkTable(false, QStringLiteral("groupMaterials")))
        return false;
    if (!pushField(_table, "groupNames", QString()))
        return false;
    const int names = lua_gettop(_L);
    if (!checkTable(false, QStringLiteral("groupNames")))
        return false;
    if (lua_isnil(_L, groups))
        return true;
    for (int g = 1; g <= length(_L, groups); ++g) {
        // Defaults: the name "group" plus the 1-based position and, as the material, the position,
        // so group 2 is "group2" with material 2.
        QString name = QStringLiteral("group%1").arg(g);
        int material = g;
        if (lua_istable(_L, names)) {
            lua_rawgeti(_L, names, g);
            // Missing names keep the default; extra names beyond the groups are ignored.
            if (lua_type(_L, -1) == LUA_TSTRING)
                name = QString::fromUtf8(lua_tostring(_L, -1));
            else if (!lua_isnil(_L, -1))
                return fail(QStringLiteral("%1 is not a string").arg(itemPath(QStringLiteral("groupNames"), g)));
            lua_pop(_L, 1);
        }
        if (lua_istable(_L, materials)) {
            lua_rawgeti(_L, materials, g);
            // A nil entry keeps the default material, while a non-integer or a value below 1
            // fails.
            if (!lua_isnil(_L, -1) && !materialAt(-1, itemPath(QStringLiteral("groupMaterials"), g), material))
                return false;
            lua_pop(_L, 1);
        }
        lua_rawgeti(_L, groups, g);
        const QString path = itemPath(QStringLiteral("groups"), g);
        if (!checkTable(true, path) || !readGroup(mesh, material, path))
            return false;
        lua_pop(_L, 1);
        // The name is appended only after the group is read, keeping groupNames and groupCells the
        // same length.
        mesh.groupNames.append(name);
    }
    return true;
}

// One group, its table on top of the stack.
bool KvpMeshTableReader::readGroup(KvpMeshTable& mesh, int material, const QString& path)
{
    LuaStackBalancer balance(_L);
    // The group's cells follow the block cells in numbering, each its own cell in cells and
    // cellTypes.
    const int group = lua_gettop(_L);
    QVector<int> cells;
    for (int e = 1; e <= length(_L, group); ++e) {
        lua_rawgeti(_L, group, e);
        const QString elementPath = itemPath(path, e);
        if (!checkTable(true, elementPath))
            return false;
        const int element = lua_gettop(_L);
        const int n = length(_L, element);
        // The type depends on the dimension fixed by the nodes: an element of 6 nodes is
        // KvInterface6Q in 2-D but KvInterface6T in 3-D.
        const int type = interfaceType(mesh.dimension, n);
        if (type < 0)
            return fail(QStringLiteral("%1 holds %2 nodes: no interface cell of a %3-D mesh has %2 nodes")
                            .arg(elementPath)
                            .arg(n)
                            .arg(mesh.dimension));
        beginCell(mesh, KvCellType(type), material);
        // 0-based number of the cell just begun.
        cells.append(mesh.numCells() - 1);
        for (int k = 1; k <= n; ++k) {
            int node = 0;
            if (!numberInRange(element, k, mesh.numNodes(), QStringLiteral("node number"), elementPath, node))
                return false;
            mesh.cells.push_back(node);
        }
        lua_pop(_L, 1);
    }
    // An empty group still adds an empty cell list.
    mesh.groupCells.append(cells);
    return true;
}

// A table of named lists, field = { name = { ... }, ... }: each list, on top of the stack, is
// read by readList(name, path).
bool KvpMeshTableReader::readNamedLists(const char* field, const NamedListReader& readList)
{
    LuaStackBalancer balance(_L);
    if (!pushField(_table, field, QString()))
        return false;
    if (!checkTable(false, field))
        return false;
    const int lists = lua_gettop(_L);
    // The lua_istable test skips iteration when the field is nil; lua_next walks the pairs in an
    // order the table decides, and each pass pops the value and keeps the key.
    for (lua_pushnil(_L); lua_istable(_L, lists) && lua_next(_L, lists); lua_pop(_L, 1)) {
        // The type check comes first so that lua_tostring never turns a number key into a string
        // in place, which would disturb lua_next.
        if (lua_type(_L, -2) != LUA_TSTRING)
            return fail(QStringLiteral("%1 has a key that is not a name").arg(field));
        const QString name = QString::fromUtf8(lua_tostring(_L, -2));
        const QString path = QStringLiteral("%1.%2").arg(field, name);
        if (!checkTable(true, path) || !readList(name, path))
            return false;
    }
    return true;
}

// Named node sets: name = { node numbers }.
bool KvpMeshTableReader::readNodeSets(KvpMeshTable& mesh)
{
    return readNamedLists("nodeSets", [&](const QString& name, const QString& path) {
        const int list = lua_gettop(_L);
        // Filled 0-based in list order; repeated numbers are kept.
        QVector<int> nodes(length(_L, list));
        for (int i = 0; i < nodes.size(); ++i)
            if (!numberInRange(list, i + 1, mesh.numNodes(), QStringLiteral("node number"), path, nodes[i]))
                return false;
        // Names are unique as table keys, so insert never replaces a set read earlier.
        mesh.nodeSets.insert(name, nodes);
        return true;
    });
}

// Named border groups: name = { cell, border, cell, border, ... }.
bool KvpMeshTableReader::readBorders(KvpMeshTable& mesh)
{
    return readNamedLists("borders", [&](const QString& name, const QString& path) {
        QVector<KvCellBoundary::Border> borders;
        // The list is on top of the stack, as readNamedLists leaves it.
        if (!readBorderPairs(mesh, lua_gettop(_L), path, borders))
            return false;
        mesh.borders.insert(name, borders);
        return true;
    });
}

bool KvpMeshTableReader::readBorderPairs(KvpMeshTable& mesh, int list, const QString& path,
                                         QVector<KvCellBoundary::Border>& borders)
{
    const int numbers = length(_L, list);
    // The list holds pairs: {4, 2, 8, 2} is two borders, while five numbers fail.
    if (numbers % 2 != 0)
        return fail(
            QStringLiteral("%1 holds %2 numbers, not pairs of a cell and a border number").arg(path).arg(numbers));
    borders.resize(numbers / 2);
    for (int i = 0; i < borders.size(); ++i) {
        KvCellBoundary::Border& b = borders[i];
        // The cell is checked first because its type sets how many borders it has; the range
        // covers both block and group cells.
        if (!numberInRange(list, 2 * i + 1, mesh.numCells(), QStringLiteral("cell number"), path, b.cell))
            return false;
        // b.cell is now 0-based and in range, so indexing cellTypes is within bounds.
        const int numBorders = KvCellGeometry(mesh.cellTypes[size_t(b.cell)]).numBorders();
        // With {4, 2}, the border becomes cell 3 and border 1, given that cell's type has at least
        // 2 borders.
        if (!numberInRange(list, 2 * i + 2, numBorders, QStringLiteral("border number of cell %1").arg(b.cell + 1),
                           path, b.border))
            return false;
    }
    return true;
}
