#pragma once
// One projection parameter of a coordinate-system description: its name and its value.

#include "kestrelon_export.h"

#include <QString>

class KESTRELON_EXPORT KRProjParameter
{
public:
    KRProjParameter() = default;
    KRProjParameter(const QString& name, double value) : mName(name), mValue(value) {}

    const QString& name() const { return mName; }
    double value() const { return mValue; }

    bool operator==(const KRProjParameter& other) const { return mName == other.mName && mValue == other.mValue; }

    QString mName;
    double mValue = 0.0;
};
