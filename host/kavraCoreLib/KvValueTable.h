#pragma once

#include "KvValueInfo.h"

#include <memory>
#include <vector>

class KvUserFunction;

// Rows of model values of one shape (info): each row is a constant or a user function of
// position and time. A matrix value is stored row by row.
class KvValueTable
{
public:
    explicit KvValueTable(const KvValueInfo& info);

    const KvValueInfo& info() const { return _info; }
    int numRows() const { return int(_rows.size()); }
    void addConstant(const std::vector<double>& values);
    void addFunction(const std::shared_ptr<KvUserFunction>& function);
    bool isConstant() const;
    bool isConstant(int row) const;
    // The values of a row (null for a row outside the table); a function row is evaluated at x
    // (dim coordinates) and time into buffer.
    const double* value(int row, const double* x, int dim, double time, std::vector<double>& buffer) const;

private:
    struct Row
    {
        std::vector<double> constant;
        std::shared_ptr<KvUserFunction> function;
    };
    KvValueInfo _info;
    std::vector<Row> _rows;
};
