#pragma once

#include "KvValueAccessorBase.h"

class KvpOmMeshData;

// Reads and writes the coordinates of the regular nodes, which are the points of the half-edge
// mesh (three doubles per vertex), converting between the unit they are stored in and the
// accessor's unit. Coordinates have no scalar, default or function form. An index outside the
// nodes, or a node data without half-edge mesh, gives null and false.
class KvpOmMeshCoordAccessor : public KvValueAccessorBase
{
public:
    // Takes over the converter (null: no conversion). The flag is not used.
    KvpOmMeshCoordAccessor(const KvpOmMeshData& data, bool, const KvLogCategory& logger, UnitConverter* converter,
                           QString unitName);

    // The number of regular nodes at the time of the call.
    int size() const override;
    // The node's coordinates in the accessor unit: the stored point itself without conversion,
    // else the accessor's buffer, overwritten by the next converting call.
    const double* valueAt(int index, const arma::Col<double>* point = nullptr) const override;
    double scalarValueAt(int index, const arma::Col<double>* point = nullptr) const override;
    // Stores the given coordinates (the missing ones of a 2-D mesh as 0).
    bool setValue(int index, const double* values) override;
    bool setScalarValue(int index, double value) override;

private:
    // The stored point of a node, or null.
    double* point(int index) const;

    const KvpOmMeshData& _data;
};
