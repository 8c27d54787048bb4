/*
 * Drives VELTBuilder through whole builds: chains are created or extended, Finish writes a
 * geography to a file, and OpenGeography reads it back so that the checks look at what was stored.
 * Expected chains are spelled as text such as [0,5)=7, a range and its object's value. A refusal
 * shows either as a null or false answer, often with a text in Kestrels::KRError, or as a raised
 * assertion whose text AssertionCondition returns. That error text is shared state, so a check
 * that nothing was reported first clears or sets it.
 */
#include "AssertionText.h"
#include "CountedTreeObject.h"
#include "GeographyFixtures.h"
#include "HilbertTree.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "PrivateHome.h"
#include "TestTreeObject.h"
#include "VELTBuilder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

// Makes IntegrateRecordIntoChain public, so that a test can merge one record into a chain without
// going through AddObjectsToChain.
struct BuilderAccess : VELTBuilder
{
    using VELTBuilder::VELTBuilder;
    using VELTBuilder::IntegrateRecordIntoChain;
};

// A point object whose number tells it apart.
TreeObject* Tagged(int value) { return new TestTreeObject(value, value, value); }

// Counts the files in the cache folder whose names start with TMP. The folder is looked up at each
// call, so the answer depends on the home and test mode that SetUpTestSuite has set.
int TmpFilesInCache()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .entryList({ QStringLiteral("TMP*") }, QDir::Files)
        .size();
}

class Builder : public ::testing::Test
{
protected:
    // The cache folder lies under a home of this suite's own: other test programs running at the
    // same time write temporary files into the shared test cache, which the counts here must not see.
    static void SetUpTestSuite()
    {
        home = new PrivateHome;
        QStandardPaths::setTestModeEnabled(true);
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    // One path for the builds of a test: a later Finish writes to the same file, so the loops
    // check each geography before they build the next.
    std::string Output() const { return dir.filePath("geography").toStdString(); }

    static PrivateHome* home;

    QTemporaryDir dir;
};

PrivateHome* Builder::home = nullptr;
} // namespace

TEST_F(Builder, ChainIds)
{
    VELTBuilder fresh(kBounds, nullptr, nullptr);
    EXPECT_FALSE(fresh.IsValid());
    // With -1 the builder picks the id: 0 first, then one more each time. Even a chain without
    // observations turns the builder valid, as the check after the loop shows.
    for (int expected : { 0, 1, 2 })
        EXPECT_EQ(expected, fresh.CreateChain({}, {}, -1)->GetId());
    EXPECT_TRUE(fresh.IsValid());

    VELTBuilder five(kBounds, nullptr, nullptr);
    EXPECT_EQ(5, five.CreateChain({}, {}, 5)->GetId());
    EXPECT_EQ(6, five.CreateChain({}, {}, -1)->GetId());
    // A taken id answers null and gives out no id.
    EXPECT_EQ(nullptr, five.CreateChain({}, {}, 5));
    EXPECT_EQ(7, five.CreateChain({}, {}, -1)->GetId());

    // An explicit 0 is an id like another, not a request to pick one.
    VELTBuilder zero(kBounds, nullptr, nullptr);
    EXPECT_EQ(0, zero.CreateChain({}, {}, 0)->GetId());
    EXPECT_EQ(1, zero.CreateChain({}, {}, -1)->GetId());
}

TEST_F(Builder, GeographyTypes)
{
    const struct
    {
        std::vector<int> kinds;
        GeoTypes expected;
    } cases[] = {
        { { 1, 2 }, GeoMixed }, // a point chain and a polygon chain
        { { 3 }, GeoLines },
        { { 1, 1 }, GeoPoints },
        { { 2, 0 }, GeoNone }, // an object of no known kind resets the type
    };
    for (const auto& c : cases) {
        VELTBuilder builder(kBounds, nullptr, nullptr);
        int t = 0;
        for (int kind : c.kinds) {
            TreeObject* object = kind == 1   ? static_cast<TreeObject*>(new KRPoint(5, 5))
                                 : kind == 2 ? static_cast<TreeObject*>(UnitSquare(5, 5))
                                 : kind == 3
                                     ? static_cast<TreeObject*>(new KRLine(QVector<QPointF> { { 1, 1 }, { 2, 3 } }))
                                     : Tagged(1);
            ASSERT_TRUE(builder.CreateChain({ object }, { timeRange(t, t + 1, true, true) }, -1));
            ++t;
        }
        ASSERT_TRUE(builder.Finish(Output().c_str(), nullptr));
        const auto geography = OpenGeography(Output());
        EXPECT_EQ(c.expected, geography->GetGeographyType());
    }
}

