/*
 * Feeds the GAL, GWT and Gauss matrix readers byte arrays held in memory and compares the rows
 * they store with expected ones. Every reading goes through Read(), which puts the bytes in a
 * QBuffer, has the chosen reader fill a new AdjacencySet over a geography from Points(), and
 * copies the set back into plain Rows. Expected rows stand in the tests themselves or come through
 * Expected() from a text file of results. Neighbour order is compared as stored, except for the
 * Columbus files, where Sorted() evens it out on both sides. A refused file must give its message
 * and leave the set empty.
 */
#include "AdjacencySet.h"
#include "KRPoint.h"
#include "MDatum.h"
#include "MVectorData.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "importers/FmtWeightsReader.h"
#include "importers/GalWeightsReader.h"
#include "importers/GwtWeightsReader.h"
#include "importers/WeightIdentifiers.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

// Expected rows are worked by hand from the files, or come from R's spdep reading the same files
// (tests/data/weightfiles/weightfiles.R and its output weightfiles.txt). Gauss matrix files are
// built here field by field from their header layouts.

// Texts print as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

using Row = std::vector<std::pair<int, float>>;
using Rows = std::map<int, Row>;

// Chooses the reader in Read(). Fmt is given no id map: matrix files name objects by row and
// column, so ids passed along with it have no effect.
enum Format { Gal, Gwt, Fmt };

struct ReadResult
{
    bool ok = false;
    bool includeEgo = false;
    QString error;
    // An object gets its key with its first neighbour, so one whose row is empty has no key; that
    // is why the island's object 4 is expected to count 0.
    Rows rows;
    bool setEmpty = true;
};

