/*
 * Checks VariogramModel from its constructors through evaluation at a time, the binary record and
 * the GetProperties summary to UniqueName. FullModel supplies the model whose bytes the stream
 * tests compare, cut and patch at fixed offsets: id at 20, realization at 24, time format at 28,
 * centroid map at 32, deconvolution map at 100. Changing the length of its name or its centroid
 * map moves those offsets. The fields a reader expects depend on a loaded version shared by the
 * whole program, so LoadingVersion has to set it before a record is read.
 */
#include "VariogramModel.h"

#include "VersionNumbers.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets the loaded data version for one test and puts the current one back.
class LoadingVersion
{
public:
    // Must be a named variable: a temporary would be destroyed, and the version put back, at the
    // end of its own statement.
    explicit LoadingVersion(const char* text) { SetQuenderwickVersionLoading(QString::fromLatin1(text)); }
    // Puts back this fixed version and not the previous one, so two objects must not be nested:
    // the inner one would end the outer one's setting early.
    ~LoadingVersion() { SetQuenderwickVersionLoading(QStringLiteral("4.00.021")); }
};

// The list may be empty; the summary test uses that for a time without structures.
VariogramModelAtT Nested(std::initializer_list<VariogramBasicModel> structures)
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return model;
}

// A model with every field away from its default, two time entries and excluded pairs.
VariogramModel FullModel()
{
    // Arguments of the same type all differ, so swapped ones can be told apart. The name has 8
    // characters, hence 16 bytes of text in the record.
    VariogramModel m(QStringLiteral("Zinc \u00e9t\u00e9"), DataId(0x00030002), DataId(0x00030004), 4,
                     DataId(0x00030005), 100000, 2, 7, DataId(0x00070001), 25, 40);
    m.id = 12;
    m.realization = 3;
    m.timeFormat = 2;
    m.centroidModel.insert(TimeStamp(0, 99, true, false),
                           Nested({ VariogramBasicModel(VariogramBasicModel::Nugget, 0.1, 0, 0, 0) }));
    m.deconvolutionModel.insert(TimeStamp(0, 99, true, false),
                                Nested({ VariogramBasicModel(VariogramBasicModel::Spherical, 2, 0.5, 4, 10) }));
    // As the later of the two entries, this one comes first in the stream, which the layout test
    // relies on.
    m.deconvolutionModel.insert(TimeStamp(100, 199, true, true),
                                Nested({ VariogramBasicModel(VariogramBasicModel::Exponential, 1, 0, 6, 6),
                                         VariogramBasicModel(VariogramBasicModel::Nugget, 0.2, 0, 0, 0) }));
    // A pair is packed into 64 bits. The first one has 3 in the upper half and would come back as
    // 9 if it were cut to 32 bits.
    m.excludedPairs.insert(TimeStamp(0, 99, true, false), QSet<qint64> { (qint64(3) << 32) | 9, 17 });
    m.lagCount = 15;
    m.angleCount = 4;
    m.skipFactor = 2;
    m.lagSize = 250.5;
    m.lagTolerance = 125.25;
    m.startAngle = 0.1;
    m.angleLag = 45;
    m.angleTolerance = 22.5;
    m.drawVarianceLine = false;
    m.showModel = true;
    m.plotSpareFlag = false;
    m.mapXBinCount = 21;
    m.mapYBinCount = 19;
    m.mapBinSize = 33.5;
    m.smoothMap = true;
    m.mapSpareFlag = false;
    m.cloudMaxDistance = 5000;
    m.cloudAngle = 30;
    m.cloudTolerance = 10;
    m.frequencyRasterResolution = 64;
    m.showFrequencyRaster = false;
    m.cloudSpareFlag = false;
    m.showRegularizedModelValues = false;
    m.showCentroidModelValues = true;
    return m;
}

