#pragma once
// A vector data source for the export tests, datasets added slice by slice, the three writers
// behind one switch, and a folder for the files.

#include "MVectorDataSource.h"

#include "FreshBlockStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <tuple>

namespace ExportTest {

enum class Writer { Csv, Geoeas, Dbf };

inline const char* WriterName(Writer writer)
{
    return writer == Writer::Csv ? "CSV" : writer == Writer::Geoeas ? "GEO-EAS" : "dBASE";
}

inline TimeStamp S(qint64 start, qint64 end) { return TimeStamp(start, end, true, false); }

template <typename T>
struct Slice
{
    TimeStamp stamp;
    QVector<T> values;
    QSet<int> missing;
};

template <typename T>
int AddSlices(MVectorDataSource& source, const QString& name, DataType type, const QList<Slice<T>>& slices)
{
    const int id = source.NewVectorDataset(name, type, MVectorDataset::TimeSlice, 1, QString());
    for (const Slice<T>& slice : slices)
        EXPECT_TRUE(source.AddTimeSliceValues(id, 0, slice.stamp, slice.values, slice.missing, true, true))
            << qPrintable(name);
    return id;
}

inline bool Export(Writer writer, MVectorDataSource& source, const QString& file, const QList<DataId>& ids,
                   TimeFormat format, const QString& missing, qint64 start = std::numeric_limits<qint64>::min(),
                   qint64 end = std::numeric_limits<qint64>::max())
{
    switch (writer) {
    case Writer::Csv: return source.ExportDatasetsAsCSV(file, ids, format, start, end, missing, 0);
    case Writer::Geoeas:
        return source.ExportDatasetsAsGeoeas(file, QStringLiteral("title"), ids, format, start, end, missing, 0);
    default: return source.ExportDatasetsAsDBF(file, ids, format, start, end, missing, 0);
    }
}

inline QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines after the header of a text export.
inline QList<QByteArray> DataLines(const QByteArray& text, int headerLines)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.mid(headerLines);
}

class Fixture : public FreshBlockStore
{
protected:
    // The progress service runs events only when an application object exists.
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "export-test";
            static char* argv[] = { name, nullptr };
            static QCoreApplication application(argc, argv);
        }
    }

    QString File(const QString& name) const { return folder.filePath(name); }
    // The entries of the folder, so that a test sees temporary files left behind too.
    QStringList Entries() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir folder;
};

} // namespace ExportTest
