#pragma once
// The rules that the size and symbol schemes share: the whole number (a size or a point-symbol
// number) that an object's value gives through classes or categories, and their legend pairs.

#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"
#include "schemes/SchemeValues.h"
#include "velt_error.h"

#include <QList>
#include <QPair>
#include <QString>

class NumberSchemeRules
{
public:
    template <typename Entry>
    static QList<QPair<QString, int>> Legend(const QList<Entry>& entries, int Entry::*number)
    {
        QList<QPair<QString, int>> pairs;
        for (const Entry& entry : entries)
            pairs.append(qMakePair(entry.label, entry.*number));
        return pairs;
    }

    static bool ClassNumber(const QList<AttributeClass>& classes, int AttributeClass::*number,
                            const VELT_ConstDataContainer& data, int index, int* out)
    {
        double value = 0.0;
        if (!SchemeValues::Number(data, index, &value))
            return false;
        const int i = SchemeValues::ClassIndex(classes, value);
        if (i < 0)
            return false;
        *out = classes[i].*number;
        return true;
    }

    static bool CategoryNumber(const QList<AttributeCategory>& categories, int AttributeCategory::*number,
                               const VELT_ConstDataContainer& data, int index, int* out)
    {
        MDatum value;
        if (!SchemeValues::Datum(data, index, &value))
            return false;
        const int i = SchemeValues::CategoryIndex(categories, value);
        if (i < 0)
            return false;
        *out = categories[i].*number;
        return true;
    }

    // The largest number of the entries, from 0 up.
    template <typename Entry>
    static int Maximum(const QList<Entry>& entries, int Entry::*number)
    {
        int maximum = 0;
        for (const Entry& entry : entries)
            maximum = qMax(maximum, entry.*number);
        return maximum;
    }

    static AttributeClass Interval(const QList<AttributeClass>& classes, int i)
    {
        VELT_ASSERT(i >= 0 && i < classes.size());
        return classes[i];
    }

    // The first category that holds the value; a missing value or one of no category is an
    // internal error.
    static AttributeCategory CategoryHolding(const QList<AttributeCategory>& categories, const MDatum& value)
    {
        VELT_ASSERT(!value.IsMissing());
        const int i = SchemeValues::CategoryIndex(categories, value);
        if (i < 0)
            VELT_FAIL("No category for data value");
        return categories[i];
    }
};
