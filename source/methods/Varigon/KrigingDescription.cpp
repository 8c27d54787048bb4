/*
 * Builds the description by appending one line after another to a local Lines object and returning
 * its text at the end. The order is fixed: data and geographies, kriging type, population
 * adjustment, variogram and search, back transform, times and outputs. The codes and flags in the
 * arguments decide which lines appear, so many settings that the chosen options do not use are
 * left out. Dataset and geography names are looked up by id during the call, so the text holds the
 * names as they are at that time.
 */
#include "KrigingDescription.h"

#include <QStringList>

#include <stdexcept>

namespace {
// Six significant digits, with an exponent for large or very small values: 0.25 stays 0.25 and
// 1234567 becomes 1.23457e+06. The text is meant for reading; the exact parameter cannot be
// recovered from it.
QString G6(double value) { return QString::number(value, 'g', 6); }
QString YesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString DatasetName(int id) { return VELT_GetDatasetProperties(id).name; }
QString GeographyName(int id) { return VELT_GetGeographyProperties(id).name; }
// The geography's name, a colon and the dataset's name.
QString Qualified(int geographyId, int datasetId)
{
    return GeographyName(geographyId) + QLatin1Char(':') + DatasetName(datasetId);
}

// Collects the text. Add supplies the newline, so callers pass lines without one and the last line
// ends with a newline too.
class Lines
{
public:
    void Add(const QString& line) { mText += line + QLatin1Char('\n'); }
    const QString& Text() const { return mText; }

private:
    QString mText;
};

// Schemes 1 and 2 are tested for and any other value is reported as random points. Arguments that
// the scheme does not use are ignored, so the caller can pass them all without checking.
void Discretization(Lines& out, const char* side, int scheme, int geography, int limit, int weights, int randomPoints)
{
    const QString s = QLatin1String(side);
    if (scheme == 1) {
        out.Add(QStringLiteral(" %1 discretization scheme: Centroids").arg(s));
    } else if (scheme == 2) {
        out.Add(QStringLiteral(" %1 discretization scheme: Geography").arg(s));
        out.Add(QStringLiteral(" %1 discretization geography = %2").arg(s, GeographyName(geography)));
        // A limit of 0 means that there is none and is written as None; 16 is written as 16.
        out.Add(QStringLiteral(" Discretization point limit = %1")
                    .arg(limit == 0 ? QStringLiteral("None") : QString::number(limit)));
        // A negative id means that no weights were chosen. The weight dataset is named with the
        // discretization geography, not with the geography being kriged.
        if (weights >= 0)
            out.Add(QStringLiteral(" %1 discretization weight dataset = %2").arg(s, Qualified(geography, weights)));
    } else {
        out.Add(QStringLiteral(" %1 discretization scheme: Random points").arg(s));
        out.Add(QStringLiteral(" Random point count = %1").arg(randomPoints));
    }
}

QString TimeText(TimeFormat format, qint64 t)
{
    QString text;
    VELT_GetTimeString(format, t, text);
    return text;
}
} // namespace

