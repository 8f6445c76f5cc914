#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class KvElementMesh;
class LuaTable;

// Checks a model's tables against the names a physics declares in its metadata (attributes,
// properties, state variables, integration-point and node attributes, conditions and their
// values, cell types), so that a misspelt key or a condition the physics does not take is
// refused, not dropped. Every message names the Lua path of the refused key and the known names:
//   physics.bc[2].type = "dirichlet": known types are "fixed concentration", ...
class KvModelValidator
{
public:
    explicit KvModelValidator(const QMap<QString, QVariant>& metaData);

    // The keys of model, model.mesh and model.physics.
    bool checkModel(const LuaTable& model);
    // The cells' types and the sets the conditions name, once the mesh is loaded. A mesh without
    // a cell the physics takes is refused; cells of other types beside them give a notice.
    bool checkMesh(const LuaTable& physics, const KvElementMesh& mesh);
    // model.output: a file name, or { file = "...", nodeAttributes = { "pH", ... } } naming node
    // attributes to write as further columns.
    bool readOutput(const QVariant& output, QString& file, QStringList& nodeAttributes);

    const QString& error() const { return _error; }
    // What the checks let pass but the modeller should know (cells the physics leaves out).
    const QStringList& notices() const { return _notices; }

private:
    bool checkMeshKeys(const LuaTable& mesh);
    bool checkPhysics(const LuaTable& physics);
    bool checkProperties(const LuaTable& properties);
    bool checkConditions(const LuaTable& list);
    bool checkCondition(const LuaTable& item, const QString& path);
    bool checkKeys(const LuaTable& table, const QStringList& known, const QString& path);
    bool checkCellTypes(const QString& physicsType, const KvElementMesh& mesh);
    bool checkSet(const QString& name, int size, bool found, const QString& path, const char* what);
    bool fail(const QString& text);

    const QMap<QString, QVariant>& _metaData;
    QString _error;
    QStringList _notices;
};
