/*
 * Checks how a geography keeps its chains: the ids it hands out, its type, its time bounds, and
 * what removal and subsets leave behind. Most tests add chains straight to a new geography, where
 * the record ids are mere numbers with no tree behind them. The removal and subset tests need real
 * records, so they start from a geography built in the fixture's temporary directory.
 */
#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "KRPoint.h"
#include "VELTBuilder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <type_traits>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

struct GeographyAccess : Kestrels
{
    using Kestrels::AddChain;
};

// Pairs each range with its position as record id, so "[0,10]" and "[10,20]" get 0 and 1.
// Numbering restarts on each call, and chains from separate calls therefore name the same ids.
QVector<QPair<timeRange, int>> Observations(std::initializer_list<const char*> ranges)
{
    QVector<QPair<timeRange, int>> list;
    int id = 0;
    for (const char* r : ranges)
        list.append(qMakePair(Range(r), id++));
    return list;
}

class Geography : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // Each range becomes a chain of its own with one record, and the chain ids count up from 0.
    std::unique_ptr<GeographyAccess> Built(std::initializer_list<const char*> ranges)
    {
        return PointGeography<GeographyAccess>(dir.filePath("geography").toStdString(), ranges);
    }

    QTemporaryDir dir;
};
} // namespace

static_assert(!std::is_copy_constructible<Kestrels>::value && !std::is_copy_assignable<Kestrels>::value,
              "a geography's chains and tree belong to it alone");

TEST_F(Geography, NewGeography)
{
    // The error text is shared by all geographies, so constructing one has to clear what was left
    // there.
    Kestrels::sSetKRError("left over");
    GeographyAccess geography;
    EXPECT_EQ(GeoNone, geography.GetGeographyType());
    EXPECT_EQ(0, geography.GetChainCount());
    EXPECT_STREQ("", Kestrels::KRError());
    const timeRange bounds = geography.GetTimeBounds();
    EXPECT_EQ(HUGE_VAL, bounds.tmin);
    EXPECT_EQ(-HUGE_VAL, bounds.tmax);
    EXPECT_EQ(0xFF, bounds.closedEnds);
    // An id of -1 asks for the next free one, and these start at 1000.
    EXPECT_EQ(1000, geography.AddChain(Observations({ "[0,1]" }), -1, GeoPoints)->GetId());
    EXPECT_EQ(1001, geography.AddChain(Observations({ "[0,1]" }), -1, GeoPoints)->GetId());
    EXPECT_EQ("Invalid chain id", AssertionCondition([&] { geography.GetChainById(-5); }));
}

TEST_F(Geography, TypesOfChains)
{
    GeographyAccess geography;
    geography.AddChain(Observations({ "[0,1]" }), 1, GeoPoints);
    EXPECT_EQ(GeoPoints, geography.GetGeographyType());
    geography.AddChain({}, 2, GeoLines);
    EXPECT_EQ(GeoPoints, geography.GetGeographyType()); // an empty chain does not count
    geography.AddChain(Observations({ "[0,1]" }), 3, GeoPolygons);
    EXPECT_EQ(GeoMixed, geography.GetGeographyType());
    // GeoNone is not ignored as the empty chain was: it turns even a mixed geography back to
    // GeoNone.
    geography.AddChain(Observations({ "[0,1]" }), 4, GeoNone);
    EXPECT_EQ(GeoNone, geography.GetGeographyType());
    // An overlapping list adds nothing.
    EXPECT_FALSE(AssertionText([&] {
                     geography.AddChain(Observations({ "[0,10]", "[10,20]" }), 5, GeoPoints);
                 }).empty());
    // The chain without observations is among the four; the refused one is not.
    EXPECT_EQ(4, geography.GetChainCount());
}

TEST_F(Geography, TimeBoundsOnlyWiden)
{
    GeographyAccess geography;
    geography.AddChain(Observations({ "(5,10)" }), 1, GeoPoints);
    // This range lies wholly before the first, so only the lower bound moves, from 5 to 2.
    geography.AddChain(Observations({ "[2,3)" }), 2, GeoPoints);
    // Bounds built through the rule keep both ends included.
    EXPECT_EQ("[2,10]", RangeText(geography.GetTimeBounds()));
}

