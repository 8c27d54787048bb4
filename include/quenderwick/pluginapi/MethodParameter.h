#pragma once
// One parameter value of a method call, in the order of the method's parameter descriptors. The
// kind says which value field the method reads.

#include "quenderwick_export.h"

#include <QString>
#include <QtGlobal>

struct QUENDERWICK_EXPORT MethodParameter
{
    enum Kinds : int { Decimal = 0, Integer = 1, Text = 2 };

    int kind = Decimal;
    double decimal = 0.0;
    // Numbers, ids, packed ids and times.
    qint64 integer = 0;
    QString text;
    // A time step, field by field.
    qint32 timeStep[8] = {};
    // Cleared by a caller that hands preset values to a method panel for every value to apply.
    int unset = 1;
};