// Comparing field by field makes a failure name the field. A new streamed field has to be added
// here and in FullModel, or its loss would go unnoticed.
void ExpectSameModel(const VariogramModel& a, const VariogramModel& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.realization, b.realization);
    EXPECT_EQ(a.timeFormat, b.timeFormat);
    EXPECT_EQ(a.centroidModel, b.centroidModel);
    EXPECT_EQ(a.deconvolutionModel, b.deconvolutionModel);
    EXPECT_EQ(a.deconvolutionModel.keys(), b.deconvolutionModel.keys());
    EXPECT_EQ(a.excludedPairs, b.excludedPairs);
    EXPECT_EQ(int(a.datasetId), int(b.datasetId));
    EXPECT_EQ(int(a.centroidWeightDatasetId), int(b.centroidWeightDatasetId));
    EXPECT_EQ(a.estimator, b.estimator);
    EXPECT_EQ(int(a.estimatorDatasetId), int(b.estimatorDatasetId));
    EXPECT_EQ(a.populationDenominator, b.populationDenominator);
    EXPECT_EQ(a.lagCount, b.lagCount);
    EXPECT_EQ(a.angleCount, b.angleCount);
    EXPECT_EQ(a.skipFactor, b.skipFactor);
    EXPECT_EQ(a.lagSize, b.lagSize);
    EXPECT_EQ(a.lagTolerance, b.lagTolerance);
    EXPECT_EQ(a.startAngle, b.startAngle);
    EXPECT_EQ(a.angleLag, b.angleLag);
    EXPECT_EQ(a.angleTolerance, b.angleTolerance);
    EXPECT_EQ(a.drawVarianceLine, b.drawVarianceLine);
    EXPECT_EQ(a.showModel, b.showModel);
    EXPECT_EQ(a.plotSpareFlag, b.plotSpareFlag);
    EXPECT_EQ(a.mapXBinCount, b.mapXBinCount);
    EXPECT_EQ(a.mapYBinCount, b.mapYBinCount);
    EXPECT_EQ(a.mapBinSize, b.mapBinSize);
    EXPECT_EQ(a.smoothMap, b.smoothMap);
    EXPECT_EQ(a.mapSpareFlag, b.mapSpareFlag);
    EXPECT_EQ(a.cloudMaxDistance, b.cloudMaxDistance);
    EXPECT_EQ(a.cloudAngle, b.cloudAngle);
    EXPECT_EQ(a.cloudTolerance, b.cloudTolerance);
    EXPECT_EQ(a.frequencyRasterResolution, b.frequencyRasterResolution);
    EXPECT_EQ(a.showFrequencyRaster, b.showFrequencyRaster);
    EXPECT_EQ(a.cloudSpareFlag, b.cloudSpareFlag);
    EXPECT_EQ(a.discretizationScheme, b.discretizationScheme);
    EXPECT_EQ(a.discretizationGeographyId, b.discretizationGeographyId);
    EXPECT_EQ(a.discretizationMaxPointCount, b.discretizationMaxPointCount);
    EXPECT_EQ(int(a.discretizationWeightDatasetId), int(b.discretizationWeightDatasetId));
    EXPECT_EQ(a.discretizationRandomPointCount, b.discretizationRandomPointCount);
    EXPECT_EQ(a.showRegularizedModelValues, b.showRegularizedModelValues);
    EXPECT_EQ(a.showCentroidModelValues, b.showCentroidModelValues);
}

QByteArray Written(const VariogramModel& model)
{
    QByteArray bytes;
    // The stream keeps QDataStream's default big-endian order, which the byte comparisons depend
    // on.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << model;
    return bytes;
}

} // namespace

