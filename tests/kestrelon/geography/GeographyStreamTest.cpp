#include "AssertionText.h"
#include "GeographyFixtures.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "StreamBytes.h"
#include "VELTBuilder.h"

#include <QBuffer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
const RectInT kBounds(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true));

QByteArray Saved(Kestrels& geography)
{
    return StreamBytes([&](QDataStream& out) { EXPECT_TRUE(geography.Save(out, nullptr)); });
}

// Opens the bytes into the geography: "true", "false" or the assertion text.
std::string OpenText(Kestrels& geography, const QByteArray& bytes, ProgressCallback progress = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    bool opened = false;
    const std::string raised = AssertionCondition([&] { opened = geography.Open(in, progress); });
    return raised.empty() ? (opened ? "true" : "false") : raised;
}

QByteArray Raw32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// Where the tree stream of a saved geography begins.
int TreeStart(const QByteArray& geography) { return geography.indexOf(QByteArray::fromHex("07000000") + "1.4.000"); }

// The chain section at the end of a saved geography: next chain id, count and entries.
int ChainSectionSize(const Kestrels& geography)
{
    int size = 8;
    for (const KRObjectChain* chain : const_cast<Kestrels&>(geography).GetObjectChains())
        size += 8 + 4 * chain->GetObservations().size();
    return size;
}

