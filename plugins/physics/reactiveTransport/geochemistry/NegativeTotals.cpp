/*
 * Accumulates negative totals in two tallies, one for the open step and one for the run. beginStep
 * folds the finished step into the run unless the new step starts from the same time, in which
 * case the old step's tally is dropped. Queries merge both tallies without changing them.
 */
#include "NegativeTotals.h"

#include "PhreeqcLines.h"

#include <QStringList>

#include <numeric>

namespace Geochem {

namespace {
QString amount(double mol)
{
    return QString::number(mol, 'g', 3);
}

QString totalName(int species)
{
    return QString::fromLatin1(Lines::totals[species]).trimmed();
}
}

void NegativeTotals::beginStep(double from)
{
    // Example: steps from 0, 10 and then 10 again. The second beginStep(10) skips the merge, so
    // the first tally of the step from 10 is discarded.
    if (!_stepOpen || from != _stepFrom)
        merge(_run, _step);
    _step = Tally();
    _stepFrom = from;
    _stepOpen = true;
}

void NegativeTotals::add(int species, int node, double amount)
{
    _step.sums[size_t(species)] += amount;
    // Every amount is added to the sums. Only a strictly larger one replaces the largest, so ties
    // keep the earlier node, and amounts of zero or less never set a species.
    if (amount <= _step.largest)
        return;
    _step.largest = amount;
    _step.species = species;
    _step.node = node;
    _step.from = _stepFrom;
}

void NegativeTotals::merge(Tally& into, const Tally& from)
{
    for (size_t k = 0; k < from.sums.size(); ++k)
        into.sums[k] += from.sums[k];
    // Sums always add, while the largest keeps its own species, node and start time.
    if (from.largest > into.largest) {
        into.largest = from.largest;
        into.species = from.species;
        into.node = from.node;
        into.from = from.from;
    }
}

NegativeTotals::Tally NegativeTotals::total() const
{
    Tally t = _run;
    merge(t, _step);
    return t;
}

bool NegativeTotals::any() const
{
    // The species stays -1 until some positive amount has been added in the run or the open step.
    return total().species >= 0;
}

QString NegativeTotals::summary() const
{
    const Tally t = total();
    QStringList sums;
    for (int k = 0; k < NumTotals; ++k)
        if (t.sums[size_t(k)] > 0.0)
            sums << totalName(k) + ' ' + amount(t.sums[size_t(k)]);
    const double sum = std::accumulate(t.sums.begin(), t.sums.end(), 0.0);
    // Nodes are shown from 1, the start time with 6 significant digits and amounts with 3. Only
    // totals with a positive sum are listed.
    return QStringLiteral("largest %1 mol (%2 at node %3, in the step from time %4 s), summed %5 mol (%6)")
        .arg(amount(t.largest), totalName(t.species))
        .arg(t.node + 1)
        .arg(QString::number(t.from, 'g', 6), amount(sum), sums.join(QStringLiteral(", ")));
}

} // namespace Geochem
