/*
 * Maps an accessor index to a regular or ghost coordinate row of a KvpMeshData and converts values
 * between the stored unit and the requested unit. create builds the unit converter and then the
 * accessor. stored resolves an index to its row. valueAt and setValue both go through stored,
 * converting in opposite directions.
 */
#include "KvpKavraMeshCoordAccessor.h"

#include "KvValueInfo.h"
#include "KvValueSet.h"
#include "KvpIndexBits.h"
#include "KvpMeshData.h"

KvpKavraMeshCoordAccessor::KvpKavraMeshCoordAccessor(const KvpMeshData& data, bool ghosts, const KvLogCategory& logger,
                                                     UnitConverter* converter, QString unitName)
    : KvValueAccessorBase(data._coordInfo, logger, converter, unitName), _data(data), _ghosts(ghosts)
{
}

KvpKavraMeshCoordAccessor* KvpKavraMeshCoordAccessor::create(const KvpMeshData& data, const Unit& unit,
                                                             const KvLogCategory& logger)
{
    const Unit dataUnit(data._coordInfo->unit());
    bool ok = false;
    UnitConverter* converter = Unit::converter(dataUnit, unit, &ok);
    if (!ok) {
        logger.log(KvLogCategory::Trace,
                   QStringLiteral("Could not create an accessor for mesh coordinates due to "
                                  "incompatible units.\nData unit = '%1'.  Requested unit = '%2'.")
                       .arg(dataUnit.name(), unit.name()));
        return nullptr;
    }
    // create always builds an accessor over regular and then ghost nodes; ghosts is false here.
    return new KvpKavraMeshCoordAccessor(data, false, logger, converter, unit.name());
}

int KvpKavraMeshCoordAccessor::numRegular() const
{
    // In ghost mode no regular nodes are counted, so index 0 is ghost node 0.
    return _ghosts ? 0 : _data.coordinates()->size();
}

int KvpKavraMeshCoordAccessor::size() const
{
    return numRegular() + _data.ghostCoordinates()->size();
}

double* KvpKavraMeshCoordAccessor::stored(int index) const
{
    // The conversion buffer was sized for the coordinates' value size when the accessor was made.
    if (_data._coordInfo->valueSize() != int(convData.size()))
        return nullptr;
    const int regular = numRegular();
    if (index >= 0 && index < regular)
        return _data.coordinates()->value(index);
    // A negative index has bit 31 set: bit 31 plus 5 means ghost 5. Otherwise, with 10 regular
    // nodes, index 12 is ghost 2.
    const int ghost = index < 0 ? kvpUnmarked(index) : index - regular;
    // A ghost index past the ghost rows, including one from a marked index, gives null.
    return ghost < _data.ghostCoordinates()->size() ? _data.ghostCoordinates()->value(ghost) : nullptr;
}

const double* KvpKavraMeshCoordAccessor::valueAt(int index, const arma::Col<double>*) const
{
    const double* x = stored(index);
    // The stored row is converted into the accessor's unit before it is returned.
    return x ? convertToAccessorUnit(x) : nullptr;
}

bool KvpKavraMeshCoordAccessor::setValue(int index, const double* values)
{
    double* x = stored(index);
    if (!x || !values)
        return false;
    // The values arrive in the accessor's unit and are written into the row in the stored unit.
    convertFromAccessorUnit(values, x);
    return true;
}
