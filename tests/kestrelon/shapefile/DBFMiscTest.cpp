#include "AssertionText.h"
#include "DBFMisc.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {
// Writes the cell's bytes as given, without shapelib's formatting.
void Direct(DBFHandle dbf, int record, int field, const char* text)
{
    DBFWriteAttributeDirectly(dbf, record, field, const_cast<char*>(text));
}

// A table written with shapelib's own writer: fields C 120, N 12.0, N 8.0, N 10.2, D 8.
class DbfTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("table.dbf").toStdString();
        DBFHandle out = DBFCreate(path.c_str());
        ASSERT_TRUE(out);
        DBFAddField(out, "NAME", FTString, 120, 0);
        DBFAddField(out, "WIDE", FTInteger, 12, 0);
        DBFAddField(out, "NARROW", FTInteger, 8, 0);
        DBFAddField(out, "RATE", FTDouble, 10, 2);
        DBFAddNativeFieldType(out, "WHEN", 'D', 8, 0);
        const std::string longText = std::string(10, ' ') + std::string(110, 'x');
        DBFWriteStringAttribute(out, 0, 0, " 12 ");
        Direct(out, 0, 1, "000123456789");
        Direct(out, 0, 2, "    0042");
        DBFWriteDoubleAttribute(out, 0, 3, 3.5);
        Direct(out, 0, 4, "20200115");
        DBFWriteStringAttribute(out, 1, 0, longText.c_str());
        Direct(out, 1, 1, "            ");
        Direct(out, 1, 2, "\t 7 \r\n\v\f");
        Direct(out, 1, 3, "      3.50");
        Direct(out, 1, 4, "        ");
        DBFClose(out);
    }

    DBFHandle Open() const { return DBFOpen(path.c_str(), "rb"); }

    QTemporaryDir dir;
    std::string path;
};

std::string Cell(DBFHandle dbf, int record, int field)
{
    const char* text = DBFGetFieldAsString(dbf, record, field);
    return text ? std::string("'") + text + "'" : std::string("null");
}
} // namespace

TEST_F(DbfTable, CellTexts)
{
    DBFHandle dbf = Open();
    ASSERT_TRUE(dbf);
    const struct
    {
        int record;
        int field;
        const char* text;
    } cases[] = {
        { 0, 0, "'12'" },           // trimmed on both sides
        { 0, 1, "'000123456789'" }, // leading zeros stay
        { 0, 2, "'0042'" },
        { 0, 3, "'3.50'" },     // shapelib writes two decimals
        { 0, 4, "'20200115'" }, // a date keeps its digits
        { 1, 1, "''" },         // a blank numeric cell is empty, not 0
        { 1, 2, "'7'" },        // every ASCII white-space character is cut
        { 1, 4, "''" },
        { 2, 0, "null" }, // the record count is past the end
        { -1, 0, "null" },
        { 0, 5, "null" },
        { 0, -1, "null" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Cell(dbf, c.record, c.field)) << c.record << "," << c.field;
    // A cell of 120 characters gives at most its first 100: 10 spaces, then 90 x's.
    EXPECT_EQ(std::string(90, 'x'), DBFGetFieldAsString(dbf, 1, 0));
    DBFClose(dbf);
}

TEST_F(DbfTable, FieldsThatFitAnInteger)
{
    DBFHandle dbf = Open();
    ASSERT_TRUE(dbf);
    EXPECT_TRUE(DBFFieldFitsInt(dbf, 0));  // text
    EXPECT_FALSE(DBFFieldFitsInt(dbf, 1)); // N 12
    EXPECT_TRUE(DBFFieldFitsInt(dbf, 2));  // N 8
    EXPECT_TRUE(DBFFieldFitsInt(dbf, 3));  // N 10 with decimals: only the width counts
    EXPECT_TRUE(DBFFieldFitsInt(dbf, 4));  // date
    EXPECT_EQ("Field index out of range", AssertionCondition([&] { DBFFieldFitsInt(dbf, 5); }));
    EXPECT_EQ("Field index out of range", AssertionCondition([&] { DBFFieldFitsInt(dbf, -1); }));
    DBFClose(dbf);
}

TEST_F(DbfTable, DamagedTables)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    auto write = [&](const QByteArray& bytes) {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };

    // Cut inside the second record: the first still reads, the second does not.
    const int header = int(quint8(good[8])) | int(quint8(good[9])) << 8;
    const int recordLength = int(quint8(good[10])) | int(quint8(good[11])) << 8;
    write(good.left(header + recordLength + 5));
    DBFHandle dbf = Open();
    ASSERT_TRUE(dbf);
    EXPECT_EQ("'12'", Cell(dbf, 0, 0));
    EXPECT_EQ("null", Cell(dbf, 1, 0));
    DBFClose(dbf);

    // A record length shorter than the fields: no cell may be read from beyond the record.
    for (int length : { 1, 20, 130 }) {
        QByteArray bad = good;
        bad[10] = char(length & 0xFF);
        bad[11] = char(length >> 8);
        write(bad);
        dbf = Open();
        if (!dbf)
            continue;
        for (int field = 0; field < 5; ++field)
            for (int record = 0; record < 2; ++record)
                Cell(dbf, record, field);
        DBFClose(dbf);
    }

    // A header cut short does not open.
    write(good.left(40));
    EXPECT_EQ(nullptr, Open());
}