TEST(VariogramModel, Constructors)
{
    const VariogramModel plain;
    EXPECT_TRUE(plain.name.isEmpty());
    // A DataId that was given no dataset converts to -1.
    EXPECT_EQ(-1, int(plain.datasetId));
    EXPECT_EQ(-1, int(plain.estimatorDatasetId));
    EXPECT_TRUE(plain.deconvolutionModel.isEmpty());

    // The dataset alone is enough: the name is preset and the remaining dataset ids stay at -1.
    const VariogramModel forDataset(DataId(0x00020001));
    EXPECT_EQ(QStringLiteral("variogram model"), forDataset.name);
    EXPECT_EQ(0x00020001, int(forDataset.datasetId));
    EXPECT_EQ(0, forDataset.estimator);
    EXPECT_EQ(0, forDataset.discretizationScheme);
    EXPECT_EQ(-1, int(forDataset.centroidWeightDatasetId));
    EXPECT_EQ(-1, int(forDataset.discretizationWeightDatasetId));

    const VariogramModel full = FullModel();
    EXPECT_EQ(4, full.estimator);
    EXPECT_EQ(100000, full.populationDenominator);
    EXPECT_EQ(7, full.discretizationGeographyId);
    EXPECT_EQ(25, full.discretizationMaxPointCount);
    EXPECT_EQ(40, full.discretizationRandomPointCount);
    // Looks at fields outside the argument list. The counts, sizes and angle tolerance checked
    // here start at -1, but skipFactor starts at 1 and realization at 0.
    const VariogramModel fresh(QStringLiteral("m"), DataId(1), DataId(), 0, DataId(), 1, 0, -1, DataId(), 1, 1);
    EXPECT_EQ(0, fresh.realization);
    EXPECT_EQ(-1, fresh.lagCount);
    EXPECT_EQ(1, fresh.skipFactor);
    EXPECT_EQ(-1.0, fresh.angleTolerance);
    EXPECT_EQ(-1.0, fresh.mapBinSize);
    EXPECT_EQ(-1, fresh.frequencyRasterResolution);
    EXPECT_FALSE(fresh.smoothMap);
    EXPECT_TRUE(fresh.drawVarianceLine && fresh.showModel && fresh.plotSpareFlag && fresh.mapSpareFlag
                && fresh.showFrequencyRaster && fresh.cloudSpareFlag && fresh.showRegularizedModelValues
                && fresh.showCentroidModelValues);
}

TEST(VariogramModel, ValueAtTime)
{
    const VariogramModel m = FullModel();
    // No model here yields -7, so it shows that a failed lookup leaves the output alone.
    double value = -7;
    EXPECT_FALSE(m.GetDeconvolutionModelValue(99, 5, 0, value)); // [0, 99) leaves 99 out
    EXPECT_EQ(-7, value);
    // At h = 10, the longer of the ranges 4 and 10, the spherical structure has reached its sill
    // of 2 in every direction, so the result is exact.
    ASSERT_TRUE(m.GetDeconvolutionModelValue(0, 10, 0.5, value));
    EXPECT_EQ(2.0, value);
    // Exponential 1 (1 - e^-3) plus nugget 0.2 at h = 6, by hand.
    ASSERT_TRUE(m.GetDeconvolutionModelValue(199, 6, 0, value));
    // 199 is the closed end of its interval and still has a model. The sum 1 - e^-3 + 0.2 is about
    // 1.1502.
    EXPECT_DOUBLE_EQ(1.2 - std::exp(-3.0), value);
    // A nugget is constant at any distance above 0, so h = 3 gives its full 0.1.
    ASSERT_TRUE(m.GetCentroidModelValue(50, 3, 0, value));
    EXPECT_EQ(0.1, value);
    // The centroid map has no entry at 150, though the deconvolution map covers that time; the two
    // are looked up separately.
    EXPECT_FALSE(m.GetCentroidModelValue(150, 3, 0, value));
}

