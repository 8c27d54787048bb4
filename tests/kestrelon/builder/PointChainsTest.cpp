// Chains of one point each added in bulk, and geographies handed over by the builder instead of
// written: a bulk batch must give the geography a KRPoint per observation gives, byte for byte, and
// a handed-over geography must be the one its file reads back as.

#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "HilbertTree.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "KRProjectionInfo.h"
#include "Kestrels.h"
#include "TestTreeObject.h"
#include "VELTBuilder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
// The ends are included, so points on 0 and 100 are inside; a point at 500 or a time of 200 is
// outside and raises.
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

using PointObservation = VELTBuilder::PointObservation;

// One step of a build: a batch of point chains, or one chain of other objects under an id.
struct Step
{
    std::vector<PointObservation> points;
    // Negative means that the step is a batch of points, and the two fields below are then unused.
    int objectChain = -1;
    // 'q' a unit square, 't' a test object, 'p' a point object.
    char kind = 0;
    std::vector<const char*> ranges;
};

Step Points(std::vector<PointObservation> points) { return Step { std::move(points), -1, 0, {} }; }

Step Objects(int id, char kind, std::vector<const char*> ranges) { return Step { {}, id, kind, std::move(ranges) }; }

PointObservation At(int id, double x, double y, const char* range)
{
    return PointObservation { id, QPointF(x, y), Range(range) };
}

// Gives the caller a new object to hand to the builder. n shifts it in x, which tells the objects
// of a chain apart: the second square is made with x 11, and ChainText shows it as 11.
TreeObject* Made(char kind, int n)
{
    switch (kind) {
    case 'q': return UnitSquare(10 + n, 20);
    case 'p': return new KRPoint(30 + n, 40);
    default: return new TestTreeObject(50 + n, 60, n);
    }
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure leaves just this helper,
// and the calling test goes on.
void AddObjectChain(VELTBuilder& builder, const Step& step)
{
    QVector<TreeObject*> objects;
    QVector<timeRange> times;
    for (size_t k = 0; k < step.ranges.size(); ++k) {
        objects.append(Made(step.kind, int(k)));
        times.append(Range(step.ranges[k]));
    }
    ASSERT_TRUE(builder.CreateChain(objects, times, step.objectChain));
}

// Each point chain of a batch as CreateChain with a KRPoint per observation.
void AddOnePointAtATime(VELTBuilder& builder, const std::vector<PointObservation>& batch)
{
    // The outer loop has no step of its own: the inner one moves i past a run of equal ids. Ids 0,
    // 0, 0, 0, 7 give two chains, of four observations and one. An id that came back after another
    // chain would be refused by CreateChain as taken.
    for (size_t i = 0; i < batch.size();) {
        QVector<TreeObject*> objects;
        QVector<timeRange> times;
        const int id = batch[i].chainId;
        for (; i < batch.size() && batch[i].chainId == id; ++i) {
            objects.append(new KRPoint(batch[i].point));
            times.append(batch[i].range);
        }
        ASSERT_TRUE(builder.CreateChain(objects, times, id));
    }
}

// The bulk flag changes point steps alone; chains of other objects are added the same way and in
// the same order in both builds, so a difference in the result comes from how the points went in.
void Build(VELTBuilder& builder, const std::vector<Step>& steps, bool bulk)
{
    for (const Step& step : steps) {
        if (step.objectChain >= 0)
            AddObjectChain(builder, step);
        else if (bulk)
            ASSERT_TRUE(builder.AddPointChains(step.points)) << Kestrels::KRError();
        else
            AddOnePointAtATime(builder, step.points);
    }
}

// An unreadable file gives an empty array, and two of those would compare equal; the first test
// therefore checks that its expected bytes are not empty.
QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Saved(Kestrels& geography)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(geography.Save(out, nullptr));
    return bytes;
}

