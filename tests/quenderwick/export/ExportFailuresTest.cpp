// What the writers leave when an export cannot finish: a cancel, a folder that takes no files, a
// disk that fills up midway. Each ends in false with no file (and no temporary file) left, and a
// file that was there before keeps its contents.

#include "ExportFixture.h"
#include "FileSizeLimit.h"
#include "UnwritableFolder.h"

#include "VELT_Progress.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace ExportTest;

namespace {

class ExportFailures : public Fixture
{
protected:
    // Two stamps of a decimal dataset large enough that every writer writes well over 64 KiB.
    int LargeDataset(MVectorDataSource& source)
    {
        QVector<double> values(int(source.GetObjectCount()));
        for (int i = 0; i < values.size(); ++i)
            values[i] = i * 0.125 + 1000.0;
        return AddSlices<double>(source, "x", DataTypeCode::Decimal,
                                 { { S(0, 10), values, {} }, { S(10, 20), values, { 3 } } });
    }
};

// Presses Cancel as a user would: once the dialog is up, or once it shows its first value.
class Canceller
{
public:
    enum When { AtOpening, AtFirstUpdate };
    explicit Canceller(When when)
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this, when] {
            if (VELT_Progress::UsingProgressBar() && (when == AtOpening || VELT_Progress::ProgressValue() >= 0)) {
                VELT_Progress::RequestCancel();
                ++presses;
            }
        });
        mTimer.start(0);
    }
    int presses = 0;

private:
    QTimer mTimer;
};

const Writer writers[] = { Writer::Csv, Writer::Geoeas, Writer::Dbf };

} // namespace

TEST_F(ExportFailures, NothingIsLeftWhenAnExportCannotFinish)
{
    MVectorDataSource source(QStringLiteral("g"), 20000, 1 << 16);
    const int id = LargeDataset(source);
    enum Situation { CancelAtOpening, CancelAtFirstUpdate, DiskFullMidway };
    struct Case
    {
        const char* what;
        Situation situation;
        QList<Writer> writers;
    } cases[] = {
        // The dBASE writer opens its dialog only for the records.
        { "cancel while the stamps are gathered", CancelAtOpening, { Writer::Csv, Writer::Geoeas } },
        { "cancel at the first progress update", CancelAtFirstUpdate, { Writer::Csv, Writer::Geoeas, Writer::Dbf } },
        { "disk full midway", DiskFullMidway, { Writer::Csv, Writer::Geoeas, Writer::Dbf } },
    };
    for (const Case& c : cases) {
        for (Writer writer : c.writers) {
            const QString file = File("out.dat");
            bool written = true;
            if (c.situation == DiskFullMidway) {
                FileSizeLimit limit(64 * 1024);
                written = Export(writer, source, file, { id }, PlainNumber, "-9999");
            } else {
                Canceller canceller(c.situation == CancelAtOpening ? Canceller::AtOpening : Canceller::AtFirstUpdate);
                written = Export(writer, source, file, { id }, PlainNumber, "-9999");
                EXPECT_EQ(1, canceller.presses) << c.what << " " << WriterName(writer);
            }
            EXPECT_FALSE(written) << c.what << " " << WriterName(writer);
            EXPECT_EQ(QStringList(), Entries()) << c.what << " " << WriterName(writer);
            EXPECT_FALSE(VELT_Progress::UsingProgressBar());
        }
    }
    // Without interference the same export is written in full: 39999 rows (object 3 is missing at
    // the second stamp) and the header.
    for (Writer writer : writers) {
        const QString file = File(writer == Writer::Dbf ? "full.dbf" : "full.txt");
        ASSERT_TRUE(Export(writer, source, file, { id }, PlainNumber, "-9999")) << WriterName(writer);
        if (writer != Writer::Dbf) {
            EXPECT_EQ(39999 + (writer == Writer::Csv ? 1 : 6), Contents(file).count('\n')) << WriterName(writer);
        }
        QFile::remove(file);
        QFile::remove(File("full.cpg"));
    }
}

TEST_F(ExportFailures, AFailedExportKeepsTheFileThatWasThere)
{
    MVectorDataSource source(QStringLiteral("g"), 20000, 1 << 16);
    const int id = LargeDataset(source);
    for (Writer writer : writers) {
        const QString file = File("kept.dbf");
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier contents");
        old.close();
        Canceller canceller(Canceller::AtFirstUpdate);
        EXPECT_FALSE(Export(writer, source, file, { id }, PlainNumber, "-9999")) << WriterName(writer);
        EXPECT_EQ("earlier contents", Contents(file)) << WriterName(writer);
        EXPECT_EQ(QStringList { "kept.dbf" }, Entries()) << WriterName(writer);
    }
}

TEST_F(ExportFailures, AFolderThatTakesNoFilesGivesFalse)
{
    MVectorDataSource source(QStringLiteral("g"), 3, 1 << 16);
    const int id = AddSlices<int>(source, "n", DataTypeCode::Integer, { { S(0, 1), { 1, 2, 3 }, {} } });
    UnwritableFolder locked(folder.path());
    for (Writer writer : writers) {
        const QString file = locked.Path() + "/out.dbf";
        EXPECT_FALSE(Export(writer, source, file, { id }, PlainNumber, "-9999")) << WriterName(writer);
        EXPECT_FALSE(QFile::exists(file)) << WriterName(writer);
        EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    }
}