TEST_F(Geography, CommonStaticTimeStamp)
{
    GeographyAccess geography;
    geography.AddChain(Observations({ "[0,10]" }), 1, GeoPoints);
    geography.AddChain(Observations({ "[5,20]" }), 2, GeoPoints);
    // Reused for all three calls, so each must overwrite it, even when it returns false. The
    // return value tells whether at least one chain is observed at that instant.
    timeRange range;
    // Hand-worked: at 7 both chains are in their observations, [0,10] and [5,20] meet in [5,10].
    EXPECT_TRUE(geography.GetCommonStaticTimeStamp(7, range));
    EXPECT_EQ("[5,10]", RangeText(range));
    // At 30 both are in the gaps after them: (10,inf) and (20,inf).
    EXPECT_FALSE(geography.GetCommonStaticTimeStamp(30, range));
    EXPECT_EQ("(20,inf)", RangeText(range));
    // At 15 one chain is observed, the other in its gap (10,inf).
    EXPECT_TRUE(geography.GetCommonStaticTimeStamp(15, range));
    EXPECT_EQ("(10,20]", RangeText(range));
}

TEST_F(Geography, AllObjectTimes)
{
    GeographyAccess geography;
    geography.AddChain(Observations({ "[0,10]" }), 1, GeoPoints);
    geography.AddChain(Observations({ "[10,20]" }), 2, GeoPoints);
    // The ranges may come out of order, and open ends count like closed ones. The eight ends of
    // the three chains give six times, since 10 occurs twice and -0.5 falls on 0.
    geography.AddChain(Observations({ "[2.7,3.9]", "(-1.5,-0.5)" }), 3, GeoPoints);
    // Cut toward zero: -1.5 -> -1, -0.5 -> 0, 2.7 -> 2, 3.9 -> 3.
    EXPECT_EQ(QList<qint64>({ -1, 0, 2, 3, 10, 20 }), geography.GetAllObjectTimes());
}

TEST_F(Geography, RemoveChainKeepsBoundsAndType)
{
    auto geography = Built({ "[0,10]", "[20,30]", "[5,6]" });
    ASSERT_EQ(3, geography->Size());
    const std::string before = RangeText(geography->GetTimeBounds());
    const GeoTypes type = geography->GetGeographyType();
    // Chain 1 holds [20,30], the only range reaching past 10. Bounds worked out afresh from the
    // remaining chains would end at 10, so this removal shows that they are kept.
    geography->RemoveChain(geography->GetChainById(1));
    EXPECT_EQ(2, geography->Size());
    EXPECT_EQ(2, geography->GetChainCount());
    EXPECT_EQ(before, RangeText(geography->GetTimeBounds()));
    EXPECT_EQ(type, geography->GetGeographyType());
    EXPECT_EQ("Invalid chain id", AssertionCondition([&] { geography->GetChainById(1); }));
    // Ids taken over below 1000 leave the next free id at 1000.
    EXPECT_EQ(1000, geography->AddChain({}, -1, GeoPoints)->GetId());
}

TEST_F(Geography, Subset)
{
    auto geography = Built({ "[0,10]", "[20,30]", "[5,6]" });
    const std::string subset = dir.filePath("subset").toStdString();
    // Chain 2 is listed first and so becomes chain 0 of the subset. The callback's false does not
    // cancel the run.
    ASSERT_TRUE(geography->CreateSubsetFromIds(subset.c_str(), { 2, 0 }, [](int, const char*) { return false; }));
    const auto part = OpenGeography(subset);
    // New ids from the builder, in list order; the ranges stay.
    EXPECT_EQ(QList<int>({ 0, 1 }), part->GetObjectChains().keys());
    EXPECT_EQ("[5,6]=3", ValuesText(*part, 0));
    EXPECT_EQ("[0,10]=1", ValuesText(*part, 1));
    EXPECT_EQ(GeoPoints, part->GetGeographyType());

    EXPECT_EQ("Invalid chain id",
              AssertionCondition([&] { geography->CreateSubsetFromIds(subset.c_str(), { 7 }, nullptr); }));
    // An empty list raises no assertion, unlike an unknown id: the call returns false and leaves
    // an error text.
    EXPECT_FALSE(geography->CreateSubsetFromIds(subset.c_str(), {}, nullptr));
    EXPECT_STREQ("The geography contains no valid objects", Kestrels::KRError());
}