// One line per chain: its id, then range@record/closedEnds for each observation. One comparison of
// this text covers chain ids, ranges, record numbers and end flags, and a mismatch prints in
// readable form.
std::string ObservationsText(Kestrels& geography)
{
    std::string text;
    for (auto it = geography.GetObjectChains().constBegin(); it != geography.GetObjectChains().constEnd(); ++it) {
        text += std::to_string(it.key()) + ":";
        for (const auto& o : it.value()->GetObservations())
            text +=
                " " + RangeText(o.first) + "@" + std::to_string(o.second) + "/" + std::to_string(o.first.closedEnds);
        text += "\n";
    }
    return text;
}

// Chains of points, with several observations, ranges that touch, an instant between two open
// ends, points on the bounds' corners, and chains of other objects between and after them.
const struct
{
    const char* what;
    std::vector<Step> steps;
} kBuilds[] = {
    { "one point", { Points({ At(3, 1, 2, "[0,10]") }) } },
    { "touching ranges and an instant",
      { Points({ At(0, 5, 5, "[0,50)"), At(0, 5, 5, "[50,75)"), At(0, 5, 5, "[75,75]"), At(0, 5, 5, "(75,100]"),
                 At(7, 6.25, 6.5, "[5,5]") }) } },
    { "the bounds' corners",
      { Points({ At(0, 0, 0, "[0,0]"), At(1, 100, 100, "[100,100]"), At(2, 0, 100, "[0,100]"),
                 At(3, 100, 0, "(0,100)") }) } },
    { "a lattice of 40 x 25 points, two per place", { Points([] {
          // Forty columns 2.5 apart from x 1.25, and 25 rows going down by 4 from y 98 to 2; k /
          // 40 is an integer division. For k = 41 the place is (3.75, 94) and its chains are 82
          // and 83.
          std::vector<PointObservation> lattice;
          for (int k = 0; k < 1000; ++k) {
              lattice.push_back(At(2 * k, 1.25 + 2.5 * (k % 40), 98 - 4 * (k / 40), "[0,40)"));
              lattice.push_back(At(2 * k, 1.25 + 2.5 * (k % 40), 98 - 4 * (k / 40), "[40,100]"));
              // Chain 2k + 1 shares the place of chain 2k, so both builds must also put equal
              // points in the same order; its id keeps the batch ascending.
              lattice.push_back(At(2 * k + 1, 1.25 + 2.5 * (k % 40), 98 - 4 * (k / 40), "[40,40]"));
          }
          return lattice;
      }()) } },
    { "chains of other objects between and after the points",
      { Objects(2, 'q', { "[0,10]", "(10,20]" }),
        Points({ At(0, 1, 1, "[0,5]"), At(1, 2, 2, "[0,5]"), At(4, 3, 3, "[0,5]") }), Objects(3, 'p', { "[1,2]" }),
        Points({ At(5, 4, 4, "[0,5]"), At(9, 5, 5, "[6,7]") }), Objects(20, 'q', { "[3,4]" }) } },
    { "test objects before the points",
      { Objects(1, 't', { "[0,100]" }), Points({ At(4, 7, 7, "[0,1]"), At(8, 8, 8, "[0,1]") }) } },
};

class PointChains : public ::testing::Test
{
protected:
    // The builders' temporary files go to the test cache folder.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir dir;
};
} // namespace