class GeographyStream : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    std::unique_ptr<Kestrels> Built(std::initializer_list<const char*> ranges)
    {
        return PointGeography<Kestrels>(dir.filePath("geography").toStdString(), ranges);
    }

    // The geography's bytes with its chain section replaced by one chain (id 0) of the records.
    QByteArray OneChainOf(Kestrels& geography, const std::vector<int>& records)
    {
        QByteArray bytes = Saved(geography);
        bytes.chop(ChainSectionSize(geography));
        bytes += Raw32(1000) + Raw32(1) + Raw32(0) + Raw32(int(records.size()));
        for (int r : records)
            bytes += Raw32(r);
        return bytes;
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(GeographyStream, SaveThenOpen)
{
    VELTBuilder builder(kBounds, nullptr, nullptr);
    builder.CreateChain({ new KRPoint(1, 2), new KRPoint(3, 4) }, { Range("[0,5)"), Range("[5,9]") }, 4);
    builder.CreateChain({ new KRPoint(7, 8) }, { Range("(1,2)") }, 11);
    const std::string path = dir.filePath("geography").toStdString();
    ASSERT_TRUE(builder.Finish(path.c_str(), nullptr));
    auto geography = OpenGeography(path);
    geography->SetName("wells");
    KRProjectionInfo utm;
    ASSERT_TRUE(utm.SetProjectedCS(KRProjectionInfo::EPSGProjectedCS(32633)));
    geography->SetProjectionSettings(utm);

    const QByteArray bytes = Saved(*geography);
    // Version length 5 and "1.4.4", little-endian.
    EXPECT_EQ("05000000312e342e34", bytes.left(9).toHex().toStdString());

    Kestrels reopened;
    ASSERT_EQ("true", OpenText(reopened, bytes));
    EXPECT_EQ("wells", reopened.GetName());
    EXPECT_EQ(32633, int(reopened.GetProjectionSettings().GetProjectedCS()));
    EXPECT_EQ(GeoPoints, reopened.GetGeographyType());
    EXPECT_EQ(QList<int>({ 4, 11 }), reopened.GetObjectChains().keys());
    EXPECT_EQ(ChainText(*geography, 4), ChainText(reopened, 4));
    EXPECT_EQ(ChainText(*geography, 11), ChainText(reopened, 11));
    EXPECT_EQ("[0,5):0=1 [5,9]:1=3", ChainText(reopened, 4));
    EXPECT_EQ(RangeText(geography->GetTimeBounds()), RangeText(reopened.GetTimeBounds()));
    EXPECT_EQ(3, reopened.Size());
    // The second save gives the same bytes.
    EXPECT_EQ(bytes.toHex(), Saved(reopened).toHex());
}

TEST_F(GeographyStream, EmptyGeography)
{
    Kestrels empty;
    empty.SetName("nothing");
    const QByteArray bytes = Saved(empty);
    Kestrels reopened;
    ASSERT_EQ("true", OpenText(reopened, bytes));
    EXPECT_EQ(0, reopened.GetChainCount());
    EXPECT_EQ(0, reopened.Size());
    EXPECT_EQ("nothing", reopened.GetName());
}

TEST_F(GeographyStream, RefusedOpenings)
{
    Kestrels geography;
    EXPECT_EQ("Incorrect string length", OpenText(geography, QByteArray::fromHex("0a000000") + "1.4.4.....0"));
    auto built = Built({ "[0,1]" });
    const QByteArray bytes = Saved(*built);
    // A geography that has a tree reads nothing.
    EXPECT_EQ("Tree already exists", OpenText(*built, bytes));
    EXPECT_EQ(1, built->GetChainCount());
}

TEST_F(GeographyStream, TouchingInstantsAreRepaired)
{
    const struct
    {
        const char* first;
        const char* second;
        const char* opened;
    } cases[] = {
        { "[5,5]", "[5,9]", "[5,5] (5,9]" },
        { "[1,5]", "[5,5]", "[1,5) [5,5]" },
        { "[5,9]", "[5,5]", "[5,5] (5,9]" }, // stored out of order
        { "[0,5]", "[5,9]", "Overlapping time stamps encountered" },
        { "[0,6]", "[5,9]", "tr1.tmax == tr2.tmin" },
    };
    for (const auto& c : cases) {
        auto source = Built({ c.first, c.second });
        const QByteArray bytes = OneChainOf(*source, { 0, 1 });
        Kestrels geography;
        const std::string result = OpenText(geography, bytes);
        if (result != "true") {
            EXPECT_EQ(c.opened, result) << c.first << " " << c.second;
            continue;
        }
        std::string ranges;
        for (const auto& o : geography.GetChainById(0)->GetObservations())
            ranges += (ranges.empty() ? "" : " ") + RangeText(o.first);
        EXPECT_EQ(c.opened, ranges);
        // The stored boxes carry the repair too.
        EXPECT_EQ(c.opened, StoredBoxTimes(geography, 0));
    }
}

TEST_F(GeographyStream, OlderLayout)
{
    auto source = Built({ "[1,2]", "[3,4]" });
    const QByteArray current = Saved(*source);
    // The tree stream begins with its version text; the geography's name before it is empty.
    const int treeStart = TreeStart(current);
    const QByteArray tree = current.mid(treeStart, current.size() - treeStart - 17 - ChainSectionSize(*source));

    // Version 1.2.7: the older projection record (five doubles, seven empty texts, no parameters),
    // bounds as a text and two whole numbers with flag bytes, chain entries with ignored bytes.
    QByteArray old = Raw32(5) + "1.2.7" + Raw32(GeoPoints);
    old += QByteArray(40, '\0') + QByteArray(28, '\0') + Raw32(0);
    old += Raw32(4) + "pond";
    old += tree;
    old += Raw32(8) + "12345678" + QByteArray::fromHex("0100000000000000") + QByteArray::fromHex("0900000000000000")
           + QByteArray::fromHex("0100");
    old += Raw32(77) + Raw32(2);
    for (int chain : { 0, 1 })
        old += Raw32(chain) + "ign." + Raw32(1) + Raw32(chain) + QByteArray(18, 'x');

    Kestrels geography;
    ASSERT_EQ("true", OpenText(geography, old));
    EXPECT_EQ("pond", geography.GetName());
    // The stored bounds [1,9) take in the chains' ranges without change.
    EXPECT_EQ("[1,9)", RangeText(geography.GetTimeBounds()));
    EXPECT_EQ("[1,2]:0=1", ChainText(geography, 0));
    EXPECT_EQ("[3,4]:1=2", ChainText(geography, 1));
}

TEST_F(GeographyStream, CancelAfterTheFirstChain)
{
    auto source = Built({ "[1,2]", "[3,4]", "[5,6]" });
    Kestrels geography;
    // The tree reports its blocks with percentages; the chains ask with -1, the first one first.
    EXPECT_EQ("false", OpenText(geography, Saved(*source), [](int percent, const char* text) {
                  EXPECT_EQ(nullptr, text);
                  return percent != -1;
              }));
    EXPECT_EQ(1, geography.GetChainCount());
}

TEST_F(GeographyStream, DamagedStreams)
{
    auto source = Built({ "[1,2]", "[3,4]" });
    const QByteArray good = Saved(*source);
    for (int cut = 0; cut < good.size(); ++cut) {
        Kestrels geography;
        const std::string result = OpenText(geography, good.left(cut));
        EXPECT_TRUE(result == "false" || result == "true") << cut << " " << result;
    }
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        { "a chain naming a record the tree does not hold", OneChainOf(*source, { 0, 5 }) },
        { "a chain naming a negative record", OneChainOf(*source, { -1 }) },
        { "a huge observation count", [&] {
              QByteArray b = Saved(*source);
              b.chop(ChainSectionSize(*source));
              return b + Raw32(1000) + Raw32(1) + Raw32(0) + Raw32(0x7FFFFFFF);
          }() },
        { "a huge name length", [&] {
              QByteArray b = good;
              qToLittleEndian<qint32>(0x7FFFFFF0, b.data() + TreeStart(good) - 4);
              return b;
          }() },
        // The type follows the version text; the program writes only 0 to 4.
        { "a geography type of 5", good.left(9) + Raw32(5) + good.mid(13) },
        { "a negative geography type", good.left(9) + Raw32(-1) + good.mid(13) },
    };
    for (const auto& c : cases) {
        Kestrels geography;
        EXPECT_EQ("false", OpenText(geography, c.bytes)) << c.what;
    }
}

