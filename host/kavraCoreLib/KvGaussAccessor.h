#pragma once

#include "KvAccessorProxy.h"

class KvCell;
class KvGaussValueSet;

// Values stored at the integration points of cells (a KvGaussValueSet), by cell and point
// index. The natural point is not needed: the values were stored for the rule's points.
class KvGaussAccessor : public KvAccessorProxy
{
public:
    explicit KvGaussAccessor(KvGaussValueSet* set);

    const KvValueInfo* info() const override;
    bool isConstant() const override { return false; }

    const double* valueAt(const KvCell* cell, int point, const arma::vec* xi = nullptr) const;
    double scalarValueAt(const KvCell* cell, int point, const arma::vec* xi = nullptr) const;
    void vectorValueAt(const KvCell* cell, int point, const arma::vec* xi, arma::vec& v) const;
    bool setValue(const KvCell* cell, int point, const double* values);
    bool setScalarValue(const KvCell* cell, int point, double value);

private:
    KvGaussValueSet* _set;
};
