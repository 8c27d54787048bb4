/*
 * Turns one object's entry in a loaded container into a number or a datum, and finds the class or
 * category that such a value belongs to. The container readers share one check of container, index
 * and missing flag, made before a value is fetched, so an index out of range is simply refused.
 */
#include "schemes/SchemeValues.h"

#include "VELT_ConstDataContainer.h"

#include <cmath>

namespace {

bool Holds(const VELT_ConstDataContainer& data, int index)
{
    return data.isValid() && index >= 0 && index < data.count() && !data.isMissing(index);
}

} // namespace

bool SchemeValues::IsMissing(const VELT_ConstDataContainer& data, int index)
{
    // False when no dataset is loaded, so false alone does not mean that the object has a value.
    return data.isValid() && !Holds(data, index);
}

bool SchemeValues::Number(const VELT_ConstDataContainer& data, int index, double* value)
{
    if (!Holds(data, index) || !data.isNumericData())
        return false;
    *value = data.value(index);
    // The value is already written here, so on false it may hold NaN or an infinity.
    return std::isfinite(*value);
}

bool SchemeValues::Datum(const VELT_ConstDataContainer& data, int index, MDatum* value)
{
    if (!Holds(data, index) || data.isColorData())
        return false;
    if (data.isStringData()) {
        *value = MDatum(data.strvalue(index));
    } else if (data.isDecimalData()) {
        const double number = data.value(index);
        if (!std::isfinite(number))
            return false;
        *value = MDatum(number);
    } else if (data.isUnsignedIntegerData()) {
        *value = MDatum(static_cast<unsigned long long>(data.uintvalue(index)));
    } else {
        *value = MDatum(static_cast<long long>(data.intvalue(index)));
    }
    return true;
}

int SchemeValues::ClassIndex(const QList<AttributeClass>& classes, double value)
{
    if (classes.isEmpty() || std::isnan(value))
        return -1;
    if (value < classes.first().minimum)
        return 0;
    for (int i = 0; i < classes.size(); ++i) {
        if (classes[i].Contains(value))
            return i;
    }
    // Reached by a value above the classes or in a gap between them: with classes 0 to 10 and 20
    // to 30, both 15 and 99 give index 1.
    return classes.size() - 1;
}

int SchemeValues::CategoryIndex(const QList<AttributeCategory>& categories, const MDatum& value)
{
    for (int i = 0; i < categories.size(); ++i) {
        if (categories[i].values.contains(value))
            return i;
    }
    return -1;
}

int SchemeValues::Truncate(double x)
{
    if (std::isnan(x))
        return 0;
    // The bounds are applied while x is still a double, because converting an out-of-range double
    // to int is undefined. So 3e9 gives 2147483647, and -2.7 gives -2.
    return int(qBound(-2147483648.0, std::trunc(x), 2147483647.0));
}
