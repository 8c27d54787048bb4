/*
 * Pins down an id that holds two numbers in one int: the signed high 16 bits are the geography id,
 * the low 16 bits the dataset part, with -1 standing for the empty id. Sorting, hashing and
 * streaming are all checked against that one packed int.
 */
#include "DataId.h"

#include <QBuffer>
#include <QDataStream>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(DataId, PackingAndGeographyId)
{
    struct Case
    {
        int packed;
        bool valid;
        int geoId;
    };
    const Case cases[] = {
        { -1, false, -1 },
        { 0x00030002, true, 3 },
        { static_cast<int>(0x80000005u), true, -32768 }, // high half 0x8000 as a signed 16-bit number
        { static_cast<int>(0xFFFF0000u), true, -1 },     // only -1 itself is the empty id
        { 0, true, 0 },
        { 0x7FFFFFFF, true, 32767 },
    };
    for (const Case& c : cases) {
        const DataId id(c.packed);
        EXPECT_EQ(c.valid, id.isValid()) << std::hex << c.packed;
        EXPECT_EQ(c.geoId, id.GeoId()) << std::hex << c.packed;
        EXPECT_EQ(c.packed, int(id));
        EXPECT_EQ(static_cast<uint>(c.packed), qHash(id));
    }
    EXPECT_FALSE(DataId().isValid());
    EXPECT_EQ(-1, DataId().GeoId());
}

TEST(DataId, OrderedByGeographyThenDataset)
{
    std::vector<DataId> ids = { DataId(0x00030002), DataId(0x00010005), DataId(static_cast<int>(0x80000001u)),
                                DataId(0x00030001), DataId() };
    std::sort(ids.begin(), ids.end());
    // Comparing the packed ints as signed numbers orders by high half first, then by low half.
    // 0x80000001 has the high half -32768, so it comes before the empty id at -1, and 0x00030001
    // precedes 0x00030002 within geography 3.
    const std::vector<int> expected = { static_cast<int>(0x80000001u), -1, 0x00010005, 0x00030001, 0x00030002 };
    ASSERT_EQ(expected.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(expected[i], int(ids[i]));
    EXPECT_TRUE(DataId(7) == DataId(7));
    EXPECT_TRUE(DataId(7) != DataId(8));
    EXPECT_TRUE(DataId(7) == 7);
    QSet<DataId> set { DataId(0x00030002) };
    EXPECT_TRUE(set.contains(DataId(0x00030002)));
    QMap<DataId, int> map;
    map[DataId(2)] = 1;
    map[DataId(1)] = 2;
    EXPECT_EQ(1, int(map.firstKey()));
}

TEST(DataId, StreamsOneBigEndianInt)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << DataId(0x00030002) << DataId();
    }
    // The empty id has no special form: its -1 is written as ffffffff, and reading those bytes
    // back gives an invalid id again.
    EXPECT_EQ(QByteArray::fromHex("00030002ffffffff"), bytes);
    QDataStream in(bytes);
    DataId a, b;
    in >> a >> b;
    EXPECT_EQ(0x00030002, int(a));
    EXPECT_FALSE(b.isValid());
    EXPECT_EQ(QDataStream::Ok, in.status());
}