TEST_F(PointChains, ABatchWritesTheFileThatAPointObjectPerObservationWrites)
{
    for (const auto& c : kBuilds) {
        SCOPED_TRACE(c.what);
        VELTBuilder single(kBounds, nullptr, nullptr);
        Build(single, c.steps, false);
        ASSERT_TRUE(single.Finish(Path("single").c_str(), nullptr));
        VELTBuilder bulk(kBounds, nullptr, nullptr);
        Build(bulk, c.steps, true);
        ASSERT_TRUE(bulk.Finish(Path("bulk").c_str(), nullptr)) << Kestrels::KRError();
        const QByteArray expected = FileBytes(Path("single"));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(FileBytes(Path("bulk")) == expected);
    }

    // Hand-worked: records are numbered chain by chain in id order, each chain's in time order, and
    // a point record holds the point itself.
    VELTBuilder builder(kBounds, nullptr, nullptr);
    // Picks the entry with squares between the points by its position, so an entry inserted before
    // it in kBuilds changes what is built here.
    Build(builder, kBuilds[4].steps, true);
    ASSERT_TRUE(builder.Finish(Path("mixed").c_str(), nullptr));
    const auto geography = OpenGeography(Path("mixed"));
    EXPECT_EQ(QList<int>({ 0, 1, 2, 3, 4, 5, 9, 20 }), geography->GetObjectChains().keys());
    EXPECT_EQ("[0,5]:0=1", ChainText(*geography, 0));
    EXPECT_EQ("[0,5]:1=2", ChainText(*geography, 1));
    EXPECT_EQ("[0,10]:2=10 (10,20]:3=11", ChainText(*geography, 2));
    EXPECT_EQ("[1,2]:4=30", ChainText(*geography, 3));
    EXPECT_EQ("[0,5]:5=3", ChainText(*geography, 4));
    EXPECT_EQ("[6,7]:7=5", ChainText(*geography, 9));
    // Records 0 to 6 go to chains 0, 1, 2, 2, 3, 4 and 5, so record 7 is chain 9's.
    EXPECT_EQ(9, ChainOfRecord(*geography, 7));
    EXPECT_EQ(GeoMixed, geography->GetGeographyType());
    // The lambda is called on the spot. It uses EXPECT because the ASSERT macros cannot be used in
    // a function that returns a value. At time 6 chain 4 has ended at 5, and chain 9 is in [6,7]
    // but not yet in (7,8], so a single point is expected.
    const QVector<QPair<int, QPointF>> atSix = [&] {
        VELTBuilder points(kBounds, nullptr, nullptr);
        EXPECT_TRUE(points.AddPointChains({ At(4, 3, 3, "[0,5]"), At(9, 5, 5, "[6,7]"), At(9, 5, 5, "(7,8]") }));
        EXPECT_TRUE(points.Finish(Path("points").c_str(), nullptr));
        const auto read = OpenGeography(Path("points"));
        EXPECT_EQ(GeoPoints, read->GetGeographyType());
        return read->GetPointsAtTime(6);
    }();
    ASSERT_EQ(1, atSix.size());
    EXPECT_EQ(9, atSix[0].first);
    EXPECT_EQ(QPointF(5, 5), atSix[0].second);
}

