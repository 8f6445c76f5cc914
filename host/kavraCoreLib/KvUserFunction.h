#pragma once

#include "LuaObjRef.h"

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

private:
    LuaObjRef _function;
    int _valueSize;
};
