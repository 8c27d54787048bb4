/*
 * Joins the dataset's hierarchy path and its bracketed id: "A/B" with id 7 gives "A/B/<7>".
 */
#include "DatasetLevelFolder.h"

QString DatasetLevelFolder(const DatasetProps& dataset)
{
    return dataset.hierarchyPath + QStringLiteral("/<") + QString::number(dataset.id) + QLatin1Char('>');
}
