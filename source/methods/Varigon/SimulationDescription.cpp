/*
 * Builds the text in one downward pass over the arguments, each setting appended as a labelled
 * line to a local Description, so the order of the calls is the order of the lines. Ids are turned
 * into names through the platform's property lookups. A setting that depends on another is written
 * only when that other one calls for it, and Scheme serves the source and destination sides alike.
 * Nothing is kept between calls, and the text is handed over only at the end, so an exception
 * leaves no partial description.
 */
#include "SimulationDescription.h"

#include <stdexcept>

namespace {
// Labels bring their own indent and separator, such as " = ", and are read as Latin-1; the class
// adds only the value and the line end.
class Description
{
public:
    // A label and its value on one line.
    void Set(const char* label, const QString& value) { mText += QLatin1String(label) + value + QLatin1Char('\n'); }
    // A bare string literal passed as the value would pick this overload, since a pointer converts
    // to bool before it converts to QString, and would print "Yes". Callers therefore wrap text
    // values in QStringLiteral.
    void Set(const char* label, bool value) { Set(label, value ? QStringLiteral("Yes") : QStringLiteral("No")); }
    void Set(const char* label, int value) { Set(label, QString::number(value)); }
    // Six significant digits, with an exponent when the number needs more: 1234567.0 reads
    // 1.23457e+06.
    void Set(const char* label, double value) { Set(label, QString::number(value, 'g', 6)); }
    // A line that ends itself.
    void Line(const char* text) { mText += QLatin1String(text) + QLatin1Char('\n'); }
    QString Text() const { return mText; }

private:
    QString mText;
};

QString Geography(int id) { return VELT_GetGeographyProperties(id).name; }
QString Dataset(int id) { return VELT_GetDatasetProperties(id).name; }
QString Pair(int geography, int dataset) { return Geography(geography) + QLatin1Char(':') + Dataset(dataset); }

// The labels in which the two sides differ. Callers fill it by position, so the order of the
// fields matters, and it keeps only pointers, which string literals outlive.
struct Side
{
    const char* discretization;
    const char* geographyLabel;
    const char* weightLabel;
};

// Schemes 1 and 2 are tested by value and any other number is described as random points.
void Scheme(Description& out, const Side& side, int scheme, int geography, int limit, int weights, int randomPoints)
{
    if (scheme == 1) {
        out.Set(side.discretization, QStringLiteral("Centroids"));
    } else if (scheme == 2) {
        out.Set(side.discretization, QStringLiteral("Geography"));
        out.Set(side.geographyLabel, Geography(geography));
        // A limit of 0 stands for no limit, so it is written as a word rather than as a number.
        out.Set(" Discretization point limit = ", limit == 0 ? QStringLiteral("None") : QString::number(limit));
        // A negative id means no weights. The weight dataset is named under the discretization
        // geography, not under the geography being discretized.
        if (weights >= 0)
            out.Set(side.weightLabel, Pair(geography, weights));
    } else {
        out.Set(side.discretization, QStringLiteral("Random points"));
        out.Set(" Random point count = ", randomPoints);
    }
}
} // namespace

