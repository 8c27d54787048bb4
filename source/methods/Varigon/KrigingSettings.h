#pragma once
// The settings record of a kriging run (always held as kSettings): filled by the run, from its
// arguments once and per time interval, and read without locks by every kriging routine while the
// workers of an interval run.

#include "varigon/KrigingArguments.h"
#include "KrigingModel.h"
#include "PluginAPI.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class QTextStream;

struct DiscretizationPoint
{
    double x = 0.0;
    double y = 0.0;
    double weight = 1.0;
};

using Discretization = QVector<DiscretizationPoint>;

// The destination ids that lie in one source object, with the location of their common neighbourhood.
struct AreaRecord
{
    QVector<int> ids;
    QPointF location;
    // The source object that holds them, whose weight row is their neighbourhood; -1 for a
    // destination inside no source. Sources without location have no record, so this is not the
    // record's place in the list.
    int source = -1;
};

// The kinds of kriging a run solves, by the codes its settings and saved dialogs carry.
enum KrigingKind : int {
    SimpleKriging = 0,
    OrdinaryKriging = 1,
    TrendKriging = 2,
    LocalMeanKriging = 3, // simple kriging around local means
    ExternalDriftKriging = 4
};

struct KrigingSettings
{
    // One of KrigingKind.
    int krigingType = OrdinaryKriging;
    // 0 point, 1 raster cell, 2 block.
    int srcSupport = 0;
    int destSupport = 0;
    // 0 point to point, 1 point sources to block destinations, 2 blocks to points, 3 blocks to blocks.
    int supportCase = 0;
    TimeStamp interval;
    GeoProps srcGeoProps;
    GeoProps destGeoProps;
    KrigingModel model;
    VELT_MissingValueChecker srcChecker;
    VELT_MissingValueChecker destChecker;
    VELT_ConstDataContainer srcData;
    QVector<QPointF> srcPoints;
    QVector<QPointF> destPoints;
    double destVariance = 0.0;
    QVector<double> destStructureVariances;
    int estimationType = 0;
    int populationAdjustment = 0;
    double meanRate = 0.0;
    double populationDenominator = 1.0;
    VELT_ConstDataContainer populationData;
    int basicKrigingType = 1;
    double globalMean = 0.0;
    // Trend terms: 0 X, 1 Y, 2 X-X, 3 X-Y, 4 Y-Y.
    QVector<int> trendCoefficients;
    int useExternalDrifts = 0;
    VELT_ConstDataContainer srcLocalMeanData;
    VELT_ConstDataContainer destLocalMeanData;
    VELT_ConstDataContainer destLocalMeanVarianceData;
    QVector<VELT_ConstDataContainer> srcDriftData;
    QVector<VELT_ConstDataContainer> destDriftData;
    Discretization srcCellGrid;
    Discretization destCellGrid;
    double srcCellWidth = 0.0;
    double srcCellHeight = 0.0;
    double destCellWidth = 0.0;
    double destCellHeight = 0.0;
    double srcCellVariance = 0.0;
    double destCellVariance = 0.0;
    QVector<double> destCellStructureVariances;
    QVector<Discretization> srcDiscretization;
    QVector<Discretization> destDiscretization;
    QVector<QRectF> srcBounds;
    QVector<QRectF> destBounds;
    QVector<AreaRecord> destAreas;
    bool useSKVariance = false;
    bool spatialComponents = false;
    bool trendComponents = false;
    bool estimateMean = false;
    bool crossValidation = false;
    QString transformName;
    bool writeMatrixReport = false;
    QTextStream* matrixStream = nullptr;
};

// The run-wide fields from the arguments and the two geographies. False, with the reason in error,
// for an estimation type other than 0 and 1; nothing else is tested here.
bool FillKrigingSettings(const KrigingArguments& arguments, const GeoProps& source, const GeoProps& destination,
                         KrigingSettings& kSettings, QString& error);

// 0 point, 1 raster cell, 2 block, from a discretization scheme (1 centroids, 2 a discretization
// geography, 3 random points) and the geography's kind.
int SupportOf(int discretizationScheme, const GeoProps& geography);
