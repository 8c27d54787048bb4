#include "MissingValuesAPI.h"

#include "DatasetAccessFixture.h"
#include "MDataset.h"
#include "MRasterDataSource.h"

// Expected values are worked by hand from the fixture; the normal quantiles are R's
// qnorm(c(1, 3, 5) / 6) = -0.9674216, 0, 0.9674216.

namespace {
QVector<double> Decimals(const VELT_DataContainer& values)
{
    QVector<double> out;
    for (int i = 0; i < values.count(); ++i)
        out.append(values.value(i));
    return out;
}

class MissingAndUniqueValues : public DatasetAccess
{
protected:
    // Realization values as a decimal slice over [0,10), optionally tagged "Normal scores".
    int Scores(const QVector<double>& scores, const QVariant& tag = QVariant())
    {
        const int id = source->NewVectorDataset(QStringLiteral("scores"), 1, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 10, true, false), scores, {}, true, true));
        if (tag.isValid())
            source->GetDataset(id)->SetMetaData(QStringLiteral("Normal scores"), tag);
        return id;
    }

    const VELT_DataContainer reference { VELT_DataContainer::VectorDouble, QVector<double> { 30, 10, 20 } };
};
} // namespace

TEST_F(MissingAndUniqueValues, UniqueValuesAndTheirCount)
{
    ASSERT_TRUE(VELT_RecalculateDataFrequencies(slices));
    bool atLimit = true;
    // 1 2 3 and 4 6: object 1 is missing in the second slice.
    EXPECT_EQ(VELT_GetUniqueDataCount(slices, atLimit), 5);
    EXPECT_FALSE(atLimit);
    QList<datum> values { datum(QStringLiteral("kept")) };
    ASSERT_TRUE(VELT_GetUniqueDataValues(slices, values));
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0].text, QStringLiteral("kept"));
    const double expected[] = { 1, 2, 3, 4, 6 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i + 1].type, datum::Decimal);
        EXPECT_EQ(values[i + 1].decimal, expected[i]);
    }

    ASSERT_TRUE(VELT_RecalculateDataFrequencies(series));
    values.clear();
    ASSERT_TRUE(VELT_GetUniqueDataValues(series, values));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].type, datum::Integer);
    EXPECT_EQ(values[0].integer, 7);
    EXPECT_EQ(values[2].integer, 9);

    // Unknown ids: 0 with the flag untouched, false with the list untouched.
    atLimit = true;
    EXPECT_EQ(VELT_GetUniqueDataCount(vector * 65536 + 999, atLimit), 0);
    EXPECT_EQ(VELT_GetUniqueDataCount(999 * 65536, atLimit), 0);
    EXPECT_TRUE(atLimit);
    EXPECT_FALSE(VELT_GetUniqueDataValues(999 * 65536, values));
    EXPECT_FALSE(VELT_GetUniqueDataValues(twin, values));
    EXPECT_EQ(values.size(), 3);
    EXPECT_FALSE(VELT_RecalculateDataFrequencies(vector * 65536 + 999));
}

TEST_F(MissingAndUniqueValues, UniqueCountStopsAtTheTableLimit)
{
    // 1700 slices of three distinct values each: 5100 distinct values, counted as they are added
    // (a recalculation would sample them), so the table stops one past the limit.
    const int id = source->NewVectorDataset(QStringLiteral("many"), 1, MVectorDataset::TimeSlice, 1);
    for (int s = 0; s < 1700; ++s)
        ASSERT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(s, s + 1, true, false),
                                               QVector<double> { 3.0 * s, 3.0 * s + 1, 3.0 * s + 2 }, {}, true, true));
    bool atLimit = false;
    EXPECT_EQ(VELT_GetUniqueDataCount(id, atLimit), 5000);
    EXPECT_TRUE(atLimit);
}

TEST_F(MissingAndUniqueValues, VectorMissingMarks)
{
    EXPECT_TRUE(VELT_IsVectorDataMissing(slices, 0, 1, 15));
    EXPECT_FALSE(VELT_IsVectorDataMissing(slices, 0, 0, 15));
    EXPECT_TRUE(VELT_IsVectorDataMissing(image, 0, 0, 10));
    EXPECT_TRUE(VELT_IsVectorDataMissing(999 * 65536, 0, 0, 10));

    QSet<int> missing { 42 };
    EXPECT_TRUE(VELT_GetMissingVectorIds(slices, 0, 15, missing));
    EXPECT_EQ(missing, (QSet<int> { 1, 42 }));
    EXPECT_FALSE(VELT_GetMissingVectorIds(image, 0, 10, missing));
    EXPECT_FALSE(VELT_GetMissingVectorIds(999 * 65536, 0, 10, missing));

    EXPECT_TRUE(VELT_SetMissingVectorId(slices, 0, 2, Span(10, 20)));
    EXPECT_TRUE(VELT_GetMissingVectorIds(slices, 0, 15, missing));
    // Accumulated: 42 from the caller, 1 from the first call, 2 newly marked.
    EXPECT_EQ(missing, (QSet<int> { 1, 2, 42 }));
    EXPECT_FALSE(VELT_SetMissingVectorId(image, 0, 0, Span(0, 50)));
    EXPECT_FALSE(VELT_SetMissingVectorId(999 * 65536, 0, 0, Span(0, 50)));
}