class WeightFileReaders : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // n points, object index = chain id; all exist over [0, 100].
    Geography& Points(int n)
    {
        // Building writes a geography to disk and opens it, so the last one is reused while the
        // count stays the same; the cut and damaged files alone take hundreds of readings with 49
        // objects. Asking for another count destroys the geography that earlier references point
        // to, so nothing may hold on to one across such a call.
        if (mGeography && int(mGeography->GetObjectCount()) == n)
            return *mGeography;
        // The name holds the count, so a new geography doesn't write over the file of the one
        // still open, which has a different count.
        const std::string path = mDir.filePath(QStringLiteral("g%1").arg(n)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(i % 10, i / 10.0) }, { timeRange(0, 100, true, true) }, i);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        mGeography = std::make_unique<Geography>();
        EXPECT_TRUE(mGeography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        return *mGeography;
    }

    static QSet<int> AllObjects(int n)
    {
        QSet<int> live;
        for (int i = 0; i < n; ++i)
            live.insert(i);
        return live;
    }

    // The geography has all its objects over [0, 100] in every test, so whether an object counts
    // as absent is decided by the live set alone, not by the points.
    ReadResult Read(Format format, const QByteArray& bytes, int objects, const QSet<int>& live,
                    const QMap<MDatum, int>& ids = {})
    {
        Geography& geography = Points(objects);
        // A new set for each reading, so "left as it was" can be checked as IsEmpty(), and the set
        // is gone before Points() can replace the geography it points to.
        AdjacencySet set(QStringLiteral("imported"), &geography, false, false);
        QBuffer device;
        device.setData(bytes);
        // Without the Text flag carriage returns reach the reader, as the case with Windows line
        // ends needs.
        device.open(QIODevice::ReadOnly);
        ReadResult result;
        const TimeStamp stamp(0, 100, true, true);
        if (format == Gal)
            result.ok =
                GalWeightsReader::ReadGALWeights(device, stamp, live, ids, set, result.includeEgo, result.error);
        else if (format == Gwt)
            result.ok =
                GwtWeightsReader::ReadGWTWeights(device, stamp, live, ids, set, result.includeEgo, result.error);
        else
            result.ok = FmtWeightsReader::ReadFMTWeights(device, stamp, live, set, result.includeEgo, result.error);
        result.setEmpty = set.IsEmpty();
        for (int i = 0; i < objects && !set.IsEmpty(); ++i) {
            QVector<neighborDatum> row;
            if (!set.GetSpatialWeights(unsigned(i), 50, row, VELT_MissingData(), false))
                continue;
            for (const neighborDatum& d : row) {
                // These files carry weights alone, so the readers must leave angle and distance at
                // 0.
                EXPECT_EQ(d.angle, 0.0f);
                EXPECT_EQ(d.distance, 0.0f);
                result.rows[i].push_back({ d.id, d.weight });
            }
        }
        return result;
    }

    ReadResult Read(Format format, const QByteArray& bytes, int objects = 5)
    {
        return Read(format, bytes, objects, AllObjects(objects));
    }

    static QByteArray Fixture(const QString& name)
    {
        QFile file(TestPaths::Data(QStringLiteral("weightfiles/")) + name);
        // A GAL file of no bytes counts as good, so without this check a fixture that can't be
        // opened would let the GAL part of the cut and damaged files pass with nothing read.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // The lines "<tag> i: ..." of spdep's output: neighbours (0-based) with weights after a colon.
    static Rows Expected(const QString& tag)
    {
        Rows rows;
        QFile file(TestPaths::Data(QStringLiteral("weightfiles/weightfiles.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            // Traced on "x.gwt 3: 0:0.5 7": the object is 3 once the colon is cut off "3:",
            // neighbour 0 weighs 0.5, and neighbour 7, having no colon, weighs 1 as in a GAL file.
            const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() < 2 || parts[0] != tag)
                continue;
            const int object = parts[1].chopped(1).toInt();
            // Taking the reference creates the row, so an object without neighbours has an empty
            // one. Rows from Read() lack such keys, hence the erasing in Sorted().
            Row& row = rows[object];
            for (int k = 2; k < parts.size(); ++k) {
                const QStringList entry = parts[k].split(QLatin1Char(':'));
                row.push_back({ entry[0].toInt(), entry.size() > 1 ? entry[1].toFloat() : 1.0f });
            }
        }
        return rows;
    }

    // Sorts each row by neighbour, then weight, and drops empty rows, so that two results compare
    // equal whatever order the neighbours came in. The argument is a copy, so the caller's rows
    // keep their order.
    static Rows Sorted(Rows rows)
    {
        for (auto& entry : rows)
            std::sort(entry.second.begin(), entry.second.end());
        for (auto it = rows.begin(); it != rows.end();)
            it = it->second.empty() ? rows.erase(it) : std::next(it);
        return rows;
    }

    QTemporaryDir mDir;
    std::unique_ptr<Geography> mGeography;
};

// spdep's columbus neighbours written by write.nb.gal and write.sn2gwt, read back by read.gal and
// read.gwt2nb: our rows hold the same neighbours and weights (float precision).
TEST_F(WeightFileReaders, ColumbusFilesGiveSpdepsNeighbours)
{
    const Rows r = Expected(QStringLiteral("columbus-old.gal"));
    ASSERT_EQ(r.size(), 49u);
    ReadResult old = Read(Gal, Fixture(QStringLiteral("columbus-old.gal")), 49);
    ASSERT_TRUE(old.ok) << old.error.toStdString();
    EXPECT_EQ(Sorted(old.rows), Sorted(r));
    EXPECT_FALSE(old.includeEgo);

    // The island's record: "5 0" and an empty neighbour line.
    ReadResult island = Read(Gal, Fixture(QStringLiteral("island.gal")), 49);
    ASSERT_TRUE(island.ok) << island.error.toStdString();
    EXPECT_EQ(Sorted(island.rows), Sorted(Expected(QStringLiteral("island.gal"))));
    EXPECT_EQ(island.rows.count(4), 0u);

    // Region ids 1001 .. 1049 in the file, matched through an integer id dataset.
    QMap<MDatum, int> regionIds;
    // The region id stands where a neighbour would: a line for object i with the entry 1001 gives
    // the pair 1001 to i.
    for (const auto& entry : Expected(QStringLiteral("ids")))
        regionIds.insert(MDatum(entry.second.at(0).first), entry.first);
    // A repeated region id would overwrite its entry, so 49 entries also mean 49 different ids.
    ASSERT_EQ(regionIds.size(), 49);
    ReadResult byRegion = Read(Gal, Fixture(QStringLiteral("columbus.gal")), 49, AllObjects(49), regionIds);
    ASSERT_TRUE(byRegion.ok) << byRegion.error.toStdString();
    EXPECT_EQ(Sorted(byRegion.rows), Sorted(Expected(QStringLiteral("columbus.gal"))));

    QMap<MDatum, int> names;
    for (int i = 0; i < 49; ++i)
        names.insert(MDatum(QStringLiteral("A%1").arg(i + 1)), i);
    ReadResult byName = Read(Gal, Fixture(QStringLiteral("text-ids.gal")), 49, AllObjects(49), names);
    ASSERT_TRUE(byName.ok) << byName.error.toStdString();
    EXPECT_EQ(Sorted(byName.rows), Sorted(Expected(QStringLiteral("text-ids.gal"))));

    ReadResult gwt = Read(Gwt, Fixture(QStringLiteral("columbus.gwt")), 49);
    ASSERT_TRUE(gwt.ok) << gwt.error.toStdString();
    const Rows expected = Sorted(Expected(QStringLiteral("columbus.gwt")));
    const Rows got = Sorted(gwt.rows);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& entry : expected) {
        const Row& row = got.at(entry.first);
        // Both rows are indexed by k below, so a difference in length has to end the test here.
        ASSERT_EQ(row.size(), entry.second.size()) << "object " << entry.first;
        for (size_t k = 0; k < row.size(); ++k) {
            EXPECT_EQ(row[k].first, entry.second[k].first);
            EXPECT_NEAR(row[k].second, entry.second[k].second, 1e-6);
        }
    }
}

