#pragma once

#include "KvIntegrationRule.h"
#include "KvpFemPhysics.h"

#include <armadillo>

#include <QMetaType>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class KvBoundaryConditionAccessor;
class KvCellAccessor;
class KvElementMesh;
class KvGaussAccessor;
class KvMaterialFactory;
class KvPointLocator;
class KvValueAccessor;
class KvValueTable;

// The common base of finite-element physics: the metadata records a physics describes itself
// with, and the host services its element routines use.
class KvpFemPhysicsCommon : public KvpFemPhysics
{
public:
    // When an item is required: 0 may be left out, 1 required, 2 required when the metadata
    // entry named by key has the given value. Owns its two sub-conditions.
    struct Condition
    {
        Condition(int kind = 0);
        Condition(int kind, const QString& key, const QVariant& value);
        Condition(const Condition& other);
        Condition& operator=(const Condition& other);
        ~Condition();
        bool operator==(const Condition& other) const;

        int kind = 0;
        QString key;
        QString text;
        int number = 0;
        QVariant value;
        Condition* left = nullptr;
        Condition* right = nullptr;
    };

    // One accepted shape of a value: kind 0 scalar, 1 vector, 2 matrix; rows -1 free, -2 the
    // model dimension.
    struct ValueShape
    {
        ValueShape(int kind = 0, int rows = -1, int cols = -1, bool flag = true, int code = -1,
                   const char* format = "");
        bool operator==(const ValueShape& other) const;

        int kind;
        int rows;
        int cols;
        QString labels[4];
        bool flag;
        int code;
        const char* format;
    };

    // One attribute of the physics object as a whole. Kinds: 1 boolean, 3 number, 4 text,
    // 8 matrix.
    struct Attribute
    {
        Attribute() = default;
        Attribute(int id, const QString& name, int kind, const QVariant& defaultValue);
        bool operator==(const Attribute& other) const;

        int id = -1;
        QString name;
        int kind = 0;
        int rows = -1;
        int cols = -1;
        QString labels[4];
        QString unit;
        QVariant defaultValue;
        QMap<QString, QVariant> options;
        Condition condition;
    };

    // One property, state variable, integration-point attribute, node attribute or
    // boundary-condition value.
    struct Value
    {
        // Default: id -1, empty texts, no shapes, condition kind 0.
        Value() = default;
        Value(int id, const QString& name, const QString& description, const QString& unit,
              const QList<ValueShape>& shapes, const Condition& condition);
        Value(int id, const QString& name, const QString& description, const QString& unit,
              const ValueShape& shape, const Condition& condition);
        // Scalar: one shape of kind 0.
        Value(int id, const QString& name, const QString& description, const QString& unit,
              const Condition& condition, bool shapeFlag, int shapeCode, const char* shapeFormat);
        // Vector of the given size: one shape of kind 1.
        Value(int id, const QString& name, const QString& description, const QString& unit, int size,
              const Condition& condition, bool shapeFlag, int shapeCode, const char* shapeFormat);
        // Companion of the record linkedId: no name, no shapes, condition kind 1.
        Value(int id, int linkedId, int linkKind, bool flag);
        bool operator==(const Value& other) const;

        int id = -1;
        QString name;
        QString description;
        QString unit;
        QList<ValueShape> shapes;
        Condition condition;
        int linkedId = -1;
        int linkKind = 0;
        bool flag = true;
    };

    typedef QList<int> IntList;
    typedef QList<Attribute> AttributeList;
    typedef QList<Value> ValueList;

    // One boundary-condition type. Kinds: 0 nodes, 3 cells, 4 element borders.
    struct Bc
    {
        Bc() = default;
        Bc(int id, const QString& name, int kind, int code, const Value& value, const Condition& condition);
        Bc(int id, const QString& name, int kind, int code, const ValueList& values,
           const Condition& condition);
        bool operator==(const Bc& other) const;

        int id = -1;
        QString name;
        int kind = 0;
        int code = 0;
        ValueList values;
        Condition condition;
    };

    typedef QList<Bc> BcList;

    // Metatype ids, registered under their names on first use.
    static int valueMetaTypeId();
    static int intListMetaTypeId();
    static int attributeListMetaTypeId();
    static int bcListMetaTypeId();
    static int valueListMetaTypeId();

    KvpFemPhysicsCommon(KvSimulationData* simulationData, const QString& name, const QString& label,
                        KvMaterialFactory* materialFactory, const KvLogCategory& logger);
    KvpFemPhysicsCommon(const KvpFemPhysicsCommon& other);
    ~KvpFemPhysicsCommon() override;

