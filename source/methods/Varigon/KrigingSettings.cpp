/*
 * Turns a run's arguments and its two geographies into the run-wide part of the settings record.
 * The supports of source and destination are worked out first, because the support case is built
 * from them. Fields that are not derived here, such as the model, data and points, keep what the
 * record held.
 */
#include "KrigingSettings.h"

int SupportOf(int discretizationScheme, const GeoProps& geography)
{
    if (discretizationScheme == 0 || discretizationScheme == 1)
        return 0;
    // A raster under scheme 2 falls through to block support; only scheme 3 uses its cells.
    if (geography.geoType == GeoProps::Raster && discretizationScheme == 3)
        return 1;
    return 2;
}

namespace {
void CellSize(const GeoProps& geography, double& width, double& height)
{
    width = height = 0.0;
    if (geography.geoType != GeoProps::Raster)
        return;
    // Counts read as unsigned, as the raster stores them; an empty raster keeps no cell size.
    const auto columns = quint32(geography.columns);
    const auto rows = quint32(geography.rows);
    // Each side is tested alone, which avoids dividing by zero: width 100 over 50 columns gives 2,
    // while zero rows leave the height 0.
    if (columns > 0)
        width = geography.bounds.width() / columns;
    if (rows > 0)
        height = geography.bounds.height() / rows;
}
} // namespace

bool FillKrigingSettings(const KrigingArguments& a, const GeoProps& source, const GeoProps& destination,
                         KrigingSettings& k, QString& error)
{
    // Tested before anything is written, so a refused call leaves k unchanged.
    if (a.estimationType != 0 && a.estimationType != 1) {
        error = QStringLiteral("Invalid estimation type");
        return false;
    }
    // Cleared so that refilling a record does not repeat terms; trendX with trendXY gives {0, 3},
    // whatever the kriging kind.
    k.trendCoefficients.clear();
    const bool terms[5] = { a.trendX, a.trendY, a.trendXX, a.trendXY, a.trendYY };
    for (int term = 0; term < 5; ++term)
        if (terms[term])
            k.trendCoefficients.append(term);
    // Estimation type 1 overrides the basic kriging type, which is still copied below.
    if (a.estimationType == 1) {
        k.krigingType = a.useExternalDrifts != 0 ? ExternalDriftKriging : LocalMeanKriging;
    } else if (a.basicKrigingType == 0) {
        k.krigingType = SimpleKriging;
        k.globalMean = a.globalMean;
    } else if (a.basicKrigingType == 1) {
        k.krigingType = OrdinaryKriging;
    } else {
        k.krigingType = TrendKriging;
    }
    k.srcSupport = SupportOf(a.srcDiscScheme, source);
    k.destSupport = SupportOf(a.destDiscScheme, destination);
    // Cells and blocks count alike here: source support 1 with destination support 0 gives case 2.
    k.supportCase = k.srcSupport != 0 ? (k.destSupport != 0 ? 3 : 2) : (k.destSupport != 0 ? 1 : 0);
    k.srcGeoProps = source;
    k.destGeoProps = destination;
    CellSize(source, k.srcCellWidth, k.srcCellHeight);
    CellSize(destination, k.destCellWidth, k.destCellHeight);
    k.estimationType = a.estimationType;
    k.populationAdjustment = a.populationAdjustment;
    k.basicKrigingType = a.basicKrigingType;
    k.useExternalDrifts = a.useExternalDrifts;
    k.populationDenominator = double(a.populationDenominator);
    k.useSKVariance = a.backTransform;
    k.spatialComponents = a.factorial;
    k.trendComponents = a.outputTrendCoefficients;
    // True when exactly one of the two outputs is requested; both together turn it off.
    k.estimateMean = a.outputTrendCoefficients != a.factorial;
    k.crossValidation = source.id == destination.id && a.populationAdjustment == 0 && !a.factorial;
    k.transformName = a.backTransformFunction;
    k.writeMatrixReport = a.writeMatrixFile;
    return true;
}