QString UnivariateKrigingDescription(const KrigingArguments& a, const VariogramModelProps& model)
{
    // The source geography is not an argument of its own but is taken from the dataset id. It also
    // qualifies the centroid and population datasets below, which are thus taken to belong to the
    // same geography.
    const int sourceGeography = DataId(a.srcDatasetId).GeoId();
    const GeoProps source = VELT_GetGeographyProperties(sourceGeography);
    const GeoProps destination = VELT_GetGeographyProperties(a.destGeographyId);
    Lines out;
    out.Add(QStringLiteral("Created by Univariate kriging method on ") + VELT_GetDateTime());
    out.Add(QStringLiteral("Input parameters:"));
    out.Add(QStringLiteral(" Source dataset = ") + Qualified(sourceGeography, a.srcDatasetId));
    out.Add(QStringLiteral(" Calculate custom centroids for source geography = ") + YesNo(a.srcCustomCentroids));
    if (a.srcCustomCentroids)
        out.Add(QStringLiteral(" Point dataset for custom-weighted centroids = ")
                + Qualified(sourceGeography, a.srcCentroidPointDataset));
    // Points have no extent to discretize, so these lines are left out for them; the destination
    // follows the same rule below.
    if (source.geoType != GeoProps::Points)
        Discretization(out, "Source", a.srcDiscScheme, a.srcDiscGeography, a.srcDiscPointLimit, a.srcDiscWeightDataset,
                       a.srcRandomPointCount);
    out.Add(QStringLiteral(" Destination geography = ") + destination.name);
    // A mask id that is still set is not reported when the destination is not a raster.
    if (destination.geoType == GeoProps::Raster && a.maskDatasetId >= 0)
        out.Add(QStringLiteral(" Raster mask dataset = ") + Qualified(a.destGeographyId, a.maskDatasetId));
    out.Add(QStringLiteral(" Calculate custom centroids for destination geography = ") + YesNo(a.destCustomCentroids));
    if (a.destCustomCentroids)
        out.Add(QStringLiteral(" Point dataset for custom-weighted centroids = ")
                + Qualified(a.destGeographyId, a.destCentroidPointDataset));
    if (destination.geoType != GeoProps::Points)
        Discretization(out, "Destination", a.destDiscScheme, a.destDiscGeography, a.destDiscPointLimit,
                       a.destDiscWeightDataset, a.destRandomPointCount);

    if (a.estimationType == 1) {
        out.Add(QStringLiteral(" Kriging estimation type = Using secondary information"));
        if (a.useExternalDrifts != 0) {
            out.Add(QStringLiteral(" Kriging type: External drifts"));
            out.Add(QStringLiteral(" Drift datasets:"));
            // Source and destination drifts are paired by index, and a negative source id marks an
            // unused slot: ids 4, -1, 9 give two lines. Both names go into one arg call, which
            // replaces the markers in a single pass; with two chained calls, a %1 inside the first
            // name would be replaced by the second.
            for (int d = 0; d < 3; ++d)
                if (a.srcDrift[d] >= 0)
                    out.Add(QStringLiteral("  %1 and %2").arg(DatasetName(a.srcDrift[d]), DatasetName(a.destDrift[d])));
        } else {
            out.Add(QStringLiteral(" Kriging type: Simple, with local mean"));
            out.Add(QStringLiteral(" Local mean dataset = ") + Qualified(a.destGeographyId, a.localMeanDatasetId));
            if (a.localMeanVarianceDatasetId >= 0)
                out.Add(QStringLiteral(" Variance dataset = ")
                        + Qualified(a.destGeographyId, a.localMeanVarianceDatasetId));
        }
    } else if (a.estimationType == 0) {
        out.Add(QStringLiteral(" Kriging estimation type = No secondary information"));
        // Type 0 is simple, 1 is ordinary and any other value is trend. The test for trend
        // coefficients near the end reads the codes in the same way, so a new type has to be added
        // in both places.
        if (a.basicKrigingType == 0) {
            out.Add(QStringLiteral(" Kriging type: Simple"));
            out.Add(QStringLiteral(" Global mean = ") + G6(a.globalMean));
        } else if (a.basicKrigingType == 1) {
            out.Add(QStringLiteral(" Kriging type: Ordinary"));
        } else {
            out.Add(QStringLiteral(" Kriging type: Trend"));
            QStringList terms;
            // The flags and the names are parallel arrays and must keep the same order. With
            // trendX and trendYY set, the line lists "X, Y-Y".
            const bool selected[5] = { a.trendX, a.trendY, a.trendXX, a.trendXY, a.trendYY };
            const char* names[5] = { "X", "Y", "X-X", "X-Y", "Y-Y" };
            for (int t = 0; t < 5; ++t)
                if (selected[t])
                    terms.append(QLatin1String(names[t]));
            out.Add(QStringLiteral(" Trend components = ") + terms.join(QStringLiteral(", ")));
        }
        out.Add(QStringLiteral(" Estimate spatial components (factorial kriging) = ") + YesNo(a.factorial));
    } else {
        // Other unknown codes fall back to a default wording, but an unknown estimation type ends
        // the call, and the lines collected so far are lost.
        throw std::logic_error("Invalid estimation type");
    }

    // The range is checked before the code is used as an index. A code outside 0 to 2 is written
    // as None and, by the test that follows, gets no population lines either.
    const char* adjustments[3] = { "None", "Poisson", "Binomial" };
    out.Add(QStringLiteral(" Population adjustment method = ")
            + QLatin1String(a.populationAdjustment >= 0 && a.populationAdjustment <= 2
                                ? adjustments[a.populationAdjustment]
                                : "None"));
    if (a.populationAdjustment == 1 || a.populationAdjustment == 2) {
        out.Add(QStringLiteral(" Population dataset = ") + Qualified(sourceGeography, a.populationDatasetId));
        out.Add(QStringLiteral(" Population denominator = %1").arg(a.populationDenominator));
    }
    out.Add(QStringLiteral(" Variogram model = ") + model.name);
    // A weight set names the neighbours itself, so the search type, observation limits, metric and
    // radii are described only without one.
    if (a.useWeightSet) {
        out.Add(QStringLiteral(" Spatial weight set = ") + VELT_GetSpatialWeightSetProperties(a.weightSetId).name);
    } else {
        const char* types[3] = { "Non-stratified", "Quadrant", "Octant" };
        out.Add(QStringLiteral(" Search type = ")
                + QLatin1String(a.searchType >= 0 && a.searchType <= 2 ? types[a.searchType] : types[0]));
        out.Add(QStringLiteral(" Minimum observations = %1").arg(a.minObservations));
        // The wording follows the search type, since the same maxObservations counts per sector
        // when the search is stratified: type 1 gives "per quadrant". An unknown type falls back
        // to the first entry here and in types, which keeps the two lines consistent.
        const char* maxima[3] = { " Maximum observations = ", " Maximum observations per quadrant = ",
                                  " Maximum observations per octant= " };
        out.Add(QLatin1String(a.searchType >= 0 && a.searchType <= 2 ? maxima[a.searchType] : maxima[0])
                + QString::number(a.maxObservations));
        out.Add(QStringLiteral(" Distance metric = ")
                + (a.distanceMetric != 0 ? QStringLiteral("Variogram model") : QStringLiteral("Euclidean")));
        // Under the variogram model's metric a single radius is reported, taken from majorRadius;
        // the minor radius and azimuth describe an ellipse and belong to the Euclidean metric.
        if (a.distanceMetric != 0) {
            out.Add(QStringLiteral(" Radius = ") + G6(a.majorRadius));
        } else {
            out.Add(QStringLiteral(" Major radius = ") + G6(a.majorRadius));
            out.Add(QStringLiteral(" Minor radius = ") + G6(a.minorRadius));
            out.Add(QStringLiteral(" Azimuth = ") + G6(a.azimuth));
        }
    }
    out.Add(QStringLiteral(" Perform back transform = ") + YesNo(a.backTransform));
    if (a.backTransform) {
        out.Add(QStringLiteral(" Back-transform function = ") + a.backTransformFunction);
        // The function is compared by its exact, case-sensitive name. If the name changes where it
        // is set, the reference dataset, limits and tail lines disappear without an error.
        if (a.backTransformFunction == QLatin1String("Normal score")) {
            out.Add(QStringLiteral(" Reference dataset for back transform = ") + DatasetName(a.btReferenceDatasetId));
            if (a.btWeightDatasetId != -1)
                out.Add(QStringLiteral(" Weight dataset for back transform = ") + DatasetName(a.btWeightDatasetId));
            out.Add(QStringLiteral(" Minimum simulated value = ") + G6(a.minSimulatedValue));
            out.Add(QStringLiteral(" Maximum simulated value = ") + G6(a.maxSimulatedValue));
            out.Add(QStringLiteral(" Use lower-tail extrapolation model (power model) = ") + YesNo(a.useLowerTail));
            if (a.useLowerTail)
                out.Add(QStringLiteral(" Power model exponent = ") + G6(a.lowerTailExponent));
            out.Add(QStringLiteral(" Use upper-tail extrapolation model = ") + YesNo(a.useUpperTail));
            if (a.useUpperTail) {
                out.Add(QStringLiteral(" Upper-tail extrapolation model type = ")
                        + (a.upperTailType == 0 ? QStringLiteral("Power model") : QStringLiteral("Hyperbolic model")));
                out.Add(QStringLiteral(" Power model exponent = ") + G6(a.upperTailExponent));
            }
        }
    }
    // Both times are written in the time format of the source geography, also when the destination
    // has another one.
    out.Add(QStringLiteral(" Start time = ") + TimeText(source.timeFormat, a.startTime));
    out.Add(QStringLiteral(" End time = ") + TimeText(source.timeFormat, a.endTime));
    // The request alone is not enough: a trend must be part of the system, through trend kriging
    // or external drifts. Ordinary kriging with outputTrendCoefficients set is therefore reported
    // as No.
    const bool coefficients = a.outputTrendCoefficients
                              && ((a.estimationType == 0 && a.basicKrigingType != 0 && a.basicKrigingType != 1)
                                  || (a.estimationType == 1 && a.useExternalDrifts != 0));
    out.Add(QStringLiteral(" Output trend coefficients = ") + YesNo(coefficients));
    out.Add(QStringLiteral(" Generate kriging matrix file = ") + YesNo(a.writeMatrixFile));
    if (a.writeMatrixFile)
        out.Add(QStringLiteral(" Matrix file location = ") + a.matrixFilePath);
    out.Add(QStringLiteral(" Output folder name = ") + a.outputFolder);
    return out.Text();
}