// The field ok decides which others count: rows and includeEgo are compared for an accepted file,
// error for a refused one. The error is just the part after the common opening sentence, so ""
// with ok false expects that sentence and nothing more.
struct TextCase
{
    const char* name;
    Format format;
    const char* text;
    bool ok;
    Rows rows; // 0-based, file order
    const char* error;
    bool includeEgo;
};

// Worked by hand; objects 0 .. 4 of which 3 does not exist at the time; no id dataset.
TEST_F(WeightFileReaders, TextCasesByHand)
{
    const QString problem = QStringLiteral("A problem was encountered reading in the spatial weight file");
    // In a GAL record one line gives object and count, the next its neighbours. In the first case
    // "1 2" and "2 3" give object 0 the neighbours 1 and 2; "2 1" and "1 1" give object 1 the
    // single neighbour 0, the second token being past the count. The blank line where a record
    // should begin ends the reading, so "5 1" is not seen. A blank neighbour line is different: it
    // fits a count of 0 and refuses a count of 2.
    const std::vector<TextCase> cases = {
        { "GAL stops at a blank line",
          Gal,
          "5\n1 2\n2 3\n2 1\n1 1\n\n5 1\n1\n",
          true,
          { { 0, { { 1, 1 }, { 2, 1 } } }, { 1, { { 0, 1 } } } },
          "",
          false },
        { "GAL absent object with count 0 is accepted",
          Gal,
          "5\n4 0\n\n1 1\n2\n",
          true,
          { { 0, { { 1, 1 } } } },
          "",
          false },
        { "GAL absent object with count 1",
          Gal,
          "5\n4 1\n1\n",
          false,
          {},
          ":\n an object (id: 4) doesn't exist at the specified time",
          false },
        { "GAL absent neighbour",
          Gal,
          "5\n1 1\n4\n",
          false,
          {},
          ":\n an object (id: 4) doesn't exist at the specified time",
          false },
        { "GAL empty neighbour line with count 2", Gal, "5\n1 2\n\n", false, {}, "", false },
        { "GAL neighbour line at the end of the file", Gal, "5\n1 2", false, {}, "", false },
        { "GAL fewer neighbours than counted",
          Gal,
          "5\n1 3\n2 3\n",
          false,
          {},
          ":\n an object (id: ) doesn't exist at the specified time",
          false },
        { "GAL tokens beyond the count are ignored", Gal, "5\n1 1\n2 3 5\n", true, { { 0, { { 1, 1 } } } }, "", false },
        { "GAL self-neighbour", Gal, "5\n2 2\n1 2\n", true, { { 1, { { 0, 1 }, { 1, 1 } } } }, "", true },
        { "GAL a later record replaces the row", Gal, "5\n1 1\n2\n1 1\n3\n", true, { { 0, { { 2, 1 } } } }, "", false },
        { "GAL negative count",
          Gal,
          "5\n1 -1\n2\n",
          false,
          {},
          ":\n the neighbour count of object (id: 1) on line 2 is not a number from 0 up",
          false },
        { "GAL count past the int range",
          Gal,
          "5\n1 2147483648\n2\n",
          false,
          {},
          ":\n the neighbour count of object (id: 1) on line 2 is not a number from 0 up",
          false },
        { "GAL huge count",
          Gal,
          "5\n1 2147483647\n2 3\n",
          false,
          {},
          ":\n an object (id: ) doesn't exist at the specified time",
          false },
        { "GAL count that is no number",
          Gal,
          "5\n1 x\n2\n",
          false,
          {},
          ":\n the neighbour count of object (id: 1) on line 2 is not a number from 0 up",
          false },
        { "GAL id past the int range",
          Gal,
          "5\n4294967297 1\n2\n",
          false,
          {},
          ":\n an object (id: 4294967297) doesn't exist at the specified time",
          false },
        { "GAL id 0 names no object",
          Gal,
          "5\n0 1\n2\n",
          false,
          {},
          ":\n an object (id: 0) doesn't exist at the specified time",
          false },
        { "GAL Windows line ends and extra blanks",
          Gal,
          "5\r\n 1\t 2 \r\n2   5\r\n",
          true,
          { { 0, { { 1, 1 }, { 4, 1 } } } },
          "",
          false },
        { "GAL empty file", Gal, "", true, {}, "", false },
        { "GWT rows in file order",
          Gwt,
          "0 5 x id\n1 2 0.5\n1 3 0.25\n",
          true,
          { { 0, { { 1, 0.5f }, { 2, 0.25f } } } },
          "",
          false },
        { "GWT lines of one origin apart, a repeated pair twice",
          Gwt,
          "h\n1 2 0.5\n2 1 1\n1 2 0.5\n",
          true,
          { { 0, { { 1, 0.5f }, { 1, 0.5f } } }, { 1, { { 0, 1 } } } },
          "",
          false },
        { "GWT weight that is no number weighs 0",
          Gwt,
          "h\n1 2 x\n1 3\n",
          true,
          { { 0, { { 1, 0 }, { 2, 0 } } } },
          "",
          false },
        { "GWT stops at a blank line", Gwt, "h\n1 2 1\n\n1 4 1\n", true, { { 0, { { 1, 1 } } } }, "", false },
        { "GWT self-pair", Gwt, "h\n5 5 2\n", true, { { 4, { { 4, 2 } } } }, "", true },
        { "GWT absent origin",
          Gwt,
          "h\n4 1 1\n",
          false,
          {},
          ":\n an object (id: 4) doesn't exist at the specified time",
          false },
        { "GWT absent neighbour",
          Gwt,
          "h\n1 4 1\n",
          false,
          {},
          ":\n an object (id: 4) doesn't exist at the specified time",
          false },
        { "GWT missing neighbour",
          Gwt,
          "h\n1\n",
          false,
          {},
          ":\n an object (id: ) doesn't exist at the specified time",
          false },
        { "GWT nan weight", Gwt, "h\n1 2 nan\n", false, {}, ":\n the weight on line 2 is not a finite number", false },
        { "GWT inf weight",
          Gwt,
          "h\n1 2 0.5\n1 3 -inf\n",
          false,
          {},
          ":\n the weight on line 3 is not a finite number",
          false },
        { "GWT weight beyond the float range",
          Gwt,
          "h\n1 2 1e39\n",
          false,
          {},
          ":\n the weight on line 2 is not a finite number",
          false },
    };
    // Object 3 is missing, which the files call 4. Of the large numbers above, 4294967297 is 2^32
    // + 1 and would become 1 if cut to 32 bits, so its case shows that it doesn't end up as object
    // 0. 1e39 is finite as a double but above the largest float, about 3.4e38, and is refused like
    // inf.
    const QSet<int> live { 0, 1, 2, 4 };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = Read(c.format, QByteArray(c.text), 5, live);
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        if (c.ok) {
            // Compared unsorted, so neighbours must stand in file order, repeated pairs included.
            EXPECT_EQ(result.rows, c.rows);
            EXPECT_EQ(result.includeEgo, c.includeEgo);
        } else {
            EXPECT_EQ(result.error, problem + QString::fromUtf8(c.error));
            EXPECT_TRUE(result.setEmpty) << "a refused file leaves the set as it was";
        }
    }
}

