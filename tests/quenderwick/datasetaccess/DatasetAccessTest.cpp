/*
 * Exercises the VELT_ lookups for datasets and spatial weight sets by passing ids from the
 * fixture, or ids made to match nothing, and comparing the records, counts and interval lists that
 * come back. An id carries its geography in the upper 16 bits and the item in the lower 16, so
 * vector * 65536 + 999 is an absent item in a known geography, while 999 * 65536 lies in an
 * unknown one. The two failures can give different results, so they are tried separately. Interval
 * lists are seeded or reused between calls to show whether a call replaces them or leaves them
 * alone.
 */
#include "DatasetAccessAPI.h"

#include "AdjacencySet.h"
#include "DatasetAccessFixture.h"

#include <limits>

// Expected values are worked by hand from the fixture's slices, series and images.

TEST(GeographyId, KeepsTheSign)
{
    // All bits set: the upper half is 0xFFFF, which is -1 as a signed 16-bit number. Division by
    // 65536 would truncate to 0 and make the invalid id look like geography 0.
    EXPECT_EQ(VELT_GetGeographyId(-1), -1);
    EXPECT_EQ(VELT_GetGeographyId(3 * 65536 + 5), 3);
    EXPECT_EQ(VELT_GetGeographyId(0), 0);
    // 0x80000005: geography bits 0x8000 read as a signed 16-bit number.
    EXPECT_EQ(VELT_GetGeographyId(std::numeric_limits<int>::min() + 5), -32768);
    EXPECT_EQ(VELT_GetGeographyId(-65536), -1);
    // -65537 is 0xFFFEFFFF, upper half 0xFFFE, hence -2. One step below -65536 (0xFFFF0000)
    // already belongs to the next lower geography, so the result rounds down and not towards zero.
    EXPECT_EQ(VELT_GetGeographyId(-65537), -2);
}

TEST_F(DatasetAccess, PropertiesOfVectorAndRasterDatasets)
{
    const DatasetProps props = VELT_GetDatasetProperties(slices);
    EXPECT_EQ(props.id, slices);
    EXPECT_EQ(props.name, QStringLiteral("pop"));
    EXPECT_EQ(props.dataType, 1);
    EXPECT_EQ(props.storageType, 1);
    EXPECT_EQ(props.realizationKind, 1);
    EXPECT_EQ(props.realizationCount, 1);
    // The folder path as the data model writes it: levels after a leading slash.
    EXPECT_EQ(props.hierarchyPath, QStringLiteral("/a"));

    const DatasetProps three = VELT_GetDatasetProperties(series);
    // The storage type tells series (0) from slices (1); the interval tests below depend on that
    // difference.
    EXPECT_EQ(three.storageType, 0);
    EXPECT_EQ(three.realizationKind, 2);
    EXPECT_EQ(three.realizationCount, 3);

    const DatasetProps pixels = VELT_GetDatasetProperties(image);
    EXPECT_EQ(pixels.id, image);
    EXPECT_EQ(pixels.name, QStringLiteral("img"));
    EXPECT_EQ(pixels.dataType, 256);
    EXPECT_EQ(pixels.storageType, 1);
}

TEST_F(DatasetAccess, UnknownIdsGiveTheDefaultRecords)
{
    // An absent dataset, an absent geography and the id -1 must all give the same record,
    // recognisable by its id of -1.
    for (int id : { vector * 65536 + 999, 999 * 65536, -1 }) {
        const DatasetProps props = VELT_GetDatasetProperties(id);
        EXPECT_EQ(props.id, -1);
        EXPECT_TRUE(props.name.isEmpty());
        EXPECT_TRUE(props.hierarchyPath.isEmpty());
        EXPECT_TRUE(props.metaData.isEmpty());
        EXPECT_TRUE(props.variogramModels.isEmpty());
        EXPECT_FALSE(props.timeBounds.isValid());
        EXPECT_FALSE(props.isStatic);
        EXPECT_FALSE(props.invalid);
    }
    const SpatialWeightSetProps weights = VELT_GetSpatialWeightSetProperties(vector * 65536 + 999);
    EXPECT_EQ(weights.id, -1);
    EXPECT_TRUE(weights.name.isEmpty());
    EXPECT_FALSE(weights.isClusterSet);
    EXPECT_FALSE(weights.includeEgo);
    EXPECT_EQ(VELT_GetSpatialWeightSetProperties(999 * 65536).id, -1);
}

TEST_F(DatasetAccess, DatasetByNameIsExactAndTakesTheLowestId)
{
    // The name lookup below can only show that the lowest id wins if slices has a lower id than
    // twin.
    ASSERT_LT(slices, twin);
    EXPECT_EQ(VELT_GetDatasetByName(vector, QStringLiteral("pop")), slices);
    EXPECT_EQ(VELT_GetDatasetByName(vector, QStringLiteral("Pop")), cased);
    EXPECT_EQ(VELT_GetDatasetByName(vector, QStringLiteral("POP")), -1);
    // Names are searched only within the given geography: the image is found under raster, not
    // under vector.
    EXPECT_EQ(VELT_GetDatasetByName(vector, QStringLiteral("img")), -1);
    EXPECT_EQ(VELT_GetDatasetByName(raster, QStringLiteral("img")), image);
    EXPECT_EQ(VELT_GetDatasetByName(999, QStringLiteral("pop")), -1);
}