TEST_F(Builder, BatchesThatAreRefused)
{
    VELTBuilder builder(kBounds, nullptr, nullptr);
    builder.CreateChain({}, {}, 3);
    // Two objects with one range. The objects lie on the stack, so the counts have to be compared
    // before the builder takes or deletes either of them.
    EXPECT_EQ("Object count doesn't match times count", AssertionCondition([&] {
                  TestTreeObject a(1, 1, 1), b(2, 2, 2);
                  builder.AddObjectsToChain(3, { &a, &b }, { timeRange(0, 1, true, true) }, true);
              }));
    // Cleared so that the empty string below proves that an empty batch answers null without
    // reporting anything.
    Kestrels::sClearKRError();
    EXPECT_EQ(nullptr, builder.AddObjectsToChain(3, {}, {}, true));
    EXPECT_STREQ("", Kestrels::KRError());
    TestTreeObject unknown(1, 1, 1);
    EXPECT_EQ(nullptr, builder.AddObjectsToChain(99, { &unknown }, { timeRange(0, 1, true, true) }, true));

    // A null entry leaves every object with the caller, untouched.
    TestTreeObject kept(1, 1, 1);
    // The null stands last here and first in the call after, so the whole batch has to be looked
    // through before an entry is taken.
    EXPECT_EQ(nullptr,
              builder.CreateChain({ &kept, nullptr }, { timeRange(0, 1, true, true), timeRange(0, 5, true, true) }, 8));
    EXPECT_STREQ("Objects must be derived from TreeObject", Kestrels::KRError());
    EXPECT_EQ(nullptr, builder.AddObjectsToChain(3, { nullptr, &kept },
                                                 { timeRange(0, 1, true, true), timeRange(0, 5, true, true) }, true));
    EXPECT_EQ(1, kept.value);
}

TEST_F(Builder, FinishWithoutObservations)
{
    VELTBuilder none(kBounds, nullptr, nullptr);
    EXPECT_FALSE(none.Finish(Output().c_str(), nullptr));
    EXPECT_STREQ("The geography contains no valid objects", Kestrels::KRError());

    // A chain without observations also makes Finish fail, but silently: the text set beforehand
    // is still there, unlike for the builder with no chain above.
    VELTBuilder empty(kBounds, nullptr, nullptr);
    empty.CreateChain({}, {}, -1);
    Kestrels::sSetKRError("before");
    EXPECT_FALSE(empty.Finish(Output().c_str(), nullptr));
    EXPECT_STREQ("before", Kestrels::KRError());

    VELTBuilder emptied(kBounds, nullptr, nullptr);
    emptied.CreateChain({}, {}, -1);
    emptied.CreateChain({ Tagged(1) }, { timeRange(1, 2, true, true) }, -1);
    // Chain 0 is empty and goes, chain 1 stays. Ids are not renumbered, so the file holds the
    // single key 1.
    emptied.DeleteEmptyChains();
    ASSERT_TRUE(emptied.Finish(Output().c_str(), nullptr));
    EXPECT_EQ(QList<int>({ 1 }), OpenGeography(Output())->GetObjectChains().keys());
}