TEST_F(WeightFileReaders, IdentifiersThroughAnIdDataset)
{
    QMap<MDatum, int> text { { MDatum(QStringLiteral("A17")), 2 },
                             { MDatum(QStringLiteral("B")), 0 },
                             { MDatum(QStringLiteral("Zürich")), 1 } };
    ReadResult a17 = Read(Gal, "h\nA17 2\nB Zürich\n", 5, AllObjects(5), text);
    ASSERT_TRUE(a17.ok) << a17.error.toStdString();
    // Rows hold object indexes, not the file's names: "A17" is 2, "B" is 0 and "Zürich" is 1. The
    // ü must survive the decoding of the bytes for the last to match.
    EXPECT_EQ(a17.rows, (Rows { { 2, { { 0, 1 }, { 1, 1 } } } }));
    ReadResult unmatched = Read(Gwt, "h\nA17 A18 1\n", 5, AllObjects(5), text);
    EXPECT_FALSE(unmatched.ok);
    EXPECT_EQ(unmatched.error,
              QStringLiteral("A problem was encountered reading in the spatial weight file:\n an object "
                             "identifier (id: A18) didn't match any value in the id dataset"));

    // Integer ids: a token that is no integer matches nothing (it would read as 0 otherwise).
    QMap<MDatum, int> integers { { MDatum(0), 1 }, { MDatum(7), 2 } };
    // Here 0 is a real id, that of object 1, so a token wrongly read as 0 would find an object
    // instead of failing.
    EXPECT_TRUE(Read(Gwt, "h\n7 0 0.5\n", 5, AllObjects(5), integers).ok);
    EXPECT_FALSE(Read(Gwt, "h\n7 x 0.5\n", 5, AllObjects(5), integers).ok);
    // Decimal ids: "nan" matches nothing.
    QMap<MDatum, int> decimals { { MDatum(1.5), 1 }, { MDatum(2.0), 2 } };
    // The token "2" has no decimal point and must still match 2.0.
    EXPECT_EQ(Read(Gwt, "h\n1.5 2 1\n", 5, AllObjects(5), decimals).rows, (Rows { { 1, { { 2, 1 } } } }));
    EXPECT_FALSE(Read(Gwt, "h\n1.5 nan 1\n", 5, AllObjects(5), decimals).ok);
    // An id whose object does not exist at the time.
    ReadResult absent = Read(Gwt, "h\n7 0 1\n", 5, QSet<int> { 1 }, integers);
    // 7 is in the dataset but leads to object 2, and only object 1 is live. The message quotes the
    // id as the file has it, not the index.
    EXPECT_EQ(absent.error, QStringLiteral("A problem was encountered reading in the spatial weight file:\n an object "
                                           "(id: 7) doesn't exist at the specified time"));
}

