/*
 * Builds the texts that stand for datasets and design columns, and answers yes-or-no questions
 * about a model's terms or a dataset's values by asking the host.
 */
#include "ModelLabels.h"

#include "ModelDesign.h"
#include "PluginAPI.h"

#include <cmath>

QString DatasetName(int datasetId) { return VELT_GetDatasetProperties(datasetId).name; }

QString ColumnLabel(const TermLevel& level)
{
    QStringList numeric;
    for (int id : level.continuousIds)
        numeric << DatasetName(id);
    QString label = numeric.join(QLatin1Char('*'));
    for (int i = 0; i < level.categoricalIds.size(); ++i) {
        if (!label.isEmpty())
            label += QLatin1String(", ");
        // Numeric ids Depth and Temp with Soil at clay give "Depth*Temp, Soil=clay"; a missing
        // category value leaves the text after "=" empty.
        label += DatasetName(level.categoricalIds[i]) + QLatin1Char('=') + level.categoryValues.value(i);
    }
    return label;
}

bool HasPurelyCategoricalTerm(const RegressionModel& model)
{
    for (const RegressionTerm& term : model.GetTerms()) {
        bool numeric = false;
        for (int id : term.datasetIds)
            numeric = numeric || IsNumericDataset(id);
        // A term without datasets also ends here.
        if (!numeric)
            return true;
    }
    return false;
}

bool HoldsZeroAndOneOnly(int datasetId)
{
    QList<datum> distinct;
    VELT_GetUniqueDataValues(datasetId, distinct);
    const auto number = [](const datum& d) {
        // NAN equals nothing, so a text value makes the test below fail.
        return d.type == datum::Integer ? double(d.integer) : d.type == datum::Decimal ? d.decimal : NAN;
    };
    return distinct.size() == 2 && number(distinct[0]) == 0.0 && number(distinct[1]) == 1.0;
}
