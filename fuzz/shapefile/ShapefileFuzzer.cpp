// The shapefile import on a triple of .shp, .shx and .dbf with an optional .prj: both imports, per
// record and over one range (alone and fusing by the first field), then the geography written.

#include "FuzzInput.h"
#include "GeographyUse.h"
#include "Kestrels.h"
#include "ShapefileBuilders.h"

#include <QDir>
#include <QFile>

namespace {
// Records 0, 3, 6... have no time; the others hold over ranges that overlap their neighbours'.
bool TimeOf(int record, timeRange& range)
{
    if (record % 3 == 0)
        return false;
    range = timeRange(record, record + 5, true, record % 2 == 0);
    return true;
}

void OpenWritten(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    Kestrels geography;
    if (geography.Open(in, nullptr))
        UseGeography(geography);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    const QVector<QByteArray> parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 4);
    const QDir dir(FuzzInput::ScratchFolder());
    const char* extensions[] = { "shp", "shx", "dbf", "prj" };
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(QStringLiteral("input.%1").arg(QLatin1String(extensions[i])));
        if (i == 3 && parts[i].isEmpty())
            QFile::remove(path);
        else if (!FuzzInput::WriteFile(path, parts[i]))
            return 0;
    }
    const QByteArray shp = QFile::encodeName(dir.filePath(QStringLiteral("input.shp")));
    const QString output = dir.filePath(QStringLiteral("output.geo"));
    const QByteArray out = QFile::encodeName(output);

    for (int pass = 0; pass < 3; ++pass) {
        QFile::remove(output);
        QVector<QPair<int, int>> chainProblems;
        QVector<QPair<int, int>> recordProblems;
        QMap<KRDatum, int> ids;
        bool built = false;
        FuzzInput::Refusable([&] {
            if (pass == 0)
                built = BuildFromShapeFile(nullptr, true, shp.constData(), out.constData(), 0, TimeOf, chainProblems,
                                           recordProblems, ids, false, nullptr);
            else
                built = BuildFromShapeFile(nullptr, true, shp.constData(), out.constData(), -1, pass == 1 ? -1 : 0,
                                           timeRange(10, 20, true, false), chainProblems, recordProblems, ids, false,
                                           nullptr);
        });
        if (built)
            FuzzInput::Refusable([&] { OpenWritten(output); });
    }
    return 0;
}
