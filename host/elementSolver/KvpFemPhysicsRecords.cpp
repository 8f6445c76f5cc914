// The metadata records of KvpFemPhysicsCommon.
#include "KvpFemPhysicsCommon.h"

#include <cstring>

// Every record below is written through this short alias; it names the same class.
typedef KvpFemPhysicsCommon P;

namespace {
// Compares all four label slots one by one with QString equality, so empty and filled slots must
// match position by position.
bool sameLabels(const QString (&a)[4], const QString (&b)[4])
{
    return std::equal(a, a + 4, b);
}

// Two sub-condition pointers match when both are null or point at one object, or when both are set
// and their trees compare equal; one null and one set never match.
bool sameCondition(const P::Condition* a, const P::Condition* b)
{
    return a == b || (a && b && *a == *b);
}
}

P::Condition::Condition(int kind) : kind(kind) {}

P::Condition::Condition(int kind, const QString& key, const QVariant& value)
    : kind(kind), key(key), value(value)
{
}

// Clones each sub-condition recursively, so every copy owns a separate tree; sharing the pointers
// would make two destructors delete the same children.
P::Condition::Condition(const Condition& other)
    : kind(other.kind), key(other.key), text(other.text), number(other.number), value(other.value),
      left(other.left ? new Condition(*other.left) : nullptr),
      right(other.right ? new Condition(*other.right) : nullptr)
{
}

// The copy is built before anything changes, so a failed allocation leaves this object as it was,
// and other may even be a subtree of this one: the old children move into copy and are deleted
// only when it goes out of scope.
P::Condition& P::Condition::operator=(const Condition& other)
{
    if (this != &other) {
        Condition copy(other);
        std::swap(left, copy.left);
        std::swap(right, copy.right);
        kind = other.kind;
        key = other.key;
        text = other.text;
        number = other.number;
        value = other.value;
    }
    return *this;
}

// Deleting a child runs its own destructor, so the whole owned tree goes, depth first.
P::Condition::~Condition()
{
    delete left;
    delete right;
}

// Sub-conditions are compared by content, not by address, so two separately built trees with the
// same fields are equal.
bool P::Condition::operator==(const Condition& o) const
{
    return kind == o.kind && key == o.key && text == o.text && number == o.number && value == o.value
           && sameCondition(left, o.left) && sameCondition(right, o.right);
}

P::ValueShape::ValueShape(int kind, int rows, int cols, bool flag, int code, const char* format)
    : kind(kind), rows(rows), cols(cols), flag(flag), code(code), format(format)
{
}

// format is compared by its characters with strcmp, so both pointers must be non-null; the
// constructor's default of "" keeps that true.
bool P::ValueShape::operator==(const ValueShape& o) const
{
    return kind == o.kind && rows == o.rows && cols == o.cols && sameLabels(labels, o.labels)
           && flag == o.flag && code == o.code && std::strcmp(format, o.format) == 0;
}

P::Attribute::Attribute(int id, const QString& name, int kind, const QVariant& defaultValue)
    : id(id), name(name), kind(kind), defaultValue(defaultValue)
{
}

bool P::Attribute::operator==(const Attribute& o) const
{
    return id == o.id && name == o.name && kind == o.kind && rows == o.rows && cols == o.cols
           && sameLabels(labels, o.labels) && unit == o.unit && defaultValue == o.defaultValue
           && options == o.options && condition == o.condition;
}

// The other Value constructors delegate here with a one-element shape list.
P::Value::Value(int id, const QString& name, const QString& description, const QString& unit,
                const QList<ValueShape>& shapes, const Condition& condition)
    : id(id), name(name), description(description), unit(unit), shapes(shapes), condition(condition)
{
}

P::Value::Value(int id, const QString& name, const QString& description, const QString& unit,
                const ValueShape& shape, const Condition& condition)
    : Value(id, name, description, unit, QList<ValueShape>{shape}, condition)
{
}

// A scalar shape is kind 0 with rows and cols -1, both free.
P::Value::Value(int id, const QString& name, const QString& description, const QString& unit,
                const Condition& condition, bool shapeFlag, int shapeCode, const char* shapeFormat)
    : Value(id, name, description, unit, ValueShape(0, -1, -1, shapeFlag, shapeCode, shapeFormat), condition)
{
}

// The size becomes the shape's row count: size 3 gives ValueShape(1, 3, -1, ...), a vector of
// exactly three entries; -2 would ask for the model dimension.
P::Value::Value(int id, const QString& name, const QString& description, const QString& unit, int size,
                const Condition& condition, bool shapeFlag, int shapeCode, const char* shapeFormat)
    : Value(id, name, description, unit, ValueShape(1, size, -1, shapeFlag, shapeCode, shapeFormat), condition)
{
}

// Leaves name, description, unit and shapes empty, and sets condition kind 1, so the companion
// always counts as required.
P::Value::Value(int id, int linkedId, int linkKind, bool flag)
    : id(id), condition(1), linkedId(linkedId), linkKind(linkKind), flag(flag)
{
}

bool P::Value::operator==(const Value& o) const
{
    return id == o.id && name == o.name && description == o.description && unit == o.unit
           && shapes == o.shapes && condition == o.condition && linkedId == o.linkedId
           && linkKind == o.linkKind && flag == o.flag;
}

// Wraps the single value in a one-element list and delegates to the list constructor.
P::Bc::Bc(int id, const QString& name, int kind, int code, const Value& value, const Condition& condition)
    : Bc(id, name, kind, code, ValueList{value}, condition)
{
}

P::Bc::Bc(int id, const QString& name, int kind, int code, const ValueList& values, const Condition& condition)
    : id(id), name(name), kind(kind), code(code), values(values), condition(condition)
{
}

bool P::Bc::operator==(const Bc& o) const
{
    return id == o.id && name == o.name && kind == o.kind && code == o.code && values == o.values
           && condition == o.condition;
}

// The function-local static registers the type once, on the first call, and later calls return the
// stored id; C++11 makes that first initialisation run only once even across threads.
int P::valueMetaTypeId()
{
    static const int id = qRegisterMetaType<Value>("KvpFemPhysicsCommon::Value");
    return id;
}

int P::intListMetaTypeId()
{
    static const int id = qRegisterMetaType<IntList>("KvpFemPhysicsCommon::IntList");
    return id;
}

int P::attributeListMetaTypeId()
{
    static const int id = qRegisterMetaType<AttributeList>("KvpFemPhysicsCommon::AttributeList");
    return id;
}

int P::bcListMetaTypeId()
{
    static const int id = qRegisterMetaType<BcList>("KvpFemPhysicsCommon::BcList");
    return id;
}

int P::valueListMetaTypeId()
{
    static const int id = qRegisterMetaType<ValueList>("KvpFemPhysicsCommon::ValueList");
    return id;
}
