#pragma once

#include <QString>

#include <functional>

class KvpFemPhysicsCommon;

// Checks that a property's values mean something to the physics, at every active cell (at each
// integration point where the value depends on position).
namespace PropertyRanges {

// What is wrong with one value (rows x cols numbers, column by column), or an empty text.
using Test = std::function<QString(const double* values, int rows, int cols)>;

// Logs "<plugin>: Invalid <label> "<name>" in cell <n>: <problem>" on level 4 at the first
// value the test refuses and gives false; true when the model has no such property.
bool check(const KvpFemPhysicsCommon& physics, int id, const QString& name, const QString& label, const Test& test);

// Every entry finite and positive.
Test positive();
// Within (0, 1].
Test fraction();
// Finite; the entries of a scalar, a vector or a matrix of diagonalRows rows (one diagonal per
// row) not negative; each square block of another matrix symmetric and positive semi-definite.
Test dispersion(int diagonalRows);

} // namespace PropertyRanges