TEST(VariogramModel, StreamRoundTripAndLayout)
{
    LoadingVersion current("4.00.021");
    const VariogramModel model = FullModel();
    const QByteArray bytes = Written(model);
    VariogramModel back;
    QDataStream in(bytes);
    in >> back;
    ASSERT_EQ(QDataStream::Ok, in.status());
    // Reaching the end shows that reader and writer agree on the length; a field left unread would
    // keep the status at Ok but leave bytes over.
    EXPECT_TRUE(in.atEnd());
    ExpectSameModel(model, back);

    // Name: 4-byte length 16 then 8 UTF-16BE code units; then id 12, realization 3, time format 2.
    EXPECT_EQ(QByteArray::fromHex("00000010"
                                  "005a"),
              bytes.left(6));
    // Offset 20 is the length field plus the text, 4 + 16 bytes.
    EXPECT_EQ(QByteArray::fromHex("0000000c0000000300000002"), bytes.mid(20, 12));
    // Centroid map: one entry, stamp [0, 99) as 0, 99, 1, 0, then one structure.
    EXPECT_EQ(QByteArray::fromHex("00000001"
                                  "0000000000000000"
                                  "0000000000000063"
                                  "00000001"
                                  "00000000"
                                  "00000001"),
              bytes.mid(32, 32));
    // The last bytes: the two deconvolution-plot flags as single bytes (false, true).
    EXPECT_EQ(QByteArray::fromHex("0001"), bytes.right(2));

    // The deconvolution map is written from the last time to the first.
    const int decon = 32 + 4 + 24 + 4 + 36;
    // decon is 100: from 32 on, the centroid map takes a count of 4 bytes, a stamp of 24, a
    // structure count of 4 and one structure of 36. The map count of 2 is followed by 0x64 = 100,
    // the start of the later entry.
    EXPECT_EQ(QByteArray::fromHex("00000002"
                                  "0000000000000064"),
              bytes.mid(decon, 12));
}

TEST(VariogramModel, OlderVersionsLackRealizationAndTimeFormat)
{
    VariogramModel model = FullModel();
    QByteArray current;
    {
        LoadingVersion now("4.00.021");
        current = Written(model);
    }
    // Drop realization and time format (8 bytes after name and id) to make the old layout.
    QByteArray old = current;
    // Offset 24 is the name's 20 bytes plus the 4 of the id.
    old.remove(24, 8);
    {
        LoadingVersion v("1.60.001"); // 160001: neither field
        VariogramModel back;
        // Preset to 5 so that the zeros below must come from the reader, which has to reset fields
        // the record lacks.
        back.realization = 5;
        back.timeFormat = 5;
        QDataStream in(old);
        in >> back;
        ASSERT_EQ(QDataStream::Ok, in.status());
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(0, back.realization);
        EXPECT_EQ(0, back.timeFormat);
        // Apart from these two fields the whole model must match, which shows that the later
        // fields are still read from their right places.
        model.realization = 0;
        model.timeFormat = 0;
        ExpectSameModel(model, back);
    }
    {
        LoadingVersion v("1.70.004"); // 170004: time format only
        QByteArray mid = current;
        // Removes the realization alone, so the 4 bytes now at offset 24 are the time format, 2.
        mid.remove(24, 4);
        VariogramModel back;
        QDataStream in(mid);
        in >> back;
        ASSERT_EQ(QDataStream::Ok, in.status());
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(0, back.realization);
        EXPECT_EQ(2, back.timeFormat);
    }
}

