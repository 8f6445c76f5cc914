#pragma once

#include "KvAccessorProxy.h"
#include "KvValueTable.h"

#include <vector>

class KvCell;
class KvPointLocator;

// A cell property: one row of values per entry of a property set, selected by the cell's
// property index for that set. Values at a natural point xi (null: the cell as a whole); the
// point index is that of the integration rule, or -1.
class KvCellAccessor : public KvAccessorProxy
{
public:
    KvCellAccessor(const KvValueTable& table, int propertySet, const KvPointLocator* locator);

    const KvValueInfo* info() const override { return &_table.info(); }
    bool isConstant() const override { return _table.isConstant(); }

    const double* valueAt(const KvCell* cell, const arma::vec* xi, int point) const;
    double scalarValueAt(const KvCell* cell, const arma::vec* xi, int point) const;
    void vectorValueAt(const KvCell* cell, const arma::vec* xi, arma::vec& v, int point) const;
    void matrixValueAt(const KvCell* cell, const arma::vec* xi, arma::mat& m, int point) const;

private:
    KvValueTable _table;
    int _propertySet;
    const KvPointLocator* _locator;
    mutable std::vector<double> _buffer;
};
