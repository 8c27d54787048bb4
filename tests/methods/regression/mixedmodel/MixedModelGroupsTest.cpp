// The groups of a mixed model, by hand: a subject dataset's values, the polygons of a vector
// group geography and the cells of a raster one (counted by rows from the top row).

#include "LocalStatsFixture.h"
#include "MixedModelGroups.h"
#include "RasterAPI.h"

namespace {

class MixedGroups : public LocalStatsTest
{
};

TEST_F(MixedGroups, SubjectValuesGroupAscendingAndAMissingValueJoinsNoGroup)
{
    const int geography = Points(5);
    const double missing = std::numeric_limits<double>::quiet_NaN();
    const int subject = Dataset(geography, { 3, 1, 3, missing, 1 });
    MixedModelGroups groups;
    ASSERT_TRUE(GroupBySubject(subject, 15, groups));
    EXPECT_EQ(QVector<int>({ 1, 3 }), groups.ids);
    EXPECT_EQ(QVector<QVector<int>>({ { 1, 4 }, { 0, 2 } }), groups.members);
    EXPECT_EQ(QSet<int>({ 3 }), groups.withoutSubject);
}

struct GeographyCase
{
    const char* name;
    bool raster;
    // The group of each point (-1: none), and the member count of each group.
    QVector<int> groupOf;
    QVector<int> sizes;
};

// Points (5, 15), (25, 15), (15, 5), (5, 5), (40, 40). The raster: 2 rows x 3 columns over
// (0, 0)-(30, 20), cell 0 at the top left. The polygons: the left and the right 10 x 20 strips
// and an empty square far away.
const GeographyCase GeographyCases[] = {
    { "RasterCells", true, { 0, 2, 4, 3, -1 }, { 1, 0, 1, 1, 1, 0 } },
    { "Polygons", false, { 0, 1, -1, 0, -1 }, { 2, 1, 0 } },
};

class MixedGroupGeographies : public MixedGroups, public ::testing::WithParamInterface<GeographyCase>
{
};

TEST_P(MixedGroupGeographies, EveryCellOrPolygonIsAGroupOfThePointsInIt)
{
    const GeographyCase& c = GetParam();
    const int lower = PointGeography({ { 5, 15 }, { 25, 15 }, { 15, 5 }, { 5, 5 }, { 40, 40 } });
    const int upper =
        c.raster ? VELT_CreateNewRasterGeography(QStringLiteral("cells"), 2, 3, QRectF(0, 0, 30, 20), Span(0, 100),
                                                 DateOnly, QString(), QString())
                 : BuildGeography(QRectF(-100, -100, 400, 400), 0, 100, [] {
                       for (const QList<QPointF>& ring :
                            { RectRing(0, 0, 10, 20), RectRing(20, 0, 10, 20), RectRing(100, 100, 10, 10) })
                           if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), ring, Span(0, 100)))
                               return false;
                       return true;
                   });
    ASSERT_GE(upper, 0);
    MixedModelGroups groups;
    QString error;
    ASSERT_TRUE(GroupByGeography(lower, VELT_GetGeographyProperties(upper), 50, groups, error)) << error.toStdString();
    ASSERT_EQ(c.sizes.size(), groups.ids.size());
    for (int g = 0; g < groups.ids.size(); ++g) {
        EXPECT_EQ(g, groups.ids[g]);
        EXPECT_EQ(c.sizes[g], groups.members[g].size()) << "group " << g;
        for (int id : groups.members[g])
            EXPECT_EQ(c.groupOf.value(id), g) << "point " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MixedGroupGeographies, ::testing::ValuesIn(GeographyCases),
                         [](const ::testing::TestParamInfo<GeographyCase>& info) {
    return std::string(info.param.name);
});

TEST_F(MixedGroups, AGroupGeographyOfPointsIsToldNotQueried)
{
    const int lower = PointGeography({ { 1, 1 } });
    const int points = PointGeography({ { 2, 2 } });
    MixedModelGroups groups;
    QString error;
    EXPECT_FALSE(GroupByGeography(lower, VELT_GetGeographyProperties(points), 50, groups, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(groups.members.isEmpty());
}

} // namespace
