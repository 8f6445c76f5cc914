#pragma once

#include "KvAccessorProxy.h"
#include "KvValueTable.h"

#include <vector>

class KvBoundaryCondition;
class KvCellMesh;
class KvPointLocator;

// One value of a boundary condition: one row of values per entry of the condition. Read by
// (entry, item of the entry); a value that depends on position is evaluated at the natural
// point xi of the item's cell (null: the cell as a whole), or at the item's node.
class KvBoundaryConditionAccessor : public KvAccessorProxy
{
public:
    KvBoundaryConditionAccessor(const KvValueTable& table, const KvBoundaryCondition* condition,
                                const KvCellMesh* mesh, const KvPointLocator* locator);

    const KvValueInfo* info() const override { return &_table.info(); }
    bool isConstant() const override { return _table.isConstant(); }

    const double* valueAt(int entry, int item, const arma::vec* xi) const;
    double scalarValue(int entry, int item) const { return scalarValueAt(entry, item, nullptr); }
    double scalarValueAt(int entry, int item, const arma::vec* xi) const;
    void vectorValue(int entry, int item, arma::vec& v) const { vectorValueAt(entry, item, nullptr, v); }
    void vectorValueAt(int entry, int item, const arma::vec* xi, arma::vec& v) const;
    void matrixValue(int entry, int item, arma::mat& m) const { matrixValueAt(entry, item, nullptr, m); }
    void matrixValueAt(int entry, int item, const arma::vec* xi, arma::mat& m) const;

private:
    arma::vec position(int entry, int item, const arma::vec* xi) const;

    KvValueTable _table;
    const KvBoundaryCondition* _condition;
    const KvCellMesh* _mesh;
    const KvPointLocator* _locator;
    mutable std::vector<double> _buffer;
};