TEST_F(WeightFileReaders, DatumFromTextKinds)
{
    // The second argument gives the kind of datum to make: 0 an integer, 1 a decimal, 2 a text.
    // Any of these would parse "1", so the throw below is due to the kind 3 alone.
    EXPECT_EQ(WeightIdentifiers::DatumFromText(QStringLiteral("42"), 0).type(), MDatum::Integer);
    EXPECT_EQ(WeightIdentifiers::DatumFromText(QStringLiteral("4.5"), 1), MDatum(4.5));
    EXPECT_EQ(WeightIdentifiers::DatumFromText(QStringLiteral("A17"), 2), MDatum(QStringLiteral("A17")));
    try {
        WeightIdentifiers::DatumFromText(QStringLiteral("1"), 3);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid data type"), std::string::npos);
    }
}

// A Gauss matrix file in one of the four layouts, fields little-endian at the offsets of each layout.
class GaussMatrix
{
public:
    enum Layout { Short, Extended, Version0, Version1 };

    // Writes a header that the reader accepts, with the fields below set and the rest 0, then the
    // values row by row as 8-byte doubles. The number of values is not tied to rows and columns,
    // so a test can announce more than it supplies.
    GaussMatrix(Layout layout, int rows, int columns, const std::vector<double>& values)
    {
        switch (layout) {
        case Short:
            mBytes = QByteArray(16, '\0');
            Put16(0, 0xDDDD);
            // A count of -1 wraps to 0xFFFF here and to 0xFFFFFFFF in the 32-bit layouts; the
            // refusal tests expect it to be read back as negative.
            Put16(2, quint16(rows));
            Put16(4, quint16(columns));
            break;
        case Extended:
            mBytes = QByteArray(16, '\0');
            Put16(0, 0xEEDD);
            Put32(4, quint32(rows));
            Put32(8, quint32(columns));
            break;
        case Version0:
            mBytes = QByteArray(136, '\0');
            Put32(4, 0xEECDCDCD);
            Put32(24, 2);
            Put32(128, quint32(rows));
            Put32(132, quint32(columns));
            break;
        case Version1:
            mBytes = QByteArray(136, '\0');
            Put16(0, 0xFFFF);
            Put16(2, 0xFFFF);
            // Fields left at 0 matter too: a 1 at offset 20 is refused as byte order and a 1 at 52
            // as complex. The fields at 60 and 64 hold the kind and the element order, which the
            // refusal tests change in turn.
            Put32(28, 0xABCDEF01);
            Put32(60, 2);
            Put32(64, 1);
            Put32(128, quint32(rows));
            Put32(132, quint32(columns));
            break;
        }
        for (double v : values) {
            char bytes[8];
            qToLittleEndian(v, bytes);
            mBytes.append(bytes, 8);
        }
    }

