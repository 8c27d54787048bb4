/*
 * Merges the missing-value records of several datasets into one, so that an id missing in any
 * accepted dataset is missing in the result. addDataset() first tests whether the kinds and mask
 * lengths agree, and returns false without touching the record when they do not. addMissingData()
 * merges straight away and leaves that check to its caller.
 */
#include "VELT_MissingValueChecker.h"

#include "GeoProps.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"

namespace {

// An all-missing record lists no ids but stands for all of them.
bool holdsIds(const VELT_MissingData& record)
{
    // The kind is tested first because missingIds() asserts a Vector record.
    return record.kind() == MissingData::Vector && (record.isAllMissing() || !record.missingIds().isEmpty());
}

bool hasMask(const VELT_MissingData& record) { return record.maskLength() > 0; }

} // namespace

VELT_MissingValueChecker::VELT_MissingValueChecker() = default;

VELT_MissingValueChecker::VELT_MissingValueChecker(const GeoProps& geography) : missing(geography) {}

VELT_MissingValueChecker::VELT_MissingValueChecker(int count) : missing(MissingData::Raster, count) {}

VELT_MissingValueChecker::VELT_MissingValueChecker(const VELT_ConstDataContainer& container) { addDataset(container); }

VELT_MissingValueChecker::VELT_MissingValueChecker(const VELT_DataContainer& container) { addDataset(container); }

bool VELT_MissingValueChecker::addDataset(const VELT_ConstDataContainer& container)
{
    if (!container.isValid())
        return false;
    // A vector dataset is refused once a mask is held; a raster one is refused when ids are held
    // or the lengths differ, such as 2 bytes against 3.
    if (container.isVectorData()
            ? hasMask(missing)
            : holdsIds(missing)
                  || (hasMask(missing) && container.getMissingData().maskLength() != missing.maskLength()))
        return false;
    missing += container.getMissingData();
    return true;
}

bool VELT_MissingValueChecker::addDataset(const VELT_DataContainer& container)
{
    const VELT_MissingData& other = container.getMissingData();
    if (holdsIds(missing) && hasMask(other))
        return false;
    if (hasMask(missing) && (holdsIds(other) || other.maskLength() != missing.maskLength()))
        return false;
    missing += other;
    return true;
}

void VELT_MissingValueChecker::addMissingData(const VELT_MissingData& record) { missing += record; }

void VELT_MissingValueChecker::setMissing(int id) { missing.setMissing(id); }
