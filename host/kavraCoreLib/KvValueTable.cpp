/*
 * Keeps table rows as either constant values or shared user functions. value returns constants in
 * place and evaluates function rows into a caller buffer, which holds NaN values when the
 * evaluation fails.
 */
#include "KvValueTable.h"

#include "KvUserFunction.h"

KvValueTable::KvValueTable(const KvValueInfo& info) : _info(info) {}

void KvValueTable::addConstant(const std::vector<double>& values)
{
    _rows.push_back({values, nullptr});
}

void KvValueTable::addFunction(const std::shared_ptr<KvUserFunction>& function)
{
    _rows.push_back({{}, function});
}

bool KvValueTable::isConstant() const
{
    for (const Row& row : _rows)
        if (row.function)
            return false;
    return true;
}

bool KvValueTable::isConstant(int row) const
{
    // A row outside the table counts as constant.
    return row < 0 || row >= numRows() || !_rows[size_t(row)].function;
}

const double* KvValueTable::value(int row, const double* x, int dim, double time,
                                  std::vector<double>& buffer) const
{
    if (row < 0 || row >= numRows())
        return nullptr;
    const Row& r = _rows[size_t(row)];
    // Points into the stored row, valid while the table is not changed.
    if (!r.function)
        return r.constant.data();
    // Sized from the info, so the function's own valueSize must match it.
    buffer.resize(size_t(_info.valueSize()));
    r.function->evaluate(x, dim, time, buffer.data());
    return buffer.data();
}