TEST(VariogramModel, TruncatedOrDamagedRecordsFailCleanly)
{
    LoadingVersion current("4.00.021");
    const QByteArray bytes = Written(FullModel());
    // Every shorter length must fail. The record ends in two single-byte flags, so the longest cut
    // loses just the last flag.
    for (int length = 0; length < bytes.size(); ++length) {
        VariogramModel back;
        QDataStream in(bytes.left(length));
        in >> back;
        EXPECT_NE(QDataStream::Ok, in.status()) << length;
    }
    // Cut inside the deconvolution map: the fields before it are kept, the map is left empty.
    VariogramModel back;
    // Filled beforehand, so the empty map below proves that the reader clears it.
    back.deconvolutionModel = FullModel().deconvolutionModel;
    // 32 + 68 is the start of the deconvolution map. The 20 bytes after it hold the map count and
    // the two times of the first stamp, and end before its flags.
    QDataStream in(bytes.left(32 + 68 + 20));
    in >> back;
    EXPECT_EQ(12, back.id);
    EXPECT_EQ(1, back.centroidModel.size());
    EXPECT_TRUE(back.deconvolutionModel.isEmpty());

    // A map count of two billion with nothing behind it fails without a large allocation.
    QByteArray huge = bytes.left(32) + QByteArray::fromHex("7fffffff");
    VariogramModel target;
    QDataStream hugeIn(huge);
    hugeIn >> target;
    EXPECT_NE(QDataStream::Ok, hugeIn.status());
    // Puts -1 in place of the centroid map's count. No further bytes could make that valid, so the
    // status must be ReadCorruptData, while the huge count may fail with any status.
    QByteArray negative = bytes.left(32) + QByteArray::fromHex("ffffffff");
    QDataStream negativeIn(negative);
    negativeIn >> target;
    EXPECT_EQ(QDataStream::ReadCorruptData, negativeIn.status());
}

