/*
 * Scales n values by the factor; in may also be out.
 */
#include "UnitConverter.h"

void UnitConverter::convertArray(const double* in, double* out, int n) const
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i] * _factor;
}