QString SimulationDescription(const SimulationArguments& a, const VariogramModelProps& model)
{
    const int sourceGeography = a.Conditional() ? int(DataId(a.srcDatasetId).GeoId()) : -1;
    // Looked up even when the id is -1, but its fields are read only where the run is conditional.
    const GeoProps source = VELT_GetGeographyProperties(sourceGeography);
    const GeoProps destination = VELT_GetGeographyProperties(a.destGeographyId);
    Description out;
    // The time is taken at the call, so two calls with equal arguments can give different texts.
    out.Set("Created by SGS method on ", VELT_GetDateTime());
    out.Line("Input parameters:");
    out.Set(" Use conditioned simulation = ", a.Conditional());
    if (a.Conditional()) {
        out.Set(" Source dataset = ", Pair(sourceGeography, a.srcDatasetId));
        out.Set(" Calculate custom centroids for source geography = ", a.srcCustomCentroids);
        if (a.srcCustomCentroids)
            out.Set(" Point dataset for custom-weighted centroids = ",
                    Pair(sourceGeography, a.srcCentroidPointDataset));
        // Points have no extent to divide, so a point geography gets no discretization lines; the
        // destination follows the same rule below.
        if (source.geoType != GeoProps::Points)
            Scheme(out,
                   { " Source discretization scheme: ", " Source discretization geography = ",
                     " Source discretization weight dataset = " },
                   a.srcDiscScheme, a.srcDiscGeography, a.srcDiscPointLimit, a.srcDiscWeightDataset,
                   a.srcRandomPointCount);
    }
    out.Set(" Destination geography = ", destination.name);
    if (destination.geoType == GeoProps::Raster && a.maskDatasetId >= 0)
        out.Set(" Raster mask dataset = ", Pair(destination.id, a.maskDatasetId));
    out.Set(" Calculate custom centroids for destination geography = ", a.destCustomCentroids);
    if (a.destCustomCentroids)
        out.Set(" Point dataset for custom-weighted centroids = ", Pair(destination.id, a.destCentroidPointDataset));
    if (destination.geoType != GeoProps::Points)
        Scheme(out,
               { " Destination discretization scheme: ", " Destination discretization geography = ",
                 " Destination discretization weight dataset = " },
               a.destDiscScheme, a.destDiscGeography, a.destDiscPointLimit, a.destDiscWeightDataset,
               a.destRandomPointCount);
    out.Set(" Random number seed = ", a.seed);
    out.Set(" Generate new random path for each realization = ", a.newPathPerRealization);
    out.Set(" Number of realizations to generate = ", a.realizations);
    if (a.estimationType == 1) {
        out.Line(" Kriging estimation type = Using secondary information");
        if (a.secondaryKind != 0) {
            out.Line(" Kriging type: External drifts");
            out.Line(" Drift datasets:");
            // Each of the three slots is tested by itself, so an empty first slot does not hide a
            // filled second one. The source id alone decides whether the pair is written.
            for (int d = 0; d < 3; ++d)
                if (a.srcDrift[d] >= 0)
                    out.Set("  ", Dataset(a.srcDrift[d]) + QStringLiteral(" and ") + Dataset(a.destDrift[d]));
        } else {
            out.Line(" Kriging type: Simple, with local mean");
            out.Set(" Local mean dataset = ", Pair(destination.id, a.localMeanDatasetId));
            if (a.varianceDatasetId >= 0)
                out.Set(" Variance dataset = ", Pair(destination.id, a.varianceDatasetId));
        }
    } else if (a.estimationType == 0) {
        out.Line(" Kriging estimation type = No secondary information");
        if (a.basicKrigingType == 0) {
            out.Line(" Kriging type: Simple");
        } else if (a.basicKrigingType == 1) {
            out.Line(" Kriging type: Ordinary");
        } else {
            out.Line(" Kriging type: Trend");
            // Indexed by trend code, in the order ScaledTerm in SimulationNode.cpp reads the
            // codes: 0 is X and 3 is X times Y. Codes outside 0 to 4 add nothing.
            static const char* const names[5] = { "X, ", "Y, ", "X-X, ", "X-Y, ", "Y-Y, " };
            QString components;
            for (int code : a.trendComponents)
                if (code >= 0 && code < 5)
                    components += QLatin1String(names[code]);
            // Drops the separator after the last name: codes 0 and 3 give "X, X-Y, ", which
            // becomes "X, X-Y". With no components the string is empty and stays so.
            components.chop(2);
            out.Set(" Trend components = ", components);
        }
    } else {
        throw std::logic_error("Invalid estimation type");
    }
    out.Set(" Variogram model = ", model.name);
    out.Set(" Search type = ", a.searchType == 0   ? QStringLiteral("Non-stratified")
                               : a.searchType == 1 ? QStringLiteral("Quadrant")
                                                   : QStringLiteral("Octant"));
    out.Set(" Minimum observations = ", a.minObservations);
    // The label follows the search type because the same number counts for the whole search or for
    // each sector.
    out.Set(a.searchType == 0   ? " Maximum observations = "
            : a.searchType == 1 ? " Maximum observations per quadrant = "
                                : " Maximum observations per octant= ",
            a.maxObservations);
    out.Set(" Distance metric = ",
            a.distanceMetric == 0 ? QStringLiteral("Euclidean") : QStringLiteral("Variogram model"));
    // Under the variogram metric a single radius is told, held in majorRadius; the minor radius
    // and azimuth are written only for the Euclidean metric.
    if (a.distanceMetric != 0) {
        out.Set(" Radius = ", a.majorRadius);
    } else {
        out.Set(" Major radius = ", a.majorRadius);
        out.Set(" Minor radius = ", a.minorRadius);
        out.Set(" Azimuth = ", a.azimuth);
    }
    out.Set(" Perform back transform = ", a.backTransform);
    if (a.backTransform) {
        out.Set(" Reference dataset for back transform = ", Dataset(a.btReferenceDatasetId));
        // Here the test is for exactly -1, where the other optional datasets are left out for any
        // negative id.
        if (a.btWeightDatasetId != -1)
            out.Set(" Weight dataset for back transform = ", Dataset(a.btWeightDatasetId));
        out.Set(" Minimum simulated value = ", a.minSimulatedValue);
        out.Set(" Maximum simulated value = ", a.maxSimulatedValue);
        out.Set(" Use lower-tail extrapolation model (power model) = ", a.useLowerTail);
        if (a.useLowerTail)
            out.Set(" Power model exponent = ", a.lowerTailExponent);
        out.Set(" Use upper-tail extrapolation model = ", a.useUpperTail);
        if (a.useUpperTail) {
            out.Set(" Upper-tail extrapolation model type = ",
                    a.upperTailType == 0 ? QStringLiteral("Power model") : QStringLiteral("Hyperbolic model"));
            out.Set(" Power model exponent = ", a.upperTailExponent);
        }
    }
    // An unconditional run has no source geography: its times are told in the destination's format.
    const TimeFormat format = a.Conditional() ? source.timeFormat : destination.timeFormat;
    QString start, end;
    VELT_GetTimeString(format, a.startTime, start);
    VELT_GetTimeString(format, a.endTime, end);
    out.Set(" Start time = ", start);
    out.Set(" End time = ", end);
    out.Set(" Generate kriging matrix file = ", a.writeMatrixFile);
    if (a.writeMatrixFile)
        out.Set(" Matrix file location = ", a.matrixFilePath);
    out.Set(" Output folder name = ", a.outputFolder);
    return out.Text();
}