TEST(VariogramModel, Summary)
{
    VariogramModel m = FullModel();
    m.deconvolutionModel.insert(TimeStamp(300, 400, true, true),
                                Nested({ VariogramBasicModel(VariogramBasicModel::Power, 2, 0.25, 1.5, 1.5),
                                         VariogramBasicModel(VariogramBasicModel::Nugget, 0.5, 0, 0, 0),
                                         VariogramBasicModel(VariogramBasicModel::Power, 1, 0, 1, 1) }));
    // A time without structures is legal and stays in the summary, which therefore has four
    // entries: two from FullModel and two added here.
    m.deconvolutionModel.insert(TimeStamp(500, 600, true, true), Nested({}));

    // 8.0 is the diagonal, the distance at which power structures are valued.
    const VariogramModelProps props = m.GetProperties(8.0);
    EXPECT_EQ(12, props.id);
    EXPECT_EQ(m.name, props.name);
    EXPECT_EQ(2, props.timeFormat);
    EXPECT_EQ(0x00030002, int(props.datasetId));
    EXPECT_EQ(4, props.estimator);
    EXPECT_EQ(0x00030005, int(props.estimatorDatasetId));
    EXPECT_EQ(100000, props.populationDenominator);
    // One structure at one time is enough to set each flag: power comes from [300, 400],
    // anisotropy from the spherical structure with ranges 4 and 10.
    EXPECT_TRUE(props.hasPowerModel);
    EXPECT_TRUE(props.isAnisotropic);
    ASSERT_EQ(4, props.models.size());

    const VariogramModelAtTProps first = props.models.first();
    EXPECT_EQ(2.0, first.sill);
    EXPECT_EQ(0.0, first.powerValue);
    // The range is the distance at which the structure is within a relative 1e-6 of its sill. With
    // d = 1 - h / 10 that is about 1.5 d^2 = 1e-6, so d = 0.000816 and h = 9.9918.
    EXPECT_NEAR(9.99183, first.range, 5e-6); // spherical, R = 10, epsilon 1e-6
    EXPECT_TRUE(first.isAnisotropic);
    EXPECT_FALSE(first.hasPowerModel);
    ASSERT_EQ(1, first.structures.size());
    EXPECT_EQ(1, first.structures[0].modelType);
    EXPECT_EQ(2.0, first.structures[0].sill);
    EXPECT_EQ(0.5, first.structures[0].azimuth);
    EXPECT_EQ(4.0, first.structures[0].minRange);
    EXPECT_EQ(10.0, first.structures[0].maxRange);
    // The slope is filled for power structures; a spherical one has 0.
    EXPECT_EQ(0.0, first.structures[0].slope);

    // As props is const, an unknown stamp would yield a default entry, so a wrong key shows up as
    // wrong values and not as an error.
    const VariogramModelAtTProps second = props.models[TimeStamp(100, 199, true, true)];
    // The sills add up, 1 + 0.2, but the range is the greatest of the structures' ranges: about
    // 27.63 for the exponential against 0 for the nugget.
    EXPECT_DOUBLE_EQ(1.2, second.sill);
    // Exponential R = 6 at epsilon 1e-6: -6 ln(1e-6) / 3; the nugget's is 0.
    EXPECT_NEAR(-6 * std::log(1e-6) / 3, second.range, 1e-12);
    EXPECT_FALSE(second.isAnisotropic);

    // Power structures: value at the diagonal, 2 * 8^1.5 + 1 * 8; sill -1 and range +inf stay.
    const VariogramModelAtTProps powers = props.models[TimeStamp(300, 400, true, true)];
    // A single power structure makes the sill -1; the nugget's 0.5 is not added to it.
    EXPECT_EQ(-1.0, powers.sill);
    EXPECT_EQ(HUGE_VAL, powers.range);
    // This is 45.2548 + 8 = 53.2548. The nugget between the two power structures does not count
    // towards it.
    EXPECT_DOUBLE_EQ(2 * std::pow(8.0, 1.5) + 8.0, powers.powerValue);
    EXPECT_TRUE(powers.hasPowerModel);
    EXPECT_EQ(2.0, powers.structures[0].slope);
    // For a power structure, sill holds the value at the diagonal, while slope keeps the factor 2
    // it was built with.
    EXPECT_DOUBLE_EQ(2 * std::pow(8.0, 1.5), powers.structures[0].sill);
    EXPECT_EQ(0.5, powers.structures[1].sill);
    EXPECT_EQ(HUGE_VAL, powers.structures[0].effectiveRange);

    const VariogramModelAtTProps none = props.models[TimeStamp(500, 600, true, true)];
    // With nothing to add up, the sums stay at 0 and the greatest range stays at minus infinity,
    // so the range is no usable distance when structures is empty.
    EXPECT_EQ(0.0, none.sill);
    EXPECT_EQ(0.0, none.powerValue);
    EXPECT_EQ(-HUGE_VAL, none.range);
    EXPECT_TRUE(none.structures.isEmpty());

    // Without a geography a power structure's value is +infinity.
    const VariogramModelProps loose = m.GetProperties();
    EXPECT_EQ(HUGE_VAL, loose.models[TimeStamp(300, 400, true, true)].powerValue);

    // A default model has no times, so nothing sets the flags and the id stays at -1.
    const VariogramModelProps empty = VariogramModel().GetProperties();
    EXPECT_EQ(-1, empty.id);
    EXPECT_TRUE(empty.models.isEmpty());
    EXPECT_FALSE(empty.hasPowerModel);
    EXPECT_FALSE(empty.isAnisotropic);
}

TEST(VariogramModel, UniqueName)
{
    const QString base = QStringLiteral("variogram model");
    // Numbering starts at 2 and goes up to the first free name; 2 is taken here, so the result
    // ends in 3.
    EXPECT_EQ(QStringLiteral("variogram model 3"),
              VariogramModel::UniqueName(base, { base, QStringLiteral("variogram model 2") }));
    // A name that is not in the list comes back without a number.
    EXPECT_EQ(QStringLiteral("other"), VariogramModel::UniqueName(QStringLiteral("other"), { base }));
    EXPECT_EQ(QStringLiteral("variogram model 2"), VariogramModel::UniqueName(base, { base }));
    // Exact, case-sensitive comparison; text outside Latin-1 is kept.
    EXPECT_EQ(QStringLiteral("Variogram model"),
              VariogramModel::UniqueName(QStringLiteral("Variogram model"), { base }));
    const QString greek = QStringLiteral("\u03b3 model");
    EXPECT_EQ(QStringLiteral("\u03b3 model 2"), VariogramModel::UniqueName(greek, { greek }));
}
