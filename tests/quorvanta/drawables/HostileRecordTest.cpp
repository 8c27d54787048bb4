// Drawable-object records read from damaged bytes: every truncation and seeded random changes end in
// a failed stream or a refused record, never a crash, and counts the bytes do not back allocate
// nothing. Whatever object comes out can still be mapped, measured and painted.

#include "BinRecord.h"
#include "ShellApplication.h"
#include "StreamBytes.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/MBinPolygon.h"
#include "layers/MLine.h"
#include "layers/MPoint.h"
#include "layers/MPolygon.h"
#include "layers/WorldToPixelMapping.h"
#include "velt_error.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kVersion = 104004;

struct Sample
{
    const char* name;
    QByteArray bytes;
};

std::vector<Sample> Samples()
{
    DrawableObjectTypes::Register();
    const WorldToPixelMapping mapping(Rect2D { 0, 10, 0, 10 }, QRectF(0, 0, 64, 64));
    MPoint point(TimeStamp(1, 2, true, false), 3, 4);
    point.TransformToView(mapping);
    MLine line({ { { 0, 0 }, { 5, 5 }, { 9, 1 } }, { { 2, 2 }, { 3, 3 } } }, TimeStamp(3));
    line.TransformToView(mapping);
    MPolygon polygon({ QPolygonF({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }),
                       QPolygonF({ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } }) },
                     TimeStamp(5));
    polygon.TransformToView(mapping);
    auto saved = [](TreeObject& object) { return StreamBytes([&](QDataStream& out) { object.SaveToStream(out); }); };
    return {
        { "point", saved(point) }, { "line", saved(line) }, { "polygon", saved(polygon) }, { "bin", BinRecord() }
    };
}

// Reads one record; true when the stream failed or the record was refused.
bool ReadAndUse(const QByteArray& bytes)
{
    QDataStream in(bytes);
    std::unique_ptr<TreeObject> object;
    try {
        object.reset(TreeObject::sCreate(in, kVersion));
    } catch (const velt_error&) {
        return true;
    }
    if (auto* drawable = dynamic_cast<MObject*>(object.get())) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawable->Draw(&painter);
        drawable->TransformToView(WorldToPixelMapping(Rect2D { 0, 10, 0, 10 }, QRectF(0, 0, 64, 64)));
        drawable->Draw(&painter);
        (void)drawable->GetRect();
        (void)drawable->GetCenter();
    }
    return !object || in.status() != QDataStream::Ok;
}

TEST(HostileRecords, EveryTruncationFails)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        ASSERT_FALSE(ReadAndUse(sample.bytes));
        for (int cut = 0; cut < sample.bytes.size(); ++cut)
            EXPECT_TRUE(ReadAndUse(sample.bytes.left(cut))) << "cut at " << cut;
    }
}

TEST(HostileRecords, SeededByteChangesNeverCrash)
{
    std::mt19937 random(20261217);
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        std::uniform_int_distribution<int> position(0, sample.bytes.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        std::uniform_int_distribution<int> changes(1, 4);
        for (int round = 0; round < 600; ++round) {
            QByteArray bytes = sample.bytes;
            for (int n = changes(random); n > 0; --n)
                bytes[position(random)] = char(value(random));
            ReadAndUse(bytes);
        }
    }
}

void PutBe32(QByteArray& bytes, int at, quint32 value) { qToBigEndian<quint32>(value, bytes.data() + at); }

// Counts far beyond the bytes: the reader stops where the bytes end and keeps only what arrived.
TEST(HostileRecords, CountsTheBytesDoNotBackAllocateNothing)
{
    const std::vector<Sample> samples = Samples();
    // The line's pixel parts end its record: a count, then 4 + 3 x 16 and 4 + 2 x 16 bytes.
    QByteArray line = samples[1].bytes;
    const int pixelList = line.size() - (4 + 52 + 36);
    PutBe32(line, pixelList, 0xFFFFFFFFu);
    PutBe32(line, pixelList + 4, 0x7FFFFFFFu);
    {
        QDataStream in(line);
        std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, kVersion));
        auto* read = dynamic_cast<MLine*>(object.get());
        ASSERT_TRUE(read);
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_TRUE(read->GetPixelParts().isEmpty());
        EXPECT_EQ(read->GetVertices().size(), 2);
    }
    // The cell's value list ends its record: a count and three ints.
    QByteArray bin = samples[3].bytes;
    PutBe32(bin, bin.size() - 16, 0x7FFFFFFFu);
    {
        QDataStream in(bin);
        std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, kVersion));
        auto* read = dynamic_cast<MBinPolygon*>(object.get());
        ASSERT_TRUE(read);
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_TRUE(read->mIntList.isEmpty());
    }
    // A negative count is no count at all.
    PutBe32(bin, bin.size() - 16, 0xFFFFFFFFu);
    QDataStream in(bin);
    std::unique_ptr<TreeObject> object(TreeObject::sCreate(in, kVersion));
    EXPECT_NE(in.status(), QDataStream::Ok);
}
} // namespace
