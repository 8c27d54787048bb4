// The geodatabase reader on a copy of the fixture geodatabase whose first feature class (its table
// file and its row index, cut apart by the line `%%QVPART%%`) is the input: the classes listed,
// and that class's fields and rows read and built into a geography that is then opened. The other
// classes' tables never change, so reading them again would only repeat the same work.

#include "FuzzInput.h"
#include "GDBBuilders.h"
#include "GDBGeodatabase.h"
#include "GDBTable.h"
#include "GeographyUse.h"
#include "Kestrels.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

namespace {
// The table of its first feature class, the points, and that class's path.
const char* const kTable = "a00000009";
const char* const kClass = "\\points";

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
    const QVector<QByteArray> parts = FuzzInput::Split(FuzzInput::Bytes(data, size), 2);
    const QDir scratch(FuzzInput::ScratchFolder());
    // The fixture written by tests/data/geodatabase/make_fixtures.sh.
    const QString folder = FuzzInput::FixtureCopy(TestPaths::Data(QStringLiteral("geodatabase/sample.gdb")));
    const QString table = QDir(folder).filePath(QString::fromLatin1(kTable));
    if (!FuzzInput::WriteFile(table + QStringLiteral(".gdbtable"), parts[0])
        || !FuzzInput::WriteFile(table + QStringLiteral(".gdbtablx"), parts[1]))
        return 0;

    GDBGeodatabase geodatabase;
    if (!geodatabase.Open(folder))
        return 0;
    const QString output = scratch.filePath(QStringLiteral("output.geo"));
    const QByteArray out = QFile::encodeName(output);
    if (geodatabase.FeatureClasses().contains(QLatin1String(kClass))) {
        const std::unique_ptr<GDBTable> opened = geodatabase.OpenTable(QLatin1String(kClass));
        if (!opened)
            return 0;
        GDBTable& t = *opened;
        t.Restart();
        while (t.Next()) {
            for (int f = 0; f < t.FieldCount(); ++f)
                t.Value(f);
            t.Shape();
        }
        for (int pass = 0; pass < 2; ++pass) {
            QFile::remove(output);
            QVector<QPair<int, int>> chainProblems;
            QVector<QPair<int, int>> recordProblems;
            QMap<KRDatum, int> ids;
            QVector<QVector<int>> rowChains;
            bool built = false;
            FuzzInput::Refusable([&] {
                if (pass == 0)
                    built = BuildFromGeodatabase(nullptr, true, t, out.constData(), -1, timeRange(10, 20, true, false),
                                                 chainProblems, recordProblems, ids, rowChains, false, nullptr);
                else
                    built = BuildFromGeodatabase(nullptr, true, t, out.constData(), 2,
                                                 QVector<timeRange>(8, timeRange(0, 5, true, true)), chainProblems,
                                                 recordProblems, ids, rowChains, false, nullptr);
            });
            if (built)
                FuzzInput::Refusable([&] { OpenWritten(output); });
        }
    }
    return 0;
}