TEST_F(PointChains, AHandedOverGeographyIsTheOneItsFileReadsBackAs)
{
    KRProjectionInfo utm;
    ASSERT_TRUE(utm.SetProjectedCS(KRProjectionInfo::EPSGProjectedCS(32633)));
    const KRProjectionInfo* const projections[] = { nullptr, &utm };
    for (const KRProjectionInfo* projection : projections) {
        for (const auto& c : kBuilds) {
            for (bool bulk : { false, true }) {
                SCOPED_TRACE(std::string(c.what) + (projection ? ", UTM" : "") + (bulk ? ", in bulk" : ", one by one"));
                VELTBuilder written(kBounds, nullptr, projection);
                Build(written, c.steps, bulk);
                ASSERT_TRUE(written.Finish(Path("written").c_str(), nullptr));
                const auto read = OpenGeography(Path("written"));
                // Without records the comparisons below would hold for two empty geographies and
                // prove nothing.
                ASSERT_GT(read->Size(), 0);
                // A second builder gets the same steps, so the two geographies differ just in how
                // their builds were ended.
                VELTBuilder handing(kBounds, nullptr, projection);
                Build(handing, c.steps, bulk);
                const std::unique_ptr<Kestrels> handed = handing.FinishGeography(nullptr);
                ASSERT_TRUE(handed) << Kestrels::KRError();

                EXPECT_EQ(handed->GetName(), read->GetName());
                EXPECT_EQ(handed->GetGeographyType(), read->GetGeographyType());
                EXPECT_EQ(handed->GetProjectionSettings().GetProjectedCSName(),
                          read->GetProjectionSettings().GetProjectedCSName());
                EXPECT_EQ(handed->GetProjectionSettings().GetGeographicCSName(),
                          read->GetProjectionSettings().GetGeographicCSName());
                EXPECT_EQ(RangeText(handed->GetTimeBounds()), RangeText(read->GetTimeBounds()));
                EXPECT_EQ(handed->GetTimeBounds().closedEnds, read->GetTimeBounds().closedEnds);
                EXPECT_EQ(ObservationsText(*handed), ObservationsText(*read));
                // A mismatch in these two counts ends the test, because the loop over records
                // below takes its ids from one geography and asks the other for the same ones.
                ASSERT_EQ(handed->Size(), read->Size());
                ASSERT_EQ(handed->GetRTree()->GetNextRecordIndex(), read->GetRTree()->GetNextRecordIndex());
                const RectInT a = handed->GetBoundingRect();
                const RectInT b = read->GetBoundingRect();
                EXPECT_TRUE(a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax
                            && a.tmin == b.tmin && a.tmax == b.tmax && a.closedEnds == b.closedEnds);
                for (int id = 0; id < read->GetRTree()->GetNextRecordIndex(); ++id)
                    EXPECT_TRUE(handed->GetRTree()->GetRecordData(id) == read->GetRTree()->GetRecordData(id)) << id;
                // Times on and between the ends of the ranges. At 75, for example, [50,75) is
                // over, (75,100] has not begun, and [75,75] alone holds the point at (5, 5).
                for (qint64 t : { 0, 5, 6, 10, 15, 40, 50, 75, 90, 100 }) {
                    EXPECT_EQ(handed->GetObservationsAtTime(t), read->GetObservationsAtTime(t)) << t;
                    // The full bounds and two smaller windows. The answers are compared as
                    // vectors, so the hits must also come in the same order.
                    for (const Rect2D& rect :
                         { Rect2D { 0, 100, 0, 100 }, Rect2D { 0, 12, 0, 30 }, Rect2D { 2.5, 40, 50, 99 } }) {
                        QVector<int> fromHanded, fromRead;
                        handed->RectQuery(rect, t, fromHanded);
                        read->RectQuery(rect, t, fromRead);
                        EXPECT_EQ(fromHanded, fromRead) << t;
                    }
                }
                // What the two save is the same, byte for byte.
                EXPECT_TRUE(Saved(*handed) == Saved(*read));
            }
        }
    }
}

