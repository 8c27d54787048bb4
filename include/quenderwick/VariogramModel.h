#pragma once
// A stored variogram model: per time, the nested model fitted at the centroids and the point-support
// model from deconvolution, with every setting the modelling dialogs used to build it.

#include "quenderwick_export.h"

#include "DataId.h"
#include "TimeStamp.h"
#include "VariogramModelAtT.h"
#include "VariogramModelProps.h"

#include <QMap>
#include <QSet>
#include <QString>

class MGeoData;

class QUENDERWICK_EXPORT VariogramModel
{
public:
    enum EstimatorTypes { Traditional = 0, Standardized = 1, Residuals = 2, Weighted = 3, Poisson = 4 };

    VariogramModel();
    explicit VariogramModel(const DataId& dataset);
    VariogramModel(const QString& name, const DataId& dataset, const DataId& centroidWeightDataset, int estimator,
                   const DataId& estimatorDataset, int populationDenominator, int discretizationScheme,
                   int discretizationGeographyId, const DataId& discretizationWeightDataset,
                   int discretizationMaxPointCount, int discretizationRandomPointCount);

    // The model at the time stamp containing the time; false, value untouched, when none does.
    bool GetCentroidModelValue(qint64 time, double h, double direction, double& value) const;
    bool GetDeconvolutionModelValue(qint64 time, double h, double direction, double& value) const;

    // Summary without a geography: power structures report +infinity as their value.
    VariogramModelProps GetProperties() const;
    // Summary for a geography whose bounding rectangle has the given diagonal: power structures
    // report their value at that distance along their azimuth.
    VariogramModelProps GetProperties(double geographyDiagonal) const;
    // With the diagonal of the geography's bounding box; without a geography as GetProperties().
    VariogramModelProps GetProperties(const MGeoData* geography) const;

    // The base name when no taken name equals it, else the first free "<base> n" for n = 2, 3, ...
    static QString UniqueName(const QString& base, const QSet<QString>& taken);

    QString name;
    int id = -1;
    int realization = 0;
    int timeFormat = 0;
    QMap<TimeStamp, VariogramModelAtT> centroidModel;
    QMap<TimeStamp, VariogramModelAtT> deconvolutionModel;
    // Data pairs left out of the empirical variogram, two object ids packed into one value.
    QMap<TimeStamp, QSet<qint64>> excludedPairs;
    DataId datasetId;
    DataId centroidWeightDatasetId;
    int estimator = Traditional;
    DataId estimatorDatasetId;
    int populationDenominator = 0;

    int lagCount = -1;
    int angleCount = -1;
    int skipFactor = 1;
    double lagSize = -1.0;
    double lagTolerance = -1.0;
    double startAngle = -1.0;
    double angleLag = -1.0;
    double angleTolerance = -1.0;
    bool drawVarianceLine = true;
    bool showModel = true;
    bool plotSpareFlag = true;

    int mapXBinCount = -1;
    int mapYBinCount = -1;
    double mapBinSize = -1.0;
    bool smoothMap = false;
    bool mapSpareFlag = true;

    double cloudMaxDistance = -1.0;
    double cloudAngle = -1.0;
    double cloudTolerance = -1.0;
    int frequencyRasterResolution = -1;
    bool showFrequencyRaster = true;
    bool cloudSpareFlag = true;

    // 0 centroids, 1 points of a geography, 2 random points.
    int discretizationScheme = 0;
    int discretizationGeographyId = -1;
    int discretizationMaxPointCount = -1;
    DataId discretizationWeightDatasetId;
    int discretizationRandomPointCount = -1;
    bool showRegularizedModelValues = true;
    bool showCentroidModelValues = true;

private:
    VariogramModelProps summarize(bool withGeography, double diagonal) const;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const VariogramModel& model);
// Fields gated by the loaded data version: realization above 170004, time format above 160001.
// A record that ends early keeps the fields read so far and leaves the stream failed.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, VariogramModel& model);
