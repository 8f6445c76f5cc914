#pragma once

#include "LuaObjRef.h"

#include <QString>

// A model function of position and time, f(x, y, z, t), that returns a number or a table of
// numbers (a matrix as a table of rows).
class KvUserFunction
{
public:
    KvUserFunction(const LuaObjRef& function, int valueSize);

    int valueSize() const { return _valueSize; }
    // Evaluates at the point x of dim coordinates; false (and NaN values) when the call fails
    // or returns the wrong number of values.
    bool evaluate(const double* x, int dim, double time, double* out) const;
    // The text of the first failed evaluation since the last call (empty when none), cleared.
    static QString takeError();

private:
    LuaObjRef _function;
    int _valueSize;
};
