/*
 * Reads a dataset's values at one time, with an estimator's second values where given, and passes
 * them to the empirical variogram calculation. Calculate has Prepare build the pair input and then
 * runs it; DataVariance reads through the same path. The presence marks decide which objects take
 * part, and the reading steps report trouble as a text that is empty on success.
 */
#include "DatasetVariogram.h"

#include "GeoProps.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "pluginapi/DatasetAccessAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "VariogramRasterWindow.h"

namespace {

class SharedProgress : public VariogramProgress
{
public:
    bool Continue(int percent) override
    {
        // Without a bar the calculation cannot be cancelled. Parallel passes call this from the
        // calling thread only, so workers do not touch the bar.
        return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(percent, nullptr);
    }
};

// The pair input of the request, or the reason why there is none.
QString ReadInput(const VariogramRequest& request, const GeoProps& geography, VariogramPairInput& input)
{
    const bool raster = geography.geoType == GeoProps::Raster;
    const int count = raster ? geography.columns * geography.rows : int(geography.objectCount);
    if (!request.excludedDataPairs.contains(TimeStamp(request.time)))
        return QStringLiteral("excludedDataPairs.contains(dataTime)");
    // Checked before reading, because the second values would otherwise stay empty while the
    // estimator needs one per object.
    if (EstimatorNeedsSecondDataset(request.estimator) && !request.estimatorDataset.isValid())
        return QStringLiteral("The estimator needs a mean, weight or population dataset.");
    input.estimator = request.estimator;
    input.bins = request.bins;
    input.angles = request.angles;
    input.excluded = request.excludedDataPairs.value(TimeStamp(request.time));
    input.skip = request.skip;
    input.threads = request.threads;
    const QString unread =
        DatasetVariogram::ReadWithEstimatorValues(request.dataset, request.estimatorDataset, request.time,
                                                  request.realization, input.values, input.secondValues, input.present);
    if (!unread.isEmpty())
        return unread;
    if (request.estimatorDataset.isValid()) {
        const double mean = VariogramRasterWindow::WeightedMean(input.values, input.secondValues, input.present);
        // The Poisson term of each pair has this subtracted. A denominator of 1000 and a mean of
        // 0.002 give a bias of 2.
        if (request.estimator == Poisson)
            input.bias = request.populationDenominator * mean;
    }
    // Values, places and raster cells are all matched by index, so there must be exactly one value
    // per object or pixel.
    if (input.values.size() != count)
        return QStringLiteral("The dataset's values do not match the geography's objects.");
    if (raster) {
        input.columns = geography.columns;
        input.rows = geography.rows;
    }
    // A raster with custom centroids is paired by places like points, but its columns, set above,
    // still decide the order of each pair.
    if (!raster || request.useCustomCentroids) {
        input.positions = request.centroids.value(TimeStamp(request.time));
    } else {
        input.pixelOffsets = true;
        input.searchExtents = request.searchExtents;
        input.offsetAngles = request.pixelOffsetAngles;
        input.offsetDistances = request.pixelOffsetDistances;
    }
    return QString();
}

} // namespace

// False when the container is invalid or holds colours or other data that is not numeric; the
// outputs are then left alone.
bool DatasetVariogram::ReadValues(const DataId& dataset, qint64 time, int realization, QVector<double>& values,
                                  QVector<bool>& present)
{
    const VELT_ConstDataContainer data(int(dataset), time, realization, false);
    if (!data.isValid() || !data.isNumericData() || data.isColorData())
        return false;
    const int count = data.count();
    values = QVector<double>(count);
    present = QVector<bool>(count);
    for (int i = 0; i < count; ++i) {
        // A missing entry keeps the value 0.0, which is only told from a real zero by its presence
        // mark.
        if (data.isMissing(i))
            continue;
        present[i] = true;
        if (data.isDecimalData())
            values[i] = data.value(i);
        else if (data.isSignedIntegerData())
            values[i] = double(data.intvalue(i));
        else
            values[i] = double(data.uintvalue(i));
    }
    return true;
}

// Without an estimator dataset the second values are left as they came. With one, an object stays
// present only if both datasets have it: marks 1, 1, 0 and 1, 0, 1 leave 1, 0, 0.
QString DatasetVariogram::ReadWithEstimatorValues(const DataId& dataset, const DataId& estimatorDataset, qint64 time,
                                                  int realization, QVector<double>& values,
                                                  QVector<double>& secondValues, QVector<bool>& present)
{
    if (!ReadValues(dataset, time, realization, values, present))
        return QStringLiteral("The dataset has no numeric values at this time.");
    if (!estimatorDataset.isValid())
        return QString();
    QVector<bool> secondPresent;
    if (!ReadValues(estimatorDataset, time, realization, secondValues, secondPresent)
        || secondPresent.size() != present.size())
        return QStringLiteral("The estimator dataset has no numeric values at this time.");
    for (int i = 0; i < present.size(); ++i)
        present[i] = present.at(i) && secondPresent.at(i);
    return QString();
}

// False for an invalid dataset, with the outputs untouched, or after a cancel, when they hold only
// the pairs summed so far. Unreadable input still returns true with empty bins, so a caller that
// must tell it from real data has to pass problem.
bool DatasetVariogram::Calculate(const VariogramRequest& request, VariogramProgress* progress, QVector<int>& binCounts,
                                 QVector<QPair<double, double>>& values, VELT_MissingData& missingData,
                                 QString* problem)
{
    if (!request.dataset.isValid())
        return false;
    VariogramPairInput input;
    const QString trouble = Prepare(request, input, missingData);
    if (!trouble.isEmpty()) {
        // Nothing is computed: every bin is empty.
        VariogramPairInput empty;
        empty.bins = request.bins;
        empty.angles = request.angles;
        // Still gives one entry per direction and lag, so the results keep their expected size. A
        // bin from 5 to 15 gets count 0 and the value pair 10, 0.
        EmpiricalVariogramCalculation::Run(empty, nullptr, binCounts, values, missingData);
        if (problem)
            *problem = trouble;
        return true;
    }
    SharedProgress shared;
    return EmpiricalVariogramCalculation::Run(input, progress ? progress : &shared, binCounts, values, missingData,
                                              problem);
}

QString DatasetVariogram::Prepare(const VariogramRequest& request, VariogramPairInput& input,
                                  VELT_MissingData& missingData)
{
    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(int(request.dataset)));
    // The record is made anew before the input is read, so it belongs to the right geography even
    // when reading fails.
    missingData = VELT_MissingData(geography);
    return ReadInput(request, geography, input);
}

// Returns 0.0 when the values cannot be read, the same result as for values that do not vary.
double DatasetVariogram::DataVariance(const VariogramRequest& request)
{
    QVector<double> values;
    QVector<double> second;
    QVector<bool> present;
    if (!ReadWithEstimatorValues(request.dataset, request.estimatorDataset, request.time, request.realization, values,
                                 second, present)
             .isEmpty())
        return 0.0;
    return EmpiricalVariogramCalculation::DataVariance(request.estimator, values, second, present);
}