    // Loads the physics definition: attributes, properties, integration-point and node
    // attributes, the state variable and the boundary conditions, checked against the
    // metadata map. The mesh must be set first.
    bool loadPrivateData(LuaTable& definition) override;
    const KvElementDof* dofMapping(KvCellType type) const override;
    bool supportsCellType(KvCellType type) const override;
    bool checkAndLoadPrivateData(LuaTable& definition) override;
    bool checkAndLoadPropertyAccessors(LuaTable& definition) override;
    bool checkAndLoadAttributeAccessors(LuaTable& definition, LuaTable& values) override;
    bool checkAndLoadBcAccessors(LuaTable& definition) override;

    // The element mesh the physics runs on; its node coordinates give the model dimension.
    void setMesh(KvElementMesh* mesh);
    KvElementMesh* mesh() const { return _mesh; }
    int dimension() const { return _dimension; }
    bool isoParametric() const { return _isoParametric; }
    const KvValueAccessor* coordAccessor() const { return _coordAccessor.get(); }
    // The model's boundary conditions by type id.
    const QMap<int, KvBoundaryCondition*>& boundaryConditions() const { return _bcMap; }

    // Accessors by the ids of the metadata map; null when the model gives no such value.
    KvCellAccessor* propertyAc(int id) const;
    KvGaussAccessor* gaussAttrAc(int id) const;
    KvValueAccessor* nodeAttrAc(int id) const;
    KvValueAccessor* svAc(int id) const;
    KvBoundaryConditionAccessor* bcAc(int id) const;
    // The model's attribute value, else the metadata default.
    const QVariant& attribute(int id) const;
    // True when the value needs no point (it does not depend on position).
    bool constantProperty(int id) const;
    bool constantBc(int id) const;
    // The condition of a boundary-condition type, null when the model gives none.
    const KvBoundaryCondition* boundaryCondition(int id) const;
    // A node's degree of freedom for component 0 of a state variable.
    int baseDof(int stateVariable) const;

    // The values of the first nodeCount nodes of an element, node by node (interleaved).
    void fillElementNodeValues(const KvValueAccessor* accessor, const KvElement* element, arma::vec& values,
                               int nodeCount) const;
    // Interpolates the values of the nodes that carry no degree of freedom from the vertices.
    bool fillMissingNodeValues(KvValueAccessor* accessor);
    // Appends a scalar node condition's (node, degree of freedom, value) triples.
    bool fillScalarFixedNodalBcLists(int bcId, int valueId, int stateVariable, QList<int>& nodes,
                                     QList<int>& dofs, QList<double>& values, bool* flag) const;
    // The property as a square tensor: of the size of D when D is square and not empty, else of
    // the natural dimension of the element; a scalar s gives s I, a vector its diagonal, a
    // matrix its leading block.
    static void fillMatrixFromPropertyAc(const KvCellAccessor* accessor, const KvElement* element,
                                         const arma::vec* xi, int point, arma::mat& D);
    static const KvIntegrationRule& elementIntegrationRule(KvCellType type);
    static const KvIntegrationRule& borderIntegrationRule(KvCellType type, int border);

protected:
    // The layout cache that dofMapping fills, one entry per cell type, owned by this base.
    KvElementDof*& dofCache(KvCellType type) const { return _dofCache[type]; }
    const KvPointLocator* locator() const { return _locator.get(); }
    // Logs a failure of the host's loading on level 4 and returns false.
    bool loadFailure(const QString& text) const;

private:
    struct Accessors;
    bool loadStateVariables(LuaTable& values);
    bool loadNodeAttributes(LuaTable& values);
    bool loadGaussAttributes(LuaTable& values);
    bool loadBoundaryCondition(const Bc& record, const LuaTable& entries);
    // The cells of the mesh with nodes that carry no degree of freedom, found once per mesh.
    const std::vector<int>& cellsWithMissingNodeValues();

    KvElementMesh* _mesh = nullptr;
    int _dimension = 0;
    bool _isoParametric = true;
    std::shared_ptr<KvValueAccessor> _coordAccessor;
    std::shared_ptr<KvPointLocator> _locator;
    mutable QVector<QVariant> _attributes;  // defaults until the model's values are loaded
    QMap<int, KvBoundaryCondition*> _bcMap;
    std::shared_ptr<Accessors> _accessors;
    mutable KvElementDof* _dofCache[KvNumCellTypes] = {};
    const KvElementMesh* _missingNodeValuesMesh = nullptr;
    std::vector<int> _cellsWithMissingNodeValues;
};

Q_DECLARE_METATYPE(KvpFemPhysicsCommon::Value)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::AttributeList)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::BcList)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::ValueList)