TEST_F(Builder, RecordsAreNumberedInWritingOrder)
{
    VELTBuilder builder(kBounds, nullptr, nullptr);
    // The two flags say whether the start and the end belong to the range: [0,1) and [1,2] meet at
    // 1 without sharing it, so both are stored uncut.
    builder.CreateChain({ Tagged(1), Tagged(2) }, { timeRange(0, 1, true, false), timeRange(1, 2, true, true) }, 4);
    builder.CreateChain({ Tagged(3), Tagged(4), Tagged(5) },
                        { timeRange(0, 0, true, true), timeRange(5, 6, true, true), timeRange(7, 9, false, true) }, 9);
    ASSERT_TRUE(builder.Finish(Output().c_str(), nullptr));
    const auto geography = OpenGeography(Output());
    EXPECT_EQ(5, geography->Size());
    // Chain 4's two records first, then chain 9's three; each record carries its chain's id.
    EXPECT_EQ("[0,1):0=1 [1,2]:1=2", ChainText(*geography, 4));
    EXPECT_EQ("[0,0]:2=3 [5,6]:3=4 (7,9]:4=5", ChainText(*geography, 9));
    EXPECT_EQ(4, ChainOfRecord(*geography, 1));
    EXPECT_EQ(9, ChainOfRecord(*geography, 4));
}

TEST_F(Builder, IntegratingIntoAChain)
{
    // Hand-worked: the chain holds [0,10] (value 7); a new object (value 8) comes in.
    const struct
    {
        const char* range;
        // True cuts the stored entry to make room: [5,15] shortens [0,10] to [0,5). False gives
        // the newcomer just what is free, here (10,15], and nothing when its range is already
        // covered, as with [2,3].
        bool newWins;
        // [2,3] winning inside [0,10] splits the old entry, so value 7 is found on both sides,
        // with open ends at 2 and 3.
        const char* chain;
    } cases[] = {
        { "[5,15]", true, "[0,5)=7 [5,15]=8" },
        { "[5,15]", false, "[0,10]=7 (10,15]=8" },
        { "[2,3]", true, "[0,2)=7 [2,3]=8 (3,10]=7" },
        { "[2,3]", false, "[0,10]=7" },
        { "[0,10]", true, "[0,10]=8" },
        { "[20,30]", false, "[0,10]=7 [20,30]=8" },
    };
    for (const auto& c : cases) {
        // A new builder per case keeps the chain's id at 0, the id that ValuesText is asked for.
        BuilderAccess builder(kBounds, nullptr, nullptr);
        KRObjectChain* chain = builder.CreateChain({ Tagged(7) }, { Range("[0,10]") }, -1);
        builder.IntegrateRecordIntoChain(chain, Tagged(8), Range(c.range), c.newWins);
        ASSERT_TRUE(builder.Finish(Output().c_str(), nullptr));
        EXPECT_EQ(c.chain, ValuesText(*OpenGeography(Output()), 0)) << c.range << " " << c.newWins;
    }

    // Without newWins the new object fills every gap: stored under (6,8) and, as a copy, (9,15].
    BuilderAccess builder(kBounds, nullptr, nullptr);
    builder.CreateChain({ Tagged(1), Tagged(2) }, { Range("[0,6]"), Range("[8,9]") }, -1);
    builder.AddObjectsToChain(0, { Tagged(3) }, { Range("[5,15]") }, false);
    ASSERT_TRUE(builder.Finish(Output().c_str(), nullptr));
    const auto geography = OpenGeography(Output());
    EXPECT_EQ("[0,6]=1 (6,8)=3 [8,9]=2 (9,15]=3", ValuesText(*geography, 0));
    // A copied record is written with the time bounds of its own observation.
    EXPECT_EQ("[0,6] (6,8) [8,9] (9,15]", StoredBoxTimes(*geography, 0));
}

