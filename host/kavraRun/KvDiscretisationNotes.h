#pragma once

#include <QStringList>

class KvpFemPhysicsCommon;

// Whether the cells and the step can resolve a transport front: the largest cell Peclet number
// as a note where it passes 2, the largest Courant number where it passes 1,
//
//   Pe = |q| h / (phi D_L),   Cr = |q| / phi * dt / h,
//
// q the Darcy flux "v", h the cell's extent along q, D_L = q'D q / |q|^2 the dispersion along the
// flow (the smallest of the species'). Taken in the cells of the model's dimension (interface
// cells and pipes left out) at their centres at the current time; "v" given at the integration
// points is taken as their mean. A physics without "v", "phi" and "D" gets no note; step 0 (a
// steady run) no Courant note.
QStringList kvDiscretisationNotes(const KvpFemPhysicsCommon& physics, double step);

// The smallest and the largest dispersion number r = D_L dt / (R h^2) over the same cells, R the
// retardation "k" (its first entry); both 0 where no cell has flow. With the consistent storage
// of linear cells a front undershoots below r = 1/6 whatever theta, and above it theta below 1
// lets a jump ring.
struct KvDispersionNumbers
{
    double smallest = 0.0;
    double largest = 0.0;
};
KvDispersionNumbers kvDispersionNumbers(const KvpFemPhysicsCommon& physics, double step);
