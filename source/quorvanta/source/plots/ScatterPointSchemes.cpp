/*
 * Builds the colour, size and symbol schemes that a scatterplot's points take their look from.
 * Colors and Sizes try to spread a dataset's values over a ramp or over size classes, and fall
 * back to the single schemes when the dataset cannot supply the numbers.
 */
#include "plots/ScatterPointSchemes.h"

#include "schemes/AttributeClass.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"

#include "DataSetStats.h"
#include "MDataSource.h"
#include "MDataset.h"

#include <cmath>

MLayerColorScheme ScatterPointSchemes::SingleColor(const QColor& color)
{
    return MLayerColorScheme(new MSingleColorScheme(color, Qt::SolidPattern, Qt::SolidLine), DataId());
}

MLayerSizeScheme ScatterPointSchemes::SingleSize(int size)
{
    auto* scheme = new MSingleSizeScheme(size);
    scheme->SetLabel(QStringLiteral("Single size"));
    return MLayerSizeScheme(scheme, DataId(), false);
}

MLayerSymbolScheme ScatterPointSchemes::SingleSymbol(int symbol)
{
    return MLayerSymbolScheme(DataId(), new MSingleSymbolScheme(symbol), false);
}

MLayerColorScheme ScatterPointSchemes::Colors(MDataSource* source, const DataId& dataset)
{
    if (!dataset.isValid())
        return SingleColor(QColor(128, 128, 128, 255));
    const MDataset* values = source ? source->GetDataset(int(dataset)) : nullptr;
    DataSetStats stats;
    // The order of the tests matters: the statistics are read only after the dataset is found and
    // the call has succeeded. A valid id whose dataset is not found also ends here, in black,
    // while Sizes answers the same case with its usual size 5.
    if (!values || !values->GetGlobalDataSetStats(0, stats) || stats.minimum.IsMissing() || stats.maximum.IsMissing())
        return SingleColor(QColor(0, 0, 0, 255));
    auto* ramp = new MContinuousColorScheme(QStringLiteral("Green-Brown-Red"), QColor(0, 64, 0, 255),
                                            QColor(194, 194, 135, 255), QColor(85, 0, 0, 255), stats.minimum.toDouble(),
                                            stats.mean, stats.maximum.toDouble(), Qt::SolidPattern, Qt::SolidLine);
    ramp->SetClassType(3);
    return MLayerColorScheme(ramp, dataset);
}

MLayerSizeScheme ScatterPointSchemes::Sizes(MDataSource* source, const DataId& dataset)
{
    const MDataset* values = dataset.isValid() && source ? source->GetDataset(int(dataset)) : nullptr;
    if (!values)
        return SingleSize(5);
    // Six classes need seven breaks, hence the one added.
    return SizesFromBreaks(values->GetIntervalBreaks(0, kSizeClasses + 1, MDataset::Quantiles, false), dataset);
}

// Breaks 0, 10, 20, 40 just reach the minimum of four and give three classes: 0 to 10 at size 3,
// 10 to 20 at size 5, 20 to 40 at size 7. For the last, i is 2 and i + 2 equals 4, so it alone
// includes its maximum. Seven breaks end at size 13.
MLayerSizeScheme ScatterPointSchemes::SizesFromBreaks(const QList<double>& breaks, const DataId& dataset)
{
    if (breaks.size() < kFewestSizeBreaks)
        return SingleSize(5);
    QList<AttributeClass> classes;
    for (int i = 0; i + 1 < breaks.size(); ++i) {
        AttributeClass size;
        size.size = 3 + 2 * i;
        size.label = QString::asprintf("%f to %f", breaks[i], breaks[i + 1]);
        size.minimum = breaks[i];
        size.maximum = breaks[i + 1];
        // The objects that hold the largest value belong to the top class.
        size.inclusive = i + 2 == breaks.size();
        classes.append(size);
    }
    return MLayerSizeScheme(new MClassifiedSizeScheme(classes), dataset, false);
}
