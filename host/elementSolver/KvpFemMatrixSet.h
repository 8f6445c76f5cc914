#pragma once

#include "KvpFemArraySet.h"

// The element matrices: type 0 the stiffness, type 1 the capacity.
class KvpFemMatrixSet : public KvpFemArraySet<arma::mat>
{
public:
    using KvpFemArraySet<arma::mat>::KvpFemArraySet;

    // The matrix of a type as the process sized it; symmetric tells that the physics fills a
    // symmetric matrix.
    arma::mat& useMatrix(int type, bool create, bool symmetric)
    {
        (void)create;
        (void)symmetric;
        return array(type);
    }
    arma::mat& useMatrix(int type) { return array(type); }
};
