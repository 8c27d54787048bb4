// A method plug-in that includes nothing of the data library but the umbrella header. Its one entry
// point calls a few functions of every group on a small raster and lists each answer that is wrong;
// the plug-in interface test loads it from Methods/ and runs it.
#include "PluginAPI.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
Interval Span(qint64 start, qint64 end)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = true;
    return interval;
}

class Findings
{
public:
    void Check(bool ok, const char* call)
    {
        if (!ok)
            mWrong << QString::fromLatin1(call);
    }
    QString Text() const { return mWrong.join(QLatin1Char('\n')); }

private:
    QStringList mWrong;
};

// A 2 x 3 raster over [0, 3] x [0, 2] with a double dataset 1..6 observed over [0, 10).
int MakeRaster(Findings& findings, int& datasetId)
{
    const QString name = VELT_GetUniqueGeographyName(QStringLiteral("probe"));
    findings.Check(!name.isEmpty(), "VELT_GetUniqueGeographyName");
    const int geography = VELT_CreateNewRasterGeography(name, 2, 3, QRectF(0, 0, 3, 2), Span(0, 100), DateOnly,
                                                        QStringLiteral("probe"), QString());
    findings.Check(geography >= 0, "VELT_CreateNewRasterGeography");
    datasetId =
        VELT_NewRasterDataset(geography, QStringLiteral("values"), DataTypeCode::RasterDecimal, 64, 1, QString());
    findings.Check(datasetId >= 0, "VELT_NewRasterDataset");
    findings.Check(
        VELT_AddRasterValues(datasetId, 0, Span(0, 10), QVector<double> { 1, 2, 3, 4, 5, 6 }, -1.0, true, true),
        "VELT_AddRasterValues");
    findings.Check(VELT_NewDatasetCreated(datasetId), "VELT_NewDatasetCreated");
    return geography;
}
} // namespace

// External linkage but no entry point: the plug-in build keeps it out of the exported symbols.
int ProbeInternalHelper() { return 1; }

extern "C" Q_DECL_EXPORT bool ProbePluginAPI(QString* wrong)
{
    Findings findings;
    findings.Check(ProbeInternalHelper() == 1, "ProbeInternalHelper");

    // Geographies and rasters.
    int dataset = -1;
    const int geography = MakeRaster(findings, dataset);
    findings.Check(VELT_GetGeographyIds().contains(geography), "VELT_GetGeographyIds");
    findings.Check(VELT_GetGeographyProperties(geography).geoType == GeoProps::Raster, "VELT_GetGeographyProperties");
    double pixel = 0;
    findings.Check(VELT_GetRasterValue(dataset, 0, 2, 1, 5, pixel) && pixel == 6, "VELT_GetRasterValue");
    QVector<double> image;
    MissingFlag marker;
    findings.Check(VELT_GetRasterDataAsDecimal(dataset, 0, 5, image, marker)
                       && image == QVector<double>({ 1, 2, 3, 4, 5, 6 }),
                   "VELT_GetRasterDataAsDecimal");

    // Datasets: access, creation, values, missing values.
    findings.Check(VELT_GetGeographyId(dataset) == geography, "VELT_GetGeographyId");
    findings.Check(VELT_GetDatasetByName(geography, QStringLiteral("values")) == dataset, "VELT_GetDatasetByName");
    findings.Check(VELT_SetShortDescription(dataset, QStringLiteral("probe values")), "VELT_SetShortDescription");
    double mean = 0;
    findings.Check(VELT_GetMean(dataset, 0, 5, mean) && mean == 3.5, "VELT_GetMean");
    // The values of objects belong to vector datasets: a raster dataset is refused.
    QVector<double> values;
    QSet<int> missing;
    findings.Check(!VELT_GetNumericValues(dataset, 0, 5, values, missing), "VELT_GetNumericValues");
    bool atLimit = true;
    findings.Check(VELT_GetUniqueDataCount(dataset, atLimit) == 6, "VELT_GetUniqueDataCount");

    // Weights: the rook neighbours of the corner pixel.
    const int weights = VELT_CreateAdjacentPixelWeightSet(geography, QStringLiteral("rook"), QString(), RookPixels,
                                                          ConstantWeights, false, 1, 1);
    findings.Check(weights >= 0, "VELT_CreateAdjacentPixelWeightSet");
    QVector<neighborDatum> row;
    findings.Check(VELT_GetSpatialWeights(weights, 0, 5, row, VELT_MissingData()) && row.size() == 2,
                   "VELT_GetSpatialWeights");

    // Point trees.
    const int tree =
        VELT_CreatePointTreeFromPoints({ { QPointF(0, 0), 7 }, { QPointF(5, 5), 8 } }, PT_RotationMatrix());
    QVector<ptTreeQueryResult> near;
    findings.Check(VELT_GetPointTreeNearestNeighbors(tree, QPointF(1, 1), 1, QSet<int>(), near) && near.size() == 1
                       && near[0].id == 7,
                   "VELT_GetPointTreeNearestNeighbors");
    findings.Check(VELT_DeletePointTree(tree), "VELT_DeletePointTree");

    // Matrices.
    velt_matrix a(2, 2, 0.0), inverse;
    a(0, 0) = 2;
    a(1, 1) = 4;
    findings.Check(VELT_InvertMatrix(a, inverse) && inverse(0, 0) == 0.5 && inverse(1, 1) == 0.25, "VELT_InvertMatrix");

    // Intervals and times.
    const QVector<Interval> joined = VELT_IntervalUnion({ Span(0, 5) }, { Span(3, 9) });
    findings.Check(joined.size() == 1 && joined[0].endTime == 9, "VELT_IntervalUnion");
    QString text;
    findings.Check(VELT_GetTimeString(PlainNumber, 42, text) && text == QLatin1String("42"), "VELT_GetTimeString");
    findings.Check(VELT_ConstructTime(TimeOfDay, 1, 0, 0, 0, 0, 0) == 3600, "VELT_ConstructTime");

    // Variogram models: a new dataset has none.
    findings.Check(VELT_GetVariogramModelIds(dataset).isEmpty(), "VELT_GetVariogramModelIds");

    // Statistics and random draws.
    double p = 0;
    findings.Check(VELT_GetNormalP(0, p) && std::fabs(p - 0.5) < 1e-12, "VELT_GetNormalP");
    VELT_SetRandomSeed(11);
    QVector<int> shuffled = VELT_ShuffleIds(5);
    std::sort(shuffled.begin(), shuffled.end());
    findings.Check(shuffled == QVector<int>({ 0, 1, 2, 3, 4 }), "VELT_ShuffleIds");

    // Containers.
    const VELT_DataContainer container(VELT_DataContainer::VectorDouble, QVector<double> { 1, 2 });
    findings.Check(container.count() == 2, "VELT_DataContainer");

    VELT_AddToLog(QStringLiteral("plug-in interface probe done"));

    *wrong = findings.Text();
    return wrong->isEmpty();
}
