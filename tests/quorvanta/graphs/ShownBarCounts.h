#pragma once
// The objects counted in each bar a histogram shows at its present time, bin by bin.

#include "plots/HistogramBars.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"

#include <QVector>

inline QVector<int> ShownBarCounts(const MHistogramWidget* graph)
{
    QVector<int> counts;
    const HistogramBars* shown = graph->GetHistogramLayer()->ShownBars();
    for (int b = 0; shown && b < shown->BinCount(); ++b)
        counts << shown->Count(b);
    return counts;
}
