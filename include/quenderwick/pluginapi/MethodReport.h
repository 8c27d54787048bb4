#pragma once
// The results of one method call: created empty by the caller, filled by the method.

#include "quenderwick_export.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

struct QUENDERWICK_EXPORT MethodReport
{
    // The packed id of every dataset the method creates, in creation order.
    QVector<int> datasetIds;
    QVector<int> otherIds;
    QString text;
    // Analysed time -> global statistic and its p value; null when the caller wants none. Not owned.
    QMap<qint64, QVector<double>>* globalResults = nullptr;
};
