// Rows written through the geodatabase writer as GDAL's ogr2ogr reads them back: one feature filled
// row after row must leave no field of one row in the next, and shapes kept under a key must come
// back on every row that names the key, also once the budget of kept vertices has dropped them.

#include "GDBOutput.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The rows as CSV lines "WKT,v,n,s", without quotes (no value here holds a comma or a quote).
QStringList ReadBack(const QString& gdb)
{
    QProcess process;
    process.start(QStringLiteral("ogr2ogr"), { "-f", "CSV", "-lco", "GEOMETRY=AS_WKT", "-lco",
                                               "STRING_QUOTING=IF_NEEDED", "/vsistdout/", gdb, "-select", "v,n,s" });
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(0, process.exitCode()) << process.readAllStandardError().constData();
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.replaceInStrings(QStringLiteral("\r"), QString()).replaceInStrings(QStringLiteral("\""), QString());
    if (!lines.isEmpty())
        lines.removeFirst(); // the header
    return lines;
}

std::string Lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

GDBOutput::Table PointTable()
{
    GDBOutput::Table table;
    table.name = QStringLiteral("rows");
    table.shapeType = 1;
    table.xOrigin = -1000;
    table.yOrigin = -1000;
    table.xyScale = 1000;
    table.xyTolerance = 0.01;
    table.fields = { { QStringLiteral("v"), GDBOutput::Field::Double, 0 },
                     { QStringLiteral("n"), GDBOutput::Field::Integer, 0 },
                     { QStringLiteral("s"), GDBOutput::Field::String, 8 } };
    return table;
}

class GDBOutputRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) << "scripts/setup-deps.sh";
        ASSERT_EQ(GDBOutput::Success, gdb.Create(path));
        ASSERT_EQ(GDBOutput::Success, gdb.CreateTable(PointTable()));
    }

    // A point of its own, not kept.
    bool Point(double x, double y) { return gdb.SetShape({ 0 }, { x }, { y }); }
    bool KeptPoint(qint64 key, double x, double y) { return gdb.SetShape(key, { 0 }, { x }, { y }); }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rows.gdb"));
    GDBOutput gdb;
};

} // namespace

TEST_F(GDBOutputRows, EveryRowHoldsOnlyWhatWasSetForIt)
{
    // Each row: how it is filled, whether its shape was found kept, and what is read back.
    struct Row
    {
        const char* what;
        std::function<bool(GDBOutput&)> fill; // the shape's result
        bool shaped;
        const char* read;
    } rows[] = {
        { "a kept point with every field",
          [this](GDBOutput& g) {
              g.SetDouble(0, 0.5);
              g.SetInteger(1, 7);
              g.SetString(2, QStringLiteral("abc"));
              return KeptPoint(10, 1, 2);
          },
          true, "POINT (1 2),0.5,7,abc" },
        { "a second key and nothing but the number",
          [this](GDBOutput& g) {
              g.SetInteger(1, 8);
              return KeptPoint(20, 3, 4);
          },
          true, "POINT (3 4),,8," },
        { "the first key again",
          [](GDBOutput& g) {
              g.SetDouble(0, 1.5);
              return g.SetKeptShape(10);
          },
          true, "POINT (1 2),1.5,," },
        { "a key never kept",
          [](GDBOutput& g) {
              g.SetString(2, QStringLiteral("none"));
              return g.SetKeptShape(30);
          },
          false, ",,,none" },
        { "a point of its own after a kept one",
          [this](GDBOutput& g) {
              g.SetKeptShape(20);
              g.SetNull(0);
              return Point(5, 6);
          },
          true, "POINT (5 6),,," },
        { "a kept point set over one of its own",
          [this](GDBOutput& g) {
              Point(9, 9);
              return g.SetKeptShape(20);
          },
          true, "POINT (3 4),,," },
        { "a key given a new point",
          [this](GDBOutput&) { return KeptPoint(10, 7, 8); }, true, "POINT (7 8),,," },
        { "that key again", [](GDBOutput& g) { return g.SetKeptShape(10); }, true, "POINT (7 8),,," },
        { "a key far beyond the record numbers",
          [this](GDBOutput&) { return KeptPoint(qint64(1) << 40, 9, 8); }, true, "POINT (9 8),,," },
        { "a negative key", [this](GDBOutput&) { return KeptPoint(-7, 6, 5); }, true, "POINT (6 5),,," },
        { "the far key again", [](GDBOutput& g) { return g.SetKeptShape(qint64(1) << 40); }, true, "POINT (9 8),,," },
        { "the negative key again", [](GDBOutput& g) { return g.SetKeptShape(-7); }, true, "POINT (6 5),,," },
        { "a far key never kept", [](GDBOutput& g) { return g.SetKeptShape((qint64(1) << 40) + 1); }, false, ",,," },
    };
    QStringList expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gdb.BeginRow();
        EXPECT_EQ(row.shaped, row.fill(gdb));
        ASSERT_EQ(GDBOutput::Success, gdb.InsertRow());
        expected << QString::fromLatin1(row.read);
    }
    // A row is begun before it is filled or inserted.
    EXPECT_FALSE(gdb.SetKeptShape(10));
    EXPECT_EQ(GDBOutput::Failure, gdb.InsertRow());
    ASSERT_EQ(GDBOutput::Success, gdb.Close());
    EXPECT_EQ(Lines(expected), Lines(ReadBack(path)));
}

TEST_F(GDBOutputRows, KeptShapesBeyondTheBudgetAreDroppedNotMixedUp)
{
    // Room for two points: the third drops the first two, which are then made again.
    gdb.SetKeptVertexBudget(2);
    struct Step
    {
        qint64 key;
        bool kept;   // whether SetKeptShape finds it
        double x, y; // the point the key stands for
    } steps[] = {
        { 1, false, 1, 1 }, { 2, false, 2, 2 }, { 1, true, 1, 1 }, { 3, false, 3, 3 },
        { 2, false, 2, 2 }, { 3, true, 3, 3 },  { 2, true, 2, 2 }, { 1, false, 1, 1 },
    };
    QStringList expected;
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        gdb.BeginRow();
        gdb.SetInteger(1, step.key);
        EXPECT_EQ(step.kept, gdb.SetKeptShape(step.key));
        if (!step.kept)
            ASSERT_TRUE(KeptPoint(step.key, step.x, step.y));
        ASSERT_EQ(GDBOutput::Success, gdb.InsertRow());
        expected << QStringLiteral("POINT (%1 %2),,%3,").arg(step.x).arg(step.y).arg(step.key);
    }
    ASSERT_EQ(GDBOutput::Success, gdb.Close());
    EXPECT_EQ(Lines(expected), Lines(ReadBack(path)));
}