    // Overwrites bytes in place after the constructor has filled them, so a test can spoil one
    // field of a good header. Offset plus width must stay within the bytes already there.
    // Returning the object lets several changes be chained.
    GaussMatrix& Put16(int offset, quint16 value)
    {
        qToLittleEndian(value, mBytes.data() + offset);
        return *this;
    }
    GaussMatrix& Put32(int offset, quint32 value)
    {
        qToLittleEndian(value, mBytes.data() + offset);
        return *this;
    }
    // Returned by value, so the bytes outlast the temporary matrix that the tests build and alter
    // in one expression.
    QByteArray Bytes() const { return mBytes; }

private:
    QByteArray mBytes;
};

TEST_F(WeightFileReaders, GaussMatricesInEveryLayout)
{
    // 3 x 3 for 3 objects: row 0 names 1 (0.5) and 2 (2); row 1 has a negative and a zero entry
    // only; row 2 names itself.
    const std::vector<double> values { 0, 0.5, 2, -1, 0, 0, 0, 0, 0.25 };
    const Rows expected { { 0, { { 1, 0.5f }, { 2, 2 } } }, { 2, { { 2, 0.25f } } } };
    for (auto layout : { GaussMatrix::Short, GaussMatrix::Extended, GaussMatrix::Version0, GaussMatrix::Version1 }) {
        SCOPED_TRACE(int(layout));
        ReadResult result = Read(Fmt, GaussMatrix(layout, 3, 3, values).Bytes(), 3);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.rows, expected);
        EXPECT_TRUE(result.includeEgo);
        // Bytes after the last value are ignored.
        EXPECT_TRUE(Read(Fmt, GaussMatrix(layout, 3, 3, values).Bytes() + QByteArray(5, 'x'), 3).ok);
        // One value short, and one byte short.
        const QByteArray whole = GaussMatrix(layout, 3, 3, values).Bytes();
        // Cutting 8 takes away the whole last value, cutting 1 leaves 7 of its 8 bytes. Rows 0 and
        // 1 are complete by then and row 0 has neighbours, so the empty set shows that nothing is
        // kept from a file that ends too early.
        for (int cut : { 8, 1 }) {
            ReadResult shortFile = Read(Fmt, whole.left(whole.size() - cut), 3);
            EXPECT_FALSE(shortFile.ok);
            EXPECT_EQ(shortFile.error, QStringLiteral("The end of the file was encountered unexpectedly"));
            EXPECT_TRUE(shortFile.setEmpty);
        }
    }
    // Two more columns than objects: the first two values of every row are dropped.
    ReadResult offset = Read(Fmt, GaussMatrix(GaussMatrix::Extended, 2, 4, { 9, 9, 0, 1, 7, 7, 3, 0 }).Bytes(), 2);
    // Four columns less two objects leaves two to drop: { 9, 9, 0, 1 } becomes { 0, 1 }, so object
    // 0 names object 1 with weight 1, and { 7, 7, 3, 0 } becomes { 3, 0 }, so object 1 names
    // object 0 with weight 3.
    ASSERT_TRUE(offset.ok) << offset.error.toStdString();
    EXPECT_EQ(offset.rows, (Rows { { 0, { { 1, 1 } } }, { 1, { { 0, 3 } } } }));
    EXPECT_FALSE(offset.includeEgo);
    // Fewer rows than objects: the rest keep empty rows.
    ReadResult fewer = Read(Fmt, GaussMatrix(GaussMatrix::Short, 1, 3, { 0, 1, 1 }).Bytes(), 3);
    EXPECT_EQ(fewer.rows, (Rows { { 0, { { 1, 1 }, { 2, 1 } } } }));
}

