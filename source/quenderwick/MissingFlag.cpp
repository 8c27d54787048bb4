#include "MissingFlag.h"

bool MissingFlag::IsMissing(double value) const
{
    return kind != 0 && value == valueDouble;
}

bool MissingFlag::IsMissing(float value) const
{
    return kind != 0 && value == valueFloat;
}

bool MissingFlag::IsMissing(quint64 value) const
{
    return kind != 0 && value == valueUInt64;
}

bool MissingFlag::IsMissing(qint64 value) const
{
    return kind != 0 && value == valueInt64;
}
