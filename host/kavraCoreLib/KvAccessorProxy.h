#pragma once

#include "KvValueInfo.h"

#include <armadillo>

// What every accessor of model values tells about its values: their shape and whether they
// need a position.
class KvAccessorProxy
{
public:
    virtual ~KvAccessorProxy();
    virtual const KvValueInfo* info() const = 0;
    bool isScalar() const { return info()->isScalar(); }
    // True when no value depends on position.
    virtual bool isConstant() const = 0;

protected:
    // The raw values of one item as a vector, or as a rows x cols matrix (stored row by row).
    void toVector(const double* values, arma::vec& v) const;
    void toMatrix(const double* values, arma::mat& m) const;
};