TEST_F(PointChains, AHandedOverGeographyIsRefusedWhereItsReadingIsRefused)
{
    // An object of a kind the object registry cannot build.
    struct Unregistered : TestTreeObject
    {
        using TestTreeObject::TestTreeObject;
        // Writes a four-byte tag and then the fields, and reports success, so the unknown tag is
        // left for the reading to notice.
        bool SaveToStream(QDataStream& stream) override
        {
            char tag[4];
            qToLittleEndian(MakeObjectTag('t', 'u', 'n', 'r'), tag);
            stream.writeRawData(tag, 4);
            stream << x << y << value;
            return true;
        }
    };
    const struct
    {
        const char* what;
        // Called once for each of the two builders, so it has to make new objects at each call
        // rather than share them: a builder owns what it takes.
        std::function<void(VELTBuilder&)> fill;
    } cases[] = {
        { "nothing", [](VELTBuilder&) {} },
        { "an unbuildable object beside points",
          [](VELTBuilder& builder) {
              EXPECT_TRUE(builder.AddPointChains({ At(0, 1, 1, "[0,1]") }));
              EXPECT_TRUE(builder.CreateChain({ new Unregistered(5, 5, 1) }, { Range("[0,1]") }, 4));
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VELTBuilder written(kBounds, nullptr, nullptr);
        c.fill(written);
        Kestrels::sClearKRError();
        Kestrels read;
        // The refusal can come from two places. If Finish answers false, as it does with nothing
        // added, its own text counts. If it writes a file, Open has to fail on that file and
        // supply the text.
        if (written.Finish(Path("refused").c_str(), nullptr)) {
            QFile file(QString::fromStdString(Path("refused")));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QDataStream in(&file);
            EXPECT_FALSE(read.Open(in, nullptr));
        }
        // Kept as a copy, because the error text is cleared before the handing builder finishes.
        // It must not be empty, or two silent refusals would pass as equal.
        const std::string readingSays = Kestrels::KRError();
        EXPECT_FALSE(readingSays.empty());

        VELTBuilder handing(kBounds, nullptr, nullptr);
        c.fill(handing);
        Kestrels::sClearKRError();
        EXPECT_EQ(nullptr, handing.FinishGeography(nullptr));
        EXPECT_EQ(readingSays, Kestrels::KRError());
    }
}

TEST_F(PointChains, BatchesThatBreakTheRulesAreRefusedWhole)
{
    VELTBuilder builder(kBounds, nullptr, nullptr);
    // Sets up ids on both sides of the cases: 5 and 10 below, with 10 from a batch, and 20 above,
    // so that 11 and 12 are free.
    ASSERT_TRUE(builder.CreateChain({ new KRPoint(1, 1) }, { Range("[0,1]") }, 5));
    ASSERT_TRUE(builder.AddPointChains({ At(10, 2, 2, "[0,1]") }));
    ASSERT_TRUE(builder.CreateChain({ UnitSquare(3, 3) }, { Range("[0,1]") }, 20));
    const std::string ids = "Point chain ids must be new and ascending";
    const std::string times = "A point's observations overlap or are out of time order";
    const std::string finite = "A point has a coordinate that is not finite";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        // Some batches start with an entry that is fine by itself, such as 11 before the taken 20;
        // the refusal must leave no trace of it.
        std::vector<PointObservation> batch;
        // For the time rule, [0,10] and [10,20] fail because both contain 10, while [0,50) and
        // [50,75) in kBuilds are accepted.
        std::string error;
    } cases[] = {
        { "descending ids", { At(12, 1, 1, "[0,1]"), At(11, 1, 1, "[0,1]") }, ids },
        { "an id taken by another chain", { At(11, 1, 1, "[0,1]"), At(20, 1, 1, "[0,1]") }, ids },
        { "an id of an earlier batch", { At(10, 1, 1, "[2,3]") }, ids },
        { "an id below an earlier batch's", { At(9, 1, 1, "[0,1]") }, ids },
        { "a negative id", { At(-1, 1, 1, "[0,1]") }, ids },
        { "a chain split by another", { At(11, 1, 1, "[0,1]"), At(12, 1, 1, "[0,1]"), At(11, 1, 1, "[2,3]") }, ids },
        { "ranges sharing an instant", { At(11, 1, 1, "[0,10]"), At(11, 1, 1, "[10,20]") }, times },
        { "ranges out of time order", { At(11, 1, 1, "[10,20]"), At(11, 1, 1, "[0,5]") }, times },
        { "the same instant twice", { At(11, 1, 1, "[5,5]"), At(11, 1, 1, "[5,5]") }, times },
        { "a coordinate not a number", { At(11, 1, 1, "[0,1]"), At(12, nan, 1, "[0,1]") }, finite },
        { "an infinite coordinate", { At(11, 1, inf, "[0,1]") }, finite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the text of the case before, which may be the same one and would hide a missing
        // report.
        Kestrels::sClearKRError();
        EXPECT_FALSE(builder.AddPointChains(c.batch));
        EXPECT_EQ(c.error, Kestrels::KRError());
    }
    // A point outside the bounds raises, as a KRPoint there does, and leaves the batch untaken.
    EXPECT_EQ("Object not contained by tree bounds", AssertionCondition([&] {
                  builder.AddPointChains({ At(11, 1, 1, "[0,1]"), At(12, 500, 1, "[0,1]") });
              }));
    EXPECT_EQ("Object not contained by tree bounds", AssertionCondition([&] {
                  builder.AddPointChains({ At(11, 1, 1, "[0,1]"), At(12, 1, 1, "[200,201]") });
              }));
    // A point chain's id is taken for other chains too, and new chains are numbered above it.
    EXPECT_EQ(nullptr, builder.CreateChain({}, {}, 10));
    EXPECT_TRUE(builder.AddPointChains({}));
    // Id 11 stood in refused batches and must still be free. The batch passes over 20, which
    // another chain holds: ids have to ascend but need not follow on from each other.
    ASSERT_TRUE(builder.AddPointChains({ At(11, 4, 4, "[0,1]"), At(30, 5, 5, "[0,1]") }));
    EXPECT_EQ(31, builder.CreateChain({ new KRPoint(6, 6) }, { Range("[0,1]") }, -1)->GetId());

    // Nothing of the refused batches is in the geography.
    ASSERT_TRUE(builder.Finish(Path("kept").c_str(), nullptr));
    const auto geography = OpenGeography(Path("kept"));
    EXPECT_EQ(QList<int>({ 5, 10, 11, 20, 30, 31 }), geography->GetObjectChains().keys());
    EXPECT_EQ(6, geography->Size());
    // Chains 5 and 10 have records 0 and 1, so chain 11 has record 2. The value 4 is that of the
    // accepted point, where the refused ones had 1.
    EXPECT_EQ("[0,1]:2=4", ChainText(*geography, 11));
}

TEST_F(PointChains, ALargeBatchGivesTheKeysOfOnePointAtATimeAndRaisesForAPointOutside)
{
    // 400 x 375 points: enough for the batch's keys to be found on several threads.
    std::vector<PointObservation> lattice;
    // 400 columns from x 0.125 to 99.875 and 375 rows from y 99.9 down to 6.4, all inside the
    // bounds. Where k % 3 is 0 the chain is the instant [10,10]. For k = 401 the point is (0.375,
    // 99.65) with [0,100].
    for (int k = 0; k < 150000; ++k)
        lattice.push_back(At(k, 0.125 + 0.25 * (k % 400), 99.9 - 0.25 * (k / 400), k % 3 ? "[0,100]" : "[10,10]"));
    VELTBuilder single(kBounds, nullptr, nullptr);
    AddOnePointAtATime(single, lattice);
    ASSERT_TRUE(single.Finish(Path("single").c_str(), nullptr));
    VELTBuilder bulk(kBounds, nullptr, nullptr);
    ASSERT_TRUE(bulk.AddPointChains(lattice));
    ASSERT_TRUE(bulk.Finish(Path("bulk").c_str(), nullptr));
    EXPECT_TRUE(FileBytes(Path("bulk")) == FileBytes(Path("single")));

    // A point outside the bounds in the middle and one at the end: the batch raises and is not taken.
    VELTBuilder builder(kBounds, nullptr, nullptr);
    std::vector<PointObservation> outside = lattice;
    // One point leaves the bounds in space and the last one in time, with good ones before and
    // between them, so the check has to reach far into the batch.
    outside[75000].point = QPointF(-1, 50);
    outside.back().range = Range("[200,201]");
    EXPECT_EQ("Object not contained by tree bounds", AssertionCondition([&] { builder.AddPointChains(outside); }));
    // The same ids again: had the raising batch left one of them taken, this batch would be
    // refused for ids that are not new.
    ASSERT_TRUE(builder.AddPointChains(lattice));
    EXPECT_EQ(150000, builder.CreateChain({}, {}, -1)->GetId());
}
