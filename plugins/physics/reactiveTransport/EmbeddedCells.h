#pragma once

#include "KvCellType.h"

#include <armadillo>

#include <QMap>
#include <QString>

#include <initializer_list>

class KvElement;
class KvShape;
class KvpFemPhysicsCommon;
class KvpReactiveTransport;

// Helpers of the physics on cells of lower dimension than the model: pipes (lines) and
// fractures (interface cells integrated over their mid-plane).
namespace EmbeddedCells {

// The variants assemble one species: more give the message "%1: Unsupported for multispecies."
// on level 4 and false.
bool checkSingleSpecies(const KvpReactiveTransport& physics);

// The variants take their conditions per cell: a border or node condition, or the attribute
// "Alkalanity", which they would not apply, gives "%1: the condition \"%2\" is not applied to
// <cells>; use \"<replacement>\" instead." (the replacement by condition name) and false.
bool checkCellConditions(const KvpReactiveTransport& physics, const QString& cells,
                         const QMap<QString, QString>& replacements);

// The interpolation at one point of a cell embedded in more coordinates.
struct PointShape
{
    arma::vec N;     // function values
    arma::mat dNds;  // derivatives along the cell, cell dimension x functions
    double measure;  // length or area element |J|
};

// N and the derivatives along the cell of the interpolation at xi; the Jacobian is that of
// the geometry shape on the node coordinates X (one row per node of that shape).
void evaluate(const KvShape& interpolation, const KvShape& geometry, const arma::mat& X, const arma::vec& xi,
              PointShape& shape);

// The material values of the transport at a point: D sized by the cell's own dimension (the
// first entry of "D" along a pipe), R, phi, h (1 in 3-D) and v.
struct Material
{
    arma::mat D;
    double R = 1.0;
    double phi = 0.0;
    double h = 1.0;
    arma::vec v;
};

// Reads the values that need no point (elementPass, xi null) or the others, at point xi.
void readMaterial(const KvpFemPhysicsCommon& physics, const KvElement* element, const arma::vec* xi, int point,
                  bool elementPass, Material& material);

// Writes a scalar property at every integration point of the active cells of the given types
// into an integration-point attribute and its companion; nothing when the model has no such
// attribute.
void copyPropertyToPoints(const KvpFemPhysicsCommon& physics, int property, int attribute, int companion,
                          std::initializer_list<KvCellType> types);

} // namespace EmbeddedCells
