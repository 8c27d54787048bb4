/*
 * Feeds damaged text and dbf tables to the importers and checks the exact refusal message for
 * each. A case builds its bytes, the loop writes them to a file, and the file's extension picks
 * the importer. Each file is run twice, as a new geography and as a merge into the target. After
 * each run the saved project must equal the bytes saved before the loop.
 */
#include "TableImportFixture.h"
#include "TestPaths.h"
#include "importers/DBFImporter.h"
#include "importers/GeoEasImporter.h"

#include <QDir>

#include <functional>

// Damaged and hostile tables, each imported as a new geography and merged into a saved project:
// every one is refused with a clear message, and the project saves to the same bytes as before.

namespace {
QByteArray Fixture()
{
    QFile file(TestPaths::Data(QStringLiteral("dbfimport/points.dbf")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void PutLittleEndian(QByteArray& bytes, int offset, quint32 value, int size)
{
    // The lowest byte goes first: 2000000000 is 0x77359400 and is written as 00 94 35 77. The
    // bytes must already exist in the array, and size may be at most 4, the width of the value.
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The casts to quint8 keep a byte above 0x7F from turning negative where char is signed. The bytes
// 0x21 0x01 give 33 + 256 = 289.
int HeaderLength(const QByteArray& dbf) { return quint8(dbf[8]) | (quint8(dbf[9]) << 8); }

int RecordLength(const QByteArray& dbf) { return quint8(dbf[10]) | (quint8(dbf[11]) << 8); }

struct HostileCase
{
    const char* what;
    const char* fileName;
    // A function and not the bytes themselves, so a large table is built only when its case is
    // reached.
    std::function<QByteArray()> bytes;
    QString message; // %path stands for the file's path
};

class HostileImportTest : public TableImportFixture
{
protected:
    static std::unique_ptr<VectorFileImporter> Importer(const QString& path)
    {
        if (path.endsWith(QStringLiteral(".dbf")))
            return std::make_unique<DBFImporter>(path);
        return std::make_unique<GeoEasImporter>(path);
    }
};

TEST_F(HostileImportTest, RefusedWithAMessageAndTheProjectUnchanged)
{
    const HostileCase cases[] = {
        { "field count of two billion", "count.txt", [] { return QByteArray("T\n2000000000\nx\ny\n1,2\n"); },
          QStringLiteral("No more datasets can be added to the geography.") },
        { "field count past the names", "names.txt", [] { return QByteArray("T\n40\nx\ny\n1,2\n"); },
          QStringLiteral("The file contains no data.") },
        { "a line of a megabyte", "long.txt",
          [] { return QByteArray("T\n2\nx\ny\n") + QByteArray(1 << 20, 'x') + "\n"; },
          QStringLiteral("Data row 1 contains only 1 fields (2 expected).") },
        { "more fields than a geography holds datasets", "wide.txt",
          [] {
              // Names and row are complete for all 70000 fields, so the count above 65536 is the
              // one thing wrong with this table.
              QByteArray bytes = "T\n70000\n";
              QByteArray row;
              for (int i = 0; i < 70000; ++i) {
                  bytes += "a\n";
                  row += i == 0 ? "1" : ",1";
              }
              return bytes + row + "\n";
          },
          QStringLiteral("No more datasets can be added to the geography.") },
        { "unmatched quotes", "quotes.txt", [] { return QByteArray("T\n3\nx\ny\nz\n1,2,3\n4,\"5,6\n"); },
          QStringLiteral("Data row 2 contains only 2 fields (3 expected).  Make sure there are no unmatched "
                         "quotation marks.") },
        { "binary bytes", "binary.txt",
          [] {
              QByteArray bytes;
              // The pattern is the same on each run. As 37 is odd, 256 steps pass through all byte
              // values once, and 4096 bytes hold each of them 16 times, zeros, quotes and line
              // ends included.
              for (int i = 0; i < 4096; ++i)
                  bytes.append(char((i * 37 + 11) % 256));
              return bytes;
          },
          QStringLiteral("The file must contain at least two data fields.") },
        { "table cut in its second record", "cut.dbf",
          [] {
              const QByteArray dbf = Fixture();
              // The header, the first record and half of the second are kept; records are numbered
              // from 1 in the message.
              return dbf.left(HeaderLength(dbf) + RecordLength(dbf) + RecordLength(dbf) / 2);
          },
          QStringLiteral("Record 2 of the file could not be read.") },
        { "record count of two billion", "count.dbf",
          [] {
              QByteArray dbf = Fixture();
              // Only the count is changed, so the three records that are there can be read and the
              // failure comes at the fourth.
              PutLittleEndian(dbf, 4, 2000000000u, 4);
              return dbf;
          },
          QStringLiteral("Record 4 of the file could not be read.") },
        { "record length 0", "zero.dbf",
          [] {
              QByteArray dbf = Fixture();
              PutLittleEndian(dbf, 10, 0, 2);
              return dbf;
          },
          QStringLiteral("%path could not be opened") },
        { "header length past the end", "header.dbf",
          [] {
              QByteArray dbf = Fixture();
              PutLittleEndian(dbf, 8, 0xFFFF, 2);
              return dbf;
          },
          QStringLiteral("%path could not be opened") },
    };

    MGeoVectorData* target = Target();
    const QByteArray before = SavedProject();
    // If two saves of an untouched project differed, the comparisons in the loop would say nothing
    // about the import.
    ASSERT_EQ(before, SavedProject()) << "saving is not repeatable";

    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Write(QString::fromLatin1(c.fileName), c.bytes());
        for (bool merge : { false, true }) {
            SCOPED_TRACE(merge ? "merged" : "new");
            const ImportOptions options = merge ? MergeAsData(target) : NewPoints(0, 1);
            const std::unique_ptr<VectorFileImporter> importer = Importer(path);
            QString message;
            EXPECT_FALSE(Run(*importer, options, message));
            EXPECT_FALSE(message.isEmpty());
            // The message is copied first because replace changes the string it is called on, and
            // the case is const.
            EXPECT_EQ(message, QString(c.message).replace(QStringLiteral("%path"), path));
            // The one geography is the target made above: a refused new import must add none, and
            // a refused merge must not remove it.
            EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
            EXPECT_EQ(SavedProject(), before);
        }
    }
}
} // namespace
