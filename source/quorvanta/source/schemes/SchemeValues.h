#pragma once
// Reading one object's value out of a loaded container for the schemes, without raising: an
// object the container does not hold counts as missing.

#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QList>

class MDatum;
class VELT_ConstDataContainer;

class SchemeValues
{
public:
    // True when the container holds a dataset and the object has no value there.
    static bool IsMissing(const VELT_ConstDataContainer& data, int index);
    // The object's value as a finite double; false when missing, not numeric or not finite.
    static bool Number(const VELT_ConstDataContainer& data, int index, double* value);
    // The object's value as a datum of the container's kind; false when missing, when the
    // container holds no dataset or colours, or when a decimal is not finite.
    static bool Datum(const VELT_ConstDataContainer& data, int index, MDatum* value);

    // x truncated toward zero into the int range; 0 for NaN.
    static int Truncate(double x);

    // The class a value falls in: the first class when it lies below the first class's minimum,
    // else the first class that contains it, else the last class; -1 for NaN or no classes.
    static int ClassIndex(const QList<AttributeClass>& classes, double value);
    // The first category whose values hold the datum; -1 when none does.
    static int CategoryIndex(const QList<AttributeCategory>& categories, const MDatum& value);
};
