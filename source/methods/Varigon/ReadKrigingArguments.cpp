/*
 * Copies a flat list of method values into the fields of a KrigingArguments, each field from a
 * fixed position. The count is checked first, and a wrong count leaves the arguments untouched.
 * Position is the sole link between a value and its field, so this order has to change together
 * with whatever fills the list.
 */
#include "ReadKrigingArguments.h"

#include "PositionalParameters.h"

bool ReadKrigingArguments(const QVector<MethodParameter>& values, KrigingArguments& a)
{
    const PositionalParameters v(values);
    // The reads below go up to position 66, so ValueCount has to be at least 67. The return comes
    // before the first assignment, so a caller that gets false still holds the values it passed
    // in.
    if (!v.CheckCount(KrigingArguments::ValueCount, PositionalParameters::CountRule::Exactly,
                      QStringLiteral("Kriging")))
        return false;
    a.srcDatasetId = v.Int(0);
    a.srcCustomCentroids = v.Flag(1);
    a.srcCentroidPointDataset = v.Int(2);
    a.srcDiscScheme = v.Int(3);
    a.srcDiscGeography = v.Int(4);
    a.srcDiscPointLimit = v.Int(5);
    a.srcDiscWeightDataset = v.Int(6);
    a.srcRandomPointCount = v.Int(7);
    a.destGeographyId = v.Int(8);
    a.maskDatasetId = v.Int(9);
    a.destCustomCentroids = v.Flag(10);
    a.destCentroidPointDataset = v.Int(11);
    a.destDiscScheme = v.Int(12);
    a.destDiscGeography = v.Int(13);
    a.destDiscPointLimit = v.Int(14);
    a.destDiscWeightDataset = v.Int(15);
    a.destRandomPointCount = v.Int(16);
    a.populationAdjustment = v.Int(17);
    a.populationDatasetId = v.Int(18);
    a.populationDenominator = v.Int(19);
    a.estimationType = v.Int(20);
    a.basicKrigingType = v.Int(21);
    a.globalMean = v.Decimal(22);
    a.trendX = v.Flag(23);
    a.trendY = v.Flag(24);
    a.trendXX = v.Flag(25);
    a.trendXY = v.Flag(26);
    a.trendYY = v.Flag(27);
    a.factorial = v.Flag(28);
    a.useExternalDrifts = v.Int(29);
    a.localMeanDatasetId = v.Int(30);
    a.localMeanVarianceDatasetId = v.Int(31);
    // Source and destination drifts alternate: k = 0 takes positions 32 and 33, k = 2 takes 36 and
    // 37, and the variogram model follows at 38.
    for (int k = 0; k < 3; ++k) {
        a.srcDrift[k] = v.Int(32 + 2 * k);
        a.destDrift[k] = v.Int(33 + 2 * k);
    }
    a.variogramModelId = v.Int(38);
    a.useWeightSet = v.Flag(39);
    a.weightSetId = v.Int(40);
    a.searchType = v.Int(41);
    a.minObservations = v.Int(42);
    a.maxObservations = v.Int(43);
    a.distanceMetric = v.Int(44);
    a.majorRadius = v.Decimal(45);
    a.minorRadius = v.Decimal(46);
    a.azimuth = v.Decimal(47);
    a.backTransform = v.Flag(48);
    a.backTransformFunction = v.Text(49);
    a.btReferenceDatasetId = v.Int(50);
    a.btWeightDatasetId = v.Int(51);
    a.minSimulatedValue = v.Decimal(52);
    a.maxSimulatedValue = v.Decimal(53);
    a.useLowerTail = v.Flag(54);
    a.lowerTailExponent = v.Decimal(55);
    a.useUpperTail = v.Flag(56);
    a.upperTailType = v.Int(57);
    a.upperTailExponent = v.Decimal(58);
    a.startTime = v.Integer(59);
    a.endTime = v.Integer(60);
    a.outputTrendCoefficients = v.Flag(61);
    a.writeMatrixFile = v.Flag(62);
    a.matrixFilePath = v.Text(63);
    a.outputFolder = v.Text(64);
    a.estimateName = v.Text(65);
    a.varianceName = v.Text(66);
    // Not one of the listed values: set here for each run read this way.
    a.logNewDatasets = true;
    return true;
}
