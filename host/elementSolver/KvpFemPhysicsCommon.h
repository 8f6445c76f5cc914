#pragma once

#include "KvpFemPhysics.h"

#include <QMetaType>
#include <QString>

class KvMaterialFactory;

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
};

Q_DECLARE_METATYPE(KvpFemPhysicsCommon::Value)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::AttributeList)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::BcList)
Q_DECLARE_METATYPE(KvpFemPhysicsCommon::ValueList)