TEST_F(MissingAndUniqueValues, MissingLocationsOverAllRealizations)
{
    // Realization 0 lacks object 0, realization 1 lacks object 2.
    const int two = source->NewVectorDataset(QStringLiteral("two"), 1, MVectorDataset::TimeSlice, 2);
    ASSERT_TRUE(source->AddTimeSliceValues(two, 0, TimeStamp(0, 10, true, false), QVector<double> { 0, 1, 1 }, { 0 },
                                           true, false));
    ASSERT_TRUE(source->AddTimeSliceValues(two, 1, TimeStamp(0, 10, true, false), QVector<double> { 1, 1, 0 }, { 2 },
                                           true, false));
    VELT_MissingData missing;
    ASSERT_TRUE(VELT_GetAllMissingRealizationLocations(two, 5, missing));
    EXPECT_EQ(missing.kind(), MissingData::Vector);
    EXPECT_EQ(missing.missingIds(), (QSet<int> { 0, 2 }));

    // Raster: realization 0 lacks pixel 1 over [0,50), realization 1 lacks pixel 3 there.
    const int pixels = VELT_NewRasterDataset(raster, QStringLiteral("two"), 256, 64, 2, QString());
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(0, 50), QVector<double> { 1, -9, 3, 4 }, -9.0, true, false));
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 1, Span(0, 50), QVector<double> { 1, 2, 3, -9 }, -9.0, true, false));
    ASSERT_TRUE(VELT_GetAllMissingRealizationLocations(pixels, 10, missing));
    EXPECT_EQ(missing.kind(), MissingData::Raster);
    EXPECT_EQ(missing.maskLength(), 1);
    EXPECT_EQ(missing.missingCount(), 2);
    EXPECT_TRUE(missing.isMissing(1));
    EXPECT_TRUE(missing.isMissing(3));
    // No image at 70: a mask of no marks.
    ASSERT_TRUE(VELT_GetAllMissingRealizationLocations(pixels, 70, missing));
    EXPECT_TRUE(missing.noneMissing());

    EXPECT_FALSE(VELT_GetAllMissingRealizationLocations(vector * 65536 + 999, 5, missing));
    EXPECT_FALSE(VELT_GetAllMissingRealizationLocations(raster * 65536 + 999, 5, missing));
    EXPECT_FALSE(VELT_GetAllMissingRealizationLocations(999 * 65536, 5, missing));
}

TEST_F(MissingAndUniqueValues, NormalScoresAreCarriedBackByRank)
{
    // Object 1 has the lowest score and takes 10, object 2 takes 20, object 0 takes 30.
    const int id = Scores({ 0.5, -1.2, 0.1 }, true);
    VELT_DataContainer values;
    ASSERT_TRUE(VELT_GetRealizationValues(id, 0, 5, reference, values));
    EXPECT_EQ(Decimals(values), (QVector<double> { 30, 10, 20 }));
    EXPECT_TRUE(values.getMissingData().noneMissing());

    // Missing only in the reference: missing in the result and out of the ranking.
    VELT_DataContainer partial = reference;
    partial.setMissing(0);
    ASSERT_TRUE(VELT_GetRealizationValues(id, 0, 5, partial, values));
    EXPECT_TRUE(values.isMissing(0));
    EXPECT_EQ(values.value(1), 10.0);
    EXPECT_EQ(values.value(2), 20.0);

    // Tagged as not normal scores: the plain values.
    const int plain = Scores({ 0.5, -1.2, 0.1 }, 0);
    ASSERT_TRUE(VELT_GetRealizationValues(plain, 0, 5, reference, values));
    EXPECT_EQ(Decimals(values), (QVector<double> { 0.5, -1.2, 0.1 }));

    EXPECT_FALSE(VELT_GetRealizationValues(vector * 65536 + 999, 0, 5, reference, values));
    EXPECT_FALSE(VELT_GetRealizationValues(999 * 65536, 0, 5, reference, values));
}

TEST_F(MissingAndUniqueValues, NormalScoreTestIsCachedInTheMetadata)
{
    // [0,10): mean -0.2, not normal scores; [20,30): the normal quantiles of ranks 1..3.
    const int id = Scores({ 0.5, -1.2, 0.1 });
    ASSERT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(20, 30, true, false),
                                           QVector<double> { 0.9674216, -0.9674216, 0.0 }, {}, true, true));
    EXPECT_FALSE(VELT_IsNormalScoreDataset(id, 5));
    EXPECT_TRUE(VELT_IsNormalScoreDataset(id, 25));
    EXPECT_FALSE(VELT_IsNormalScoreDataset(999 * 65536, 25));

    EXPECT_FALSE(source->GetDataset(id)->GetMetaData().tagExists(QStringLiteral("Normal scores")));
    VELT_DataContainer values;
    ASSERT_TRUE(VELT_GetRealizationValues(id, 0, 5, reference, values));
    ASSERT_TRUE(source->GetDataset(id)->GetMetaData().tagExists(QStringLiteral("Normal scores")));
    EXPECT_EQ(source->GetDataset(id)->GetMetaData(QStringLiteral("Normal scores")).toInt(), 0);
    EXPECT_TRUE(VELT_GetDatasetProperties(id).metaData.contains(QStringLiteral("Normal scores")));

    // The answer of the first call holds: the scores at 25 come back as they are.
    ASSERT_TRUE(VELT_GetRealizationValues(id, 0, 25, reference, values));
    EXPECT_EQ(Decimals(values), (QVector<double> { 0.9674216, -0.9674216, 0.0 }));
}
