#include "importers/UniqueFieldNames.h"

QString UniqueFieldNames::Take(const QString& name)
{
    QString unique = name;
    int& next = mNextNumber[name];
    if (next < 2)
        next = 2;
    // The numbers below next are taken already, so many equal names cost no more than one each.
    while (mTaken.contains(unique))
        unique = name + QLatin1Char('_') + QString::number(next++);
    mTaken.insert(unique);
    return unique;
}
