/*
 * Presents a node accessor and a ghost-node accessor as one accessor whose indexes run over the
 * nodes first and the ghosts after. Each per-index call goes through route to the accessor and
 * local index that own that index. Unit, info and unit conversion come from the ghost accessor
 * alone. The joined accessor owns both parts, may have no node part, and has no evaluation context
 * of its own.
 */
#include "KvGhostNodeAccessor.h"

#include "KvMesh.h"
#include "KvValueSetEvalContext.h"
#include "KvpIndexBits.h"

namespace {
// Names the protected operations of any accessor, so that the joined accessor can route them.
struct Protected : KvValueAccessor
{
    using KvValueAccessor::convertFromAccessorUnit;
    using KvValueAccessor::convertToAccessorUnit;
    using KvValueAccessor::functionId;
    using KvValueAccessor::isFunction;
};

using ConvertArrayTo = const double* (KvValueAccessor::*)(const double*) const;
using ConvertValueTo = double (KvValueAccessor::*)(double) const;
using ConvertArrayFrom = void (KvValueAccessor::*)(const double*, double*) const;
using ConvertValueFrom = void (KvValueAccessor::*)(double, double*) const;
}

KvGhostNodeAccessor::KvGhostNodeAccessor(KvValueAccessor* nodes, KvValueAccessor* ghosts)
    : _nodes(nodes), _ghosts(ghosts)
{
    // Flags the ghost accessor's context, if it has one, as joined; the joined accessor itself
    // reports no context.
    if (KvValueSetEvalContext* context = _ghosts->evalContext())
        context->ghostNodesJoined = true;
}

KvGhostNodeAccessor::~KvGhostNodeAccessor()
{
    // Both parts are owned here and are deleted with the joined accessor.
    delete _nodes;
    delete _ghosts;
}

KvGhostNodeAccessor::Route KvGhostNodeAccessor::route(int index) const
{
    // With 10 nodes, index 12 goes to ghost 2. When there is no node part, or when kvpIsMarked
    // accepts the index, kvpUnmarked(index) is sent to the ghosts.
    if (_nodes && !kvpIsMarked(index)) {
        const int n = _nodes->size();
        return index < n ? Route{_nodes, index} : Route{_ghosts, index - n};
    }
    return Route{_ghosts, kvpUnmarked(index)};
}

int KvGhostNodeAccessor::size() const
{
    // The ghost part must exist; an absent node part counts as zero.
    return (_nodes ? _nodes->size() : 0) + _ghosts->size();
}

KvValueInfo* KvGhostNodeAccessor::info() const
{
    return _ghosts->info();
}

bool KvGhostNodeAccessor::isDefValue(int index) const
{
    const Route r = route(index);
    return r.accessor->isDefValue(r.index);
}

Unit KvGhostNodeAccessor::unit()
{
    return _ghosts->unit();
}

int KvGhostNodeAccessor::adjustLinearIndex(int index, int offset)
{
    // Without a node part, with offset 100 and 5 ghosts, index 103 gives 3 and index 99 gives -1;
    // with a node part the index is only range-checked.
    const int r = _nodes ? index : index - offset;
    return r >= 0 && r < size() ? r : -1;
}

int KvGhostNodeAccessor::adjustLinearIndex(int index, const KvMesh* mesh)
{
    // Without a node part the mesh maps the index to a local ghost index, and a null mesh gives
    // -1.
    const int r = _nodes ? index : mesh ? mesh->toLocalGhostIndex(index) : -1;
    return r >= 0 && r < size() ? r : -1;
}

const double* KvGhostNodeAccessor::valueAt(int index, const arma::Col<double>* point) const
{
    const Route r = route(index);
    return r.accessor->valueAt(r.index, point);
}

double KvGhostNodeAccessor::scalarValueAt(int index, const arma::Col<double>* point) const
{
    const Route r = route(index);
    return r.accessor->scalarValueAt(r.index, point);
}

bool KvGhostNodeAccessor::setValue(int index, const double* values)
{
    const Route r = route(index);
    return r.accessor->setValue(r.index, values);
}

bool KvGhostNodeAccessor::setScalarValue(int index, double value)
{
    const Route r = route(index);
    return r.accessor->setScalarValue(r.index, value);
}

bool KvGhostNodeAccessor::setValueAsDef(int index)
{
    const Route r = route(index);
    return r.accessor->setValueAsDef(r.index);
}

bool KvGhostNodeAccessor::setFunctionValue(int index, KvUserFunctionEvaluator* evaluator)
{
    const Route r = route(index);
    return r.accessor->setFunctionValue(r.index, evaluator);
}

bool KvGhostNodeAccessor::setFunctionValue(int index, KvUserFunction* function)
{
    const Route r = route(index);
    return r.accessor->setFunctionValue(r.index, function);
}

QString KvGhostNodeAccessor::valueStr(int index, bool withUnit, bool compact, int width, char format, int precision,
                                      const arma::Col<double>* point)
{
    const Route r = route(index);
    return r.accessor->valueStr(r.index, withUnit, compact, width, format, precision, point);
}

bool KvGhostNodeAccessor::setFunctionFromName(int index, QString name, QString& error)
{
    const Route r = route(index);
    return r.accessor->setFunctionFromName(r.index, name, error);
}

bool KvGhostNodeAccessor::setValueFromVariant(int index, const QVariant& value, bool strict, QString& error)
{
    const Route r = route(index);
    return r.accessor->setValueFromVariant(r.index, value, strict, error);
}

bool KvGhostNodeAccessor::isFunction(int index) const
{
    const Route r = route(index);
    // &Protected::isFunction has the type of a pointer to a member of KvValueAccessor, so it can
    // be applied to the routed accessor. The protected member is reached through Protected's
    // public using-declaration.
    return (r.accessor->*&Protected::isFunction)(r.index);
}

QString KvGhostNodeAccessor::functionId(int index)
{
    const Route r = route(index);
    return (r.accessor->*&Protected::functionId)(r.index);
}

// Ignored, so evalContext stays null.
void KvGhostNodeAccessor::setEvalContext(KvValueSetEvalContext*, bool) {}

KvValueSetEvalContext* KvGhostNodeAccessor::evalContext() const
{
    return nullptr;
}

const double* KvGhostNodeAccessor::convertToAccessorUnit(const double* values) const
{
    // The static_cast picks the array overload out of the overloaded name; the conversions below
    // pick theirs the same way.
    return (_ghosts->*static_cast<ConvertArrayTo>(&Protected::convertToAccessorUnit))(values);
}

double KvGhostNodeAccessor::convertToAccessorUnit(double value) const
{
    return (_ghosts->*static_cast<ConvertValueTo>(&Protected::convertToAccessorUnit))(value);
}

void KvGhostNodeAccessor::convertFromAccessorUnit(const double* values, double* out) const
{
    (_ghosts->*static_cast<ConvertArrayFrom>(&Protected::convertFromAccessorUnit))(values, out);
}

void KvGhostNodeAccessor::convertFromAccessorUnit(double value, double* out) const
{
    (_ghosts->*static_cast<ConvertValueFrom>(&Protected::convertFromAccessorUnit))(value, out);
}
