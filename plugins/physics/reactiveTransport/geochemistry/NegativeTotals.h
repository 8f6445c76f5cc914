#pragma once

#include "GeochemConstants.h"

#include <armadillo>

#include <QString>

#include <array>

// The totals below zero that the transport leaves at a node (an undershoot near a sharp front)
// and that a step hands to the chemistry as zero: the amounts the chemistry does not see (mol),
// by step and over the run; the transport keeps them. A step prepared again from the same time (the output of an instant prepares the
// step that follows it) replaces what that step recorded, so each state counts once.
namespace Geochem {

class NegativeTotals
{
public:
    // A step from the state at time `from` starts.
    void beginStep(double from);
    // amount mol of total `species` (Ca to Na) handed as zero at node (numbered from 0).
    void add(int species, int node, double amount);

    // The water of each node (m3), which turns its concentrations into amounts; empty until set.
    const arma::vec& nodeWater() const { return _nodeWater; }
    void setNodeWater(const arma::vec& water) { _nodeWater = water; }

    bool any() const;
    // The largest amount with its total, node and step, and the sums per total, for the log.
    QString summary() const;

private:
    struct Tally {
        double largest = 0.0;
        int species = -1;
        int node = -1;
        double from = 0.0;
        std::array<double, NumTotals> sums{};
    };
    static void merge(Tally& into, const Tally& from);
    Tally total() const;

    Tally _run;
    Tally _step;
    double _stepFrom = 0.0;
    bool _stepOpen = false;
    arma::vec _nodeWater;
};

} // namespace Geochem
