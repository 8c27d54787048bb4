#pragma once
// Geographies for the writer tests, registered with a started main window: built from objects by
// hand or imported from a shapefile of tests/data/spdata with its geometry builder, with datasets
// added slice by slice; the readers that share no code with the writers run as processes.

#include "BuiltChains.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ShapefileBuilders.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <shapefil.h>

namespace GeographyExportTest {

// Seconds since 14 September 1752 of 1 January of 2001, 2002 and 2003 (Python's datetime).
const qint64 jan2001 = 7835529600LL;
const qint64 jan2002 = 7867065600LL;
const qint64 jan2003 = 7898601600LL;

template <typename T>
struct Slice
{
    TimeStamp stamp;
    QVector<T> values;
    QSet<int> missing;
};

template <typename T>
int AddSlices(MGeoVectorData* geography, const QString& name, DataType type, const QList<Slice<T>>& slices)
{
    MVectorDataSource* source = geography->GetVectorDataSource();
    const int id = source->NewVectorDataset(name, type, MVectorDataset::TimeSlice, 1, QString());
    for (const Slice<T>& slice : slices)
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, slice.stamp, slice.values, slice.missing, true, true))
            << qPrintable(name);
    return id;
}

// What a reader printed; its error output when it failed.
inline QByteArray RunText(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << qPrintable(program);
    EXPECT_EQ(0, process.exitCode()) << qPrintable(program) << "\n" << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

// The one JSON object a reader printed.
inline QJsonObject RunReader(const QString& program, const QStringList& arguments)
{
    QJsonParseError error {};
    const QJsonObject read = QJsonDocument::fromJson(RunText(program, arguments), &error).object();
    EXPECT_EQ(QJsonParseError::NoError, error.error) << qPrintable(program);
    return read;
}

inline QString Script(const char* name) { return TestPaths::Data(QStringLiteral("export/") + QLatin1String(name)); }

struct Columns
{
    QVector<double> decimal;
    QVector<int> integer;
};

// Two numeric columns of a table of tests/data/spdata, read with shapelib's reader.
inline Columns ReadColumns(const QString& table, const char* decimal, const char* integer)
{
    Columns c;
    DBFHandle dbf = DBFOpen(QFile::encodeName(TestPaths::Data("spdata/" + table + ".dbf")).constData(), "rb");
    if (!dbf)
        return c;
    for (int r = 0; r < DBFGetRecordCount(dbf); ++r) {
        c.decimal << DBFReadDoubleAttribute(dbf, r, DBFGetFieldIndex(dbf, decimal));
        c.integer << DBFReadIntegerAttribute(dbf, r, DBFGetFieldIndex(dbf, integer));
    }
    DBFClose(dbf);
    return c;
}

class Fixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }

    // A geography of the objects, each one chain over its ranges.
    MGeoVectorData* Build(const QVector<ObjectShapes>& objects, const QString& name, TimeFormat format,
                          const Rect2D& box = Rect2D { -100, 100, -100, 100 })
    {
        double first = HUGE_VAL;
        double last = -HUGE_VAL;
        for (const auto& shapes : objects)
            for (const auto& shape : shapes) {
                first = std::min(first, shape.first.tmin);
                last = std::max(last, shape.first.tmax);
            }
        VELTBuilder builder(RectInT(box, timeRange(first, last, true, true)), nullptr, nullptr);
        AddChains(builder, objects);
        const QString path = folder.filePath(name + QStringLiteral(".geo"));
        EXPECT_TRUE(builder.Finish(path.toUtf8().constData(), nullptr));
        return Register(path, name, format);
    }

    // The shapefile of tests/data/spdata, every object over the range, as the program imports it.
    MGeoVectorData* Import(const QString& shapefile, const timeRange& range, TimeFormat format)
    {
        const QString path = folder.filePath(shapefile + QStringLiteral(".geo"));
        QVector<QPair<int, int>> chainProblems;
        QVector<QPair<int, int>> recordProblems;
        QMap<KRDatum, int> chains;
        const QByteArray source = QFile::encodeName(TestPaths::Data(QStringLiteral("spdata/") + shapefile + ".shp"));
        EXPECT_TRUE(BuildFromShapeFile(nullptr, false, source.constData(), path.toUtf8().constData(), -1, -1, range,
                                       chainProblems, recordProblems, chains, false, nullptr));
        return Register(path, shapefile, format);
    }

    MGeoVectorData* Register(const QString& path, const QString& name, TimeFormat format)
    {
        const int id =
            controller->AddNewVectorGeography(path, name, QStringLiteral("Built by a test"), format, -1, nullptr);
        return controller->GetVectorGeography(id);
    }

    QString File(const QString& name) const { return folder.filePath(name); }
    // The folder's entries, hidden ones too, so that temporary files left behind show.
    QStringList Entries(const QString& path = QString()) const
    {
        return QDir(path.isEmpty() ? folder.path() : path)
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir folder;
};

} // namespace GeographyExportTest