TEST_F(WeightFileReaders, GaussMatrixRefusals)
{
    // Matrix rows and columns count from 0, so the id in this message is the index itself, unlike
    // in GAL and GWT files without an id dataset, where 4 means object 3.
    const QString absent1 = QStringLiteral(
        "A problem was encountered reading in the spatial weight file:\n an object (id: 1) doesn't exist at the specified time");
    const std::vector<double> identity { 1, 0, 0, 1 };
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString error;
    };
    const QString eof = QStringLiteral("The end of the file was encountered unexpectedly");
    const QString real = QStringLiteral("The matrix must hold real-valued numbers");
    const QString matrix = QStringLiteral("The FMT file must hold matrix values");
    const QString unrecognized = QStringLiteral("Unrecognized Gauss matrix file format");
    const QString negative = QStringLiteral("The Gauss matrix file gives a negative row or column count");
    using G = GaussMatrix;
    // Where a case breaks two things, the expected message shows which check comes first. For
    // version 1 the order is second word, byte order, magic, complex, kind, element order. The
    // short layout looks at its counts before the value kind, the extended one the other way
    // round. 0x80000000 is 2^31, negative as a signed 32-bit count, while 0x7FFFFFFF is the
    // largest positive one and must fail on row 1, the first absent object, not after a run
    // through all rows.
    const std::vector<Case> cases = {
        { "empty file", QByteArray(), eof },
        { "unknown layout word", G(G::Short, 2, 2, identity).Put16(0, 0x1234).Bytes(),
          "Unrecognized Gauss matrix format" },
        { "short: complex", G(G::Short, 2, 2, identity).Put16(8, 0x8086).Bytes(), real },
        { "short: negative count before the value kind", G(G::Short, -1, 2, {}).Put16(8, 0x8086).Bytes(), negative },
        { "short: truncated header", G(G::Short, 2, 2, {}).Bytes().left(9), eof },
        { "extended: complex before the counts", G(G::Extended, -1, 2, identity).Put16(2, 0x8086).Bytes(), real },
        { "extended: negative columns", G(G::Extended, 2, -5, identity).Bytes(), negative },
        { "extended: 2^31 rows", G(G::Extended, 0, 2, identity).Put32(4, 0x80000000u).Bytes(), negative },
        { "extended: huge rows fail on the first absent row", G(G::Extended, 0x7FFFFFFF, 0, {}).Bytes(), absent1 },
        { "extended: huge columns meet the end of the file", G(G::Extended, 1, 0x7FFFFFFF, { 0, 0, 0, 0 }).Bytes(),
          eof },
        { "version 0: magic before complex and kind",
          G(G::Version0, 2, 2, identity).Put32(4, 1).Put32(20, 1).Put32(24, 3).Bytes(), "Invalid matrix format" },
        { "version 0: complex before kind", G(G::Version0, 2, 2, identity).Put32(20, 1).Put32(24, 3).Bytes(), real },
        { "version 0: kind", G(G::Version0, 2, 2, identity).Put32(24, 3).Bytes(), matrix },
        { "version 0: header cut before the counts", G(G::Version0, 2, 2, {}).Bytes().left(130), eof },
        { "version 1: second word first", G(G::Version1, 2, 2, identity).Put16(2, 0).Put32(20, 1).Bytes(),
          unrecognized },
        { "version 1: byte order before magic", G(G::Version1, 2, 2, identity).Put32(20, 1).Put32(28, 0).Bytes(),
          "Forward (big endian) byte order is not supported" },
        { "version 1: magic before complex", G(G::Version1, 2, 2, identity).Put32(28, 0).Put32(52, 1).Bytes(),
          unrecognized },
        { "version 1: complex before kind", G(G::Version1, 2, 2, identity).Put32(52, 1).Put32(60, 5).Bytes(),
          "Complex-valued matrices are not supported" },
        { "version 1: kind before order", G(G::Version1, 2, 2, identity).Put32(60, 5).Put32(64, 2).Bytes(), matrix },
        { "version 1: column order", G(G::Version1, 2, 2, identity).Put32(64, 2).Bytes(),
          "The FMT matrix file must be in row-major order" },
        { "absent row before its values", G(G::Short, 2, 2, { 1, 0 }).Bytes(), absent1 },
        { "absent column", G(G::Short, 1, 2, { 0, 1 }).Bytes(), absent1 },
        { "nan value", G(G::Short, 1, 2, { std::nan(""), 0 }).Bytes(),
          "A problem was encountered reading in the spatial weight file:\n the value in row 0, column 0 is not a finite number" },
        { "infinite value", G(G::Short, 1, 2, { 0, -std::numeric_limits<double>::infinity() }).Bytes(),
          "A problem was encountered reading in the spatial weight file:\n the value in row 0, column 1 is not a finite number" },
        { "value beyond the float range", G(G::Short, 1, 2, { 1e300, 0 }).Bytes(),
          "A problem was encountered reading in the spatial weight file:\n the value in row 0, column 0 is not a finite number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Object 1 does not exist at the time.
        ReadResult result = Read(Fmt, c.bytes, 3, QSet<int> { 0, 2 });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.setEmpty);
    }
}

