#pragma once
// Small datasets for the kriging tests: one decimal slice over the times 0 to 100 (read at 50),
// NaN standing for a missing value.

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"

#include <gtest/gtest.h>

#include <cmath>

inline int DecimalDataset(int geography, const QVector<double>& values)
{
    const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
    QSet<int> missing;
    for (int i = 0; i < values.size(); ++i)
        if (std::isnan(values[i]))
            missing.insert(i);
    EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, missing, false, false));
    return id;
}
