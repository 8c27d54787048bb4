#pragma once
// The union of the missing marks of several datasets of one geography: an object or pixel is
// usable only where every dataset added has a value.

#include "quenderwick_export.h"

#include "VELT_MissingData.h"

struct GeoProps;
class VELT_ConstDataContainer;
class VELT_DataContainer;

class QUENDERWICK_EXPORT VELT_MissingValueChecker
{
public:
    // Nothing missing yet; takes the kind of the first record united into it.
    VELT_MissingValueChecker();
    // A pixel mask for a raster geography, a set of ids for any other.
    explicit VELT_MissingValueChecker(const GeoProps& geography);
    // A mask for count positions, whatever the geography.
    explicit VELT_MissingValueChecker(int count);
    explicit VELT_MissingValueChecker(const VELT_ConstDataContainer& container);
    explicit VELT_MissingValueChecker(const VELT_DataContainer& container);

    // False, with the marks unchanged, when the container's marks cannot be united with these; a
    // read-only container decides by its code and must hold a dataset.
    bool addDataset(const VELT_ConstDataContainer& container);
    bool addDataset(const VELT_DataContainer& container);
    void addMissingData(const VELT_MissingData& record);
    void setMissing(int id);
    bool checkId(int id) const { return !missing.isMissing(id); }
    operator VELT_MissingData() const { return missing; }

private:
    VELT_MissingData missing;
};