// Every cut of a good file, and every byte of it replaced: a result either way, never a crash, and
// a refused file leaves nothing behind.
TEST_F(WeightFileReaders, CutAndDamagedFilesGiveAResult)
{
    // Each byte kept adds a reading for its cut and more for damage, so the text files are held to
    // 400 bytes; the matrix has 136 + 9 * 8 = 208.
    const std::vector<std::pair<Format, QByteArray>> files {
        { Gal, Fixture(QStringLiteral("columbus-old.gal")).left(400) },
        { Gwt, Fixture(QStringLiteral("columbus.gwt")).left(400) },
        { Fmt, GaussMatrix(GaussMatrix::Version1, 3, 3, { 0, 1, 1, 1, 0, 1, 1, 1, 0 }).Bytes() },
    };
    for (const auto& file : files) {
        for (int cut = 0; cut <= file.second.size(); ++cut) {
            const ReadResult result = Read(file.first, file.second.left(cut), 49);
            // Some cuts leave a good file, such as a GAL file cut to nothing, so acceptance is no
            // failure here and only refusals are looked at.
            if (!result.ok) {
                EXPECT_FALSE(result.error.isEmpty());
                EXPECT_TRUE(result.setEmpty);
            }
        }
        // One offset in three is tried, each with four different bytes: 70 offsets and 280
        // readings for the 208 bytes of the matrix.
        for (int at = 0; at < file.second.size(); at += 3) {
            for (char c : { '\0', '-', '9', '\xff' }) {
                // A new copy each time, so a reading meets one damaged byte and not those before
                // it.
                QByteArray damaged = file.second;
                damaged[at] = c;
                const ReadResult result = Read(file.first, damaged, 49);
                EXPECT_TRUE(result.ok || !result.error.isEmpty());
            }
        }
    }
}
} // namespace