TEST_F(DatasetAccess, AllDatasetTimes)
{
    // The seeded interval must be gone after the call, because a successful call replaces the list
    // instead of appending to it.
    QVector<Interval> out { Span(1, 2) };
    EXPECT_TRUE(VELT_GetAllDatasetTimes(slices, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) }));

    EXPECT_TRUE(VELT_GetAllDatasetTimes(image, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 50, true, false), TimeStamp(50, 100, true, false) }));

    // Unknown dataset of a known geography: true and empty; unknown geography: false, untouched.
    EXPECT_TRUE(VELT_GetAllDatasetTimes(vector * 65536 + 999, 0, out));
    EXPECT_TRUE(out.isEmpty());
    // The previous call emptied the list, so it is seeded again; otherwise an untouched list could
    // not be told from a cleared one.
    out = { Span(1, 2) };
    EXPECT_FALSE(VELT_GetAllDatasetTimes(999 * 65536, 0, out));
    EXPECT_EQ(out.size(), 1);
}

TEST_F(DatasetAccess, DataIntervalsFollowTheStorage)
{
    QVector<Interval> out;
    // Slices ignore the object.
    EXPECT_TRUE(VELT_GetDataIntervals(slices, 2, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) }));
    // For a series the intervals belong to the object: object 0 has [0,5) and [5,8), object 1 only
    // [2,4).
    EXPECT_TRUE(VELT_GetDataIntervals(series, 0, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 5, true, false), TimeStamp(5, 8, true, false) }));
    EXPECT_TRUE(VELT_GetDataIntervals(series, 1, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(2, 4, true, false) }));
    EXPECT_TRUE(VELT_GetDataIntervals(image, 0, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 50, true, false), TimeStamp(50, 100, true, false) }));

    // Unlike VELT_GetAllDatasetTimes, an absent dataset in a known geography is a failure here
    // too. The seed is checked once, after both calls.
    out = { Span(1, 2) };
    EXPECT_FALSE(VELT_GetDataIntervals(vector * 65536 + 999, 0, 0, out));
    EXPECT_FALSE(VELT_GetDataIntervals(999 * 65536, 0, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(1, 2, true, false) }));
}

TEST_F(DatasetAccess, TimeSliceIntervalsRefuseTimeSeries)
{
    QVector<Interval> out { Span(1, 2) };
    // The series exists and has intervals, but they differ by object, so there is no single list
    // of slices to return.
    EXPECT_FALSE(VELT_GetTimeSliceDataIntervals(series, 0, out));
    EXPECT_FALSE(VELT_GetTimeSliceDataIntervals(vector * 65536 + 999, 0, out));
    EXPECT_FALSE(VELT_GetTimeSliceDataIntervals(999 * 65536, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(1, 2, true, false) }));

    EXPECT_TRUE(VELT_GetTimeSliceDataIntervals(slices, 0, out));
    EXPECT_EQ(Stamps(out), (QVector<TimeStamp> { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false) }));
    EXPECT_TRUE(VELT_GetTimeSliceDataIntervals(image, 0, out));
    // The list already held the two slice intervals, so appending would give four.
    EXPECT_EQ(out.size(), 2);
}

TEST_F(DatasetAccess, DataCountsAndPresenceAtATime)
{
    // [0,10): three values; [10,20): object 1 missing; 30: no slice.
    EXPECT_EQ(VELT_GetDataCount(slices, 5), 3u);
    // Time 15 falls in [10,20), where three objects less the missing one leave 2.
    EXPECT_EQ(VELT_GetDataCount(slices, 15), 2u);
    EXPECT_EQ(VELT_GetDataCount(slices, 30), 0u);
    // The first image has one pixel at the missing value -9.
    EXPECT_EQ(VELT_GetDataCount(image, 10), 3u);
    EXPECT_EQ(VELT_GetDataCount(image, 60), 4u);
    EXPECT_EQ(VELT_GetDataCount(999 * 65536, 5), 0u);

    EXPECT_TRUE(VELT_HasDataAtTime(slices, 5));
    EXPECT_FALSE(VELT_HasDataAtTime(slices, 30));
    EXPECT_TRUE(VELT_HasDataAtTime(image, 60));
    EXPECT_FALSE(VELT_HasDataAtTime(999 * 65536, 5));
}

TEST_F(DatasetAccess, SpatialWeightSetProperties)
{
    MGeoData* geography = controller.GetGeoData().value(vector);
    // The last two arguments are the cluster flag and the ego flag; each set turns on a different
    // one, so swapped flags would show up below.
    auto* clusters = new AdjacencySet(QStringLiteral("clusters"), geography, true, false);
    auto* neighbours = new AdjacencySet(QStringLiteral("with ego"), geography, false, true);
    // Ids are fixed at construction, so they can be read before the sets are added to the
    // geography.
    const int clusterId = clusters->GetId(), neighbourId = neighbours->GetId();
    ASSERT_NE(clusterId, neighbourId);
    ASSERT_TRUE(geography->AddSpatialWeightSet(clusters));
    ASSERT_TRUE(geography->AddSpatialWeightSet(neighbours));
    // Weight set ids use the same packing as dataset ids, which is how the lookup finds the owning
    // geography.
    EXPECT_EQ(VELT_GetGeographyId(clusterId), vector);

    const SpatialWeightSetProps first = VELT_GetSpatialWeightSetProperties(clusterId);
    EXPECT_EQ(first.id, clusterId);
    EXPECT_EQ(first.name, QStringLiteral("clusters"));
    EXPECT_TRUE(first.isClusterSet);
    EXPECT_FALSE(first.includeEgo);
    const SpatialWeightSetProps second = VELT_GetSpatialWeightSetProperties(neighbourId);
    EXPECT_EQ(second.name, QStringLiteral("with ego"));
    EXPECT_FALSE(second.isClusterSet);
    EXPECT_TRUE(second.includeEgo);
}
