#pragma once

#include "KvpFemArraySet.h"

// The element vectors: type 0 the right-hand side, type 1 the stiffness applied to the current
// node values.
class KvpFemVectorSet : public KvpFemArraySet<arma::vec>
{
public:
    using KvpFemArraySet<arma::vec>::KvpFemArraySet;

    arma::vec& useVector(int type, bool create)
    {
        (void)create;
        return array(type);
    }
};