TEST_F(Builder, StartingFromATarget)
{
    {
        VELTBuilder first(kBounds, nullptr, nullptr);
        first.CreateChain({ new KRPoint(1, 1) }, { Range("[0,5]") }, 3);
        // Chain 10 is created before chain 6, yet the copy gives chain 6 record 1 and chain 10
        // records 2 and 3: numbering follows the ids, not the order of creation.
        first.CreateChain({ new KRPoint(2, 2), new KRPoint(3, 3) }, { Range("[0,5]"), Range("(5,9]") }, 10);
        first.CreateChain({ new KRPoint(4, 4) }, { Range("[1,2]") }, 6);
        ASSERT_TRUE(first.Finish(Output().c_str(), nullptr));
    }
    auto target = OpenGeography(Output());
    target->SetName("rivers");
    // These bounds are smaller than the target's contents, whose points reach 4 and times reach 9,
    // and still the target's chains are all copied.
    VELTBuilder builder(RectInT(Rect2D { 0, 1, 0, 1 }, timeRange(0, 1, true, true)), target.get(), nullptr);
    EXPECT_TRUE(builder.IsValid());
    // The target's highest id is 10, so the next is 11. This chain stays empty and is removed
    // again, which leaves the target's three keys.
    EXPECT_EQ(11, builder.CreateChain({}, {}, -1)->GetId());
    builder.DeleteEmptyChains();
    const std::string copy = dir.filePath("copy").toStdString();
    ASSERT_TRUE(builder.Finish(copy.c_str(), nullptr));
    const auto copied = OpenGeography(copy);
    EXPECT_EQ(QList<int>({ 3, 6, 10 }), copied->GetObjectChains().keys());
    EXPECT_EQ("rivers", copied->GetName());
    // Copied chains do not count toward the type; records are numbered afresh from 0.
    EXPECT_EQ(GeoNone, copied->GetGeographyType());
    EXPECT_EQ("[0,5]:0=1", ChainText(*copied, 3));
    EXPECT_EQ("[1,2]:1=4", ChainText(*copied, 6));
    EXPECT_EQ("[0,5]:2=2 (5,9]:3=3", ChainText(*copied, 10));
}

TEST_F(Builder, OutputThatCannotBeOpened)
{
    // The builder is still alive at the second count, so its temporary file has to be gone when
    // Finish fails, not just when the builder is destroyed.
    const int before = TmpFilesInCache();
    VELTBuilder builder(kBounds, nullptr, nullptr);
    builder.CreateChain({ Tagged(1) }, { Range("[0,1]") }, -1);
    const std::string path = dir.filePath("missing/folder/geography").toStdString();
    EXPECT_EQ("Couldn't open file", AssertionCondition([&] { builder.Finish(path.c_str(), nullptr); }));
    EXPECT_EQ(before, TmpFilesInCache());
}

TEST_F(Builder, ObjectOutsideTheBounds)
{
    VELTBuilder builder(kBounds, nullptr, nullptr);
    EXPECT_EQ("Object not contained by tree bounds",
              AssertionCondition([&] { builder.CreateChain({ Tagged(500) }, { Range("[0,1]") }, -1); }));
    // The builder stays usable.
    EXPECT_TRUE(builder.CreateChain({ Tagged(5) }, { Range("[0,1]") }, -1));
}

TEST_F(Builder, ObjectsOfARaisingBatchAreDeletedOnce)
{
    // Each batch ends with an object outside the bounds, which raises once the builder has taken the
    // batch; the overlapping ranges make the builder cut and copy entries first. The builder owns
    // every object from then on: none may stay alive, none be deleted twice (ASan would stop here).
    CountedTreeObject::Live() = 0;
    {
        VELTBuilder builder(kBounds, nullptr, nullptr);
        // A stored object lives on as its record only.
        ASSERT_TRUE(builder.CreateChain({ new CountedTreeObject(1) }, { Range("[0,100]") }, 7));
        EXPECT_EQ(0, CountedTreeObject::Live());
        // [3,5] lies inside [0,10] and [4,6] overlaps both, so one object can end up behind
        // several entries. [20,30] belongs to the object at 500.
        const QVector<timeRange> times { Range("[0,10]"), Range("[3,5]"), Range("[4,6]"), Range("[20,30]") };
        EXPECT_EQ("Object not contained by tree bounds", AssertionCondition([&] {
                      builder.CreateChain({ new CountedTreeObject(2), new CountedTreeObject(3),
                                            new CountedTreeObject(4), new CountedTreeObject(500) },
                                          times, -1);
                  }));
        EXPECT_EQ(0, CountedTreeObject::Live());
        EXPECT_EQ("Object not contained by tree bounds", AssertionCondition([&] {
                      // Chain 7 already covers [0,100], and with newWins set the new ranges cut
                      // into it before the last object raises.
                      builder.AddObjectsToChain(
                          7, { new CountedTreeObject(2), new CountedTreeObject(3), new CountedTreeObject(500) },
                          { Range("[0,10]"), Range("[3,5]"), Range("[50,60]") }, true);
                  }));
        EXPECT_EQ(0, CountedTreeObject::Live());
    }
}
