#pragma once

#include <armadillo>

#include <QMetaType>

// The dense matrix that attributes of kind "matrix" hold.
typedef arma::Mat<double> KvMatrix;

Q_DECLARE_METATYPE(KvMatrix)
