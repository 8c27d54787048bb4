/*
 * Turns a flat list of method parameters into named kriging arguments by position alone, so the
 * order of the list is a contract with whoever fills it. The size is checked once at the start,
 * and every index after that relies on it. Small converters pick the member of a parameter that
 * holds its value, integer or decimal, while texts are read directly. Values are passed on as they
 * come, without range checks.
 */
#include "varigon/KrigingArguments.h"

namespace
{
int Int(const QVector<MethodParameter>& values, int i) { return int(values[i].integer); }
bool Flag(const QVector<MethodParameter>& values, int i) { return values[i].integer != 0; }
double Decimal(const QVector<MethodParameter>& values, int i) { return values[i].decimal; }
} // namespace

bool ReadKrigingArguments(const QVector<MethodParameter>& v, KrigingArguments& a)
{
    // The last index read below is 66, so the expected count has to cover 67 values. On a mismatch
    // nothing has been written yet, and the caller's arguments keep what they held.
    if (v.size() != KrigingArguments::ValueCount) {
        VELT_AddToLog(QStringLiteral("<b>Kriging:</b> incorrect number of input parameters (%1 instead of %2)")
                          .arg(v.size())
                          .arg(KrigingArguments::ValueCount));
        return false;
    }
    a.srcDatasetId = Int(v, 0);
    a.srcCustomCentroids = Flag(v, 1);
    a.srcCentroidPointDataset = Int(v, 2);
    a.srcDiscScheme = Int(v, 3);
    a.srcDiscGeography = Int(v, 4);
    a.srcDiscPointLimit = Int(v, 5);
    a.srcDiscWeightDataset = Int(v, 6);
    a.srcRandomPointCount = Int(v, 7);
    a.destGeographyId = Int(v, 8);
    a.maskDatasetId = Int(v, 9);
    a.destCustomCentroids = Flag(v, 10);
    a.destCentroidPointDataset = Int(v, 11);
    a.destDiscScheme = Int(v, 12);
    a.destDiscGeography = Int(v, 13);
    a.destDiscPointLimit = Int(v, 14);
    a.destDiscWeightDataset = Int(v, 15);
    a.destRandomPointCount = Int(v, 16);
    a.populationAdjustment = Int(v, 17);
    a.populationDatasetId = Int(v, 18);
    a.populationDenominator = Int(v, 19);
    a.estimationType = Int(v, 20);
    a.basicKrigingType = Int(v, 21);
    a.globalMean = Decimal(v, 22);
    a.trendX = Flag(v, 23);
    a.trendY = Flag(v, 24);
    a.trendXX = Flag(v, 25);
    a.trendXY = Flag(v, 26);
    a.trendYY = Flag(v, 27);
    a.factorial = Flag(v, 28);
    a.useExternalDrifts = Int(v, 29);
    a.localMeanDatasetId = Int(v, 30);
    a.localMeanVarianceDatasetId = Int(v, 31);
    // Source and destination drifts alternate in the list: k = 0 reads 32 and 33, k = 2 reads 36
    // and 37, so the next free index is 38.
    for (int k = 0; k < 3; ++k) {
        a.srcDrift[k] = Int(v, 32 + 2 * k);
        a.destDrift[k] = Int(v, 33 + 2 * k);
    }
    a.variogramModelId = Int(v, 38);
    a.useWeightSet = Flag(v, 39);
    a.weightSetId = Int(v, 40);
    a.searchType = Int(v, 41);
    a.minObservations = Int(v, 42);
    a.maxObservations = Int(v, 43);
    a.distanceMetric = Int(v, 44);
    a.majorRadius = Decimal(v, 45);
    a.minorRadius = Decimal(v, 46);
    a.azimuth = Decimal(v, 47);
    a.backTransform = Flag(v, 48);
    a.backTransformFunction = v[49].text;
    a.btReferenceDatasetId = Int(v, 50);
    a.btWeightDatasetId = Int(v, 51);
    a.minSimulatedValue = Decimal(v, 52);
    a.maxSimulatedValue = Decimal(v, 53);
    a.useLowerTail = Flag(v, 54);
    a.lowerTailExponent = Decimal(v, 55);
    a.useUpperTail = Flag(v, 56);
    a.upperTailType = Int(v, 57);
    a.upperTailExponent = Decimal(v, 58);
    // Both times skip the cast to int that Int makes, so a wider integer is not cut here.
    a.startTime = v[59].integer;
    a.endTime = v[60].integer;
    a.outputTrendCoefficients = Flag(v, 61);
    a.writeMatrixFile = Flag(v, 62);
    a.matrixFilePath = v[63].text;
    a.outputFolder = v[64].text;
    a.estimateName = v[65].text;
    a.varianceName = v[66].text;
    a.logNewDatasets = true;
    return true;
}