TEST_F(GeographyStream, AnObjectThatCannotBeBuiltIsRefusedWhenOpened)
{
    // A polygon and a line whose vertex 3.375 lies inside their boxes, so that only the stored
    // object carries it; that vertex is then overwritten with NaN or infinity in the file's bytes.
    // Before, the geography opened and its first bounds request threw "Bad polygon" or "Bad line".
    const QVector<QPointF> ring { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 2, 3.375 }, { 0, 4 } };
    const QVector<QPointF> path { { 0, 0 }, { 2, 3.375 }, { 4, 4 } };
    const double bad[] = { std::nan(""), HUGE_VAL };
    for (int kind = 0; kind < 2; ++kind) {
        for (const double value : bad) {
            SCOPED_TRACE(std::string(kind == 0 ? "polygon " : "line ") + std::to_string(value));
            VELTBuilder builder(kBounds, nullptr, nullptr);
            TreeObject* object = kind == 0 ? static_cast<TreeObject*>(new KRPolygon(ring)) : new KRLine(path);
            builder.CreateChain({ object }, { Range("[0,5]") }, 0);
            const std::string file = dir.filePath("damaged").toStdString();
            ASSERT_TRUE(builder.Finish(file.c_str(), nullptr));
            QByteArray bytes = Saved(*OpenGeography(file));
            auto stored = [](double v) {
                quint64 bits;
                std::memcpy(&bits, &v, 8);
                char b[8];
                qToLittleEndian(bits, b);
                return QByteArray(b, 8);
            };
            ASSERT_EQ(1, bytes.count(stored(3.375)));
            bytes.replace(stored(3.375), stored(value));

            Kestrels reopened;
            EXPECT_EQ("false", OpenText(reopened, bytes));
            EXPECT_STREQ("The geography holds an object that cannot be built", Kestrels::KRError());
        }
    }
}
