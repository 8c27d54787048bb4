#include "UniqueFieldNames.h"

QString UniqueFieldNames::Take(const QString& name)
{
    QString unique = name;
    for (int n = 2; mTaken.contains(unique); ++n)
        unique = name + QLatin1Char('_') + QString::number(n);
    mTaken.insert(unique);
    return unique;
}
