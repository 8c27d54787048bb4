// The thread that puts rows into a geodatabase table: every row handed over reaches the table in
// order, across batches and while the caller waits for room; a row the driver refuses stops the
// writing there, with the driver's text, whether the caller is still adding rows or already done.

#include "Geodatabase/GDBRowWriter.h"

#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A point table of a new File Geodatabase with one integer field, "n".
class PointTable
{
public:
    PointTable()
    {
        GDALAllRegister();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
        if (!driver)
            return;
        dataset.reset(driver->Create(folder.filePath(QStringLiteral("rows.gdb")).toUtf8().constData(), 0, 0, 0,
                                     GDT_Unknown, nullptr));
        if (!dataset)
            return;
        layer = dataset->CreateLayer("rows", nullptr, wkbPoint, nullptr);
        OGRFieldDefn n("n", OFTInteger);
        if (layer && layer->CreateField(&n) != OGRERR_NONE)
            layer = nullptr;
    }

    std::unique_ptr<OGRFeature> Row(int n, bool pointShape = true) const
    {
        auto row = std::make_unique<OGRFeature>(layer->GetLayerDefn());
        row->SetField(0, n);
        if (pointShape)
            row->SetGeometryDirectly(new OGRPoint(n, -n));
        else {
            auto* ring = new OGRLinearRing;
            ring->addPoint(0, 0);
            ring->addPoint(1, 0);
            ring->addPoint(1, 1);
            ring->addPoint(0, 0);
            auto* polygon = new OGRPolygon;
            polygon->addRingDirectly(ring);
            row->SetGeometryDirectly(polygon);
        }
        return row;
    }

    // "n" of every row in the order the table holds them, checking each point against it.
    std::vector<int> Read() const
    {
        std::vector<int> values;
        layer->ResetReading();
        for (std::unique_ptr<OGRFeature> row(layer->GetNextFeature()); row; row.reset(layer->GetNextFeature())) {
            const int n = row->GetFieldAsInteger(0);
            const auto* point = dynamic_cast<const OGRPoint*>(row->GetGeometryRef());
            EXPECT_TRUE(point && point->getX() == n && point->getY() == -n) << "row " << n;
            values.push_back(n);
        }
        return values;
    }

    struct Closer
    {
        void operator()(GDALDataset* opened) const { GDALClose(opened); }
    };
    QTemporaryDir folder;
    std::unique_ptr<GDALDataset, Closer> dataset;
    OGRLayer* layer = nullptr;
};

std::vector<int> Sequence(int count)
{
    std::vector<int> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[std::size_t(i)] = i;
    return values;
}

const int batch = int(GDBRowWriter::batchRows);
// More rows than the queue holds, so that the caller waits for room at least once.
const int beyondQueue = int(GDBRowWriter::batchRows * (GDBRowWriter::queuedBatches + 2)) + 7;

} // namespace

TEST(GDBRowWriter, EveryRowArrivesInOrder)
{
    for (const int count : { 0, 1, batch - 1, batch, batch + 1, beyondQueue }) {
        SCOPED_TRACE(count);
        PointTable table;
        ASSERT_TRUE(table.layer);
        GDBRowWriter writer(table.layer);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(writer.Add(table.Row(i)));
        ASSERT_TRUE(writer.Finish());
        EXPECT_EQ(QString(), writer.Error());
        EXPECT_EQ(Sequence(count), table.Read());
    }
}

TEST(GDBRowWriter, ARefusedRowStopsTheWriting)
{
    // A polygon in a point table is refused; the rows after it never reach the table.
    const struct
    {
        const char* what;
        int refused;
        int handedOver;
    } cases[] = {
        { "in the first batch, the caller done", 5, 40 },
        { "the last row", batch * 3, batch * 3 + 1 },
        { "the caller still adding rows", batch * 2 + 3, beyondQueue * 2 },
        { "the first row", 0, beyondQueue },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointTable table;
        ASSERT_TRUE(table.layer);
        GDBRowWriter writer(table.layer);
        int accepted = 0;
        for (int i = 0; i < c.handedOver; ++i) {
            if (!writer.Add(table.Row(i, i != c.refused)))
                break;
            ++accepted;
        }
        EXPECT_GT(accepted, c.refused);
        EXPECT_FALSE(writer.Finish());
        EXPECT_NE(-1, writer.Error().indexOf(QStringLiteral("Point"))) << writer.Error().toStdString();
        EXPECT_EQ(Sequence(c.refused), table.Read());
        // A writer that stopped takes no more rows.
        EXPECT_FALSE(writer.Add(table.Row(c.handedOver)));
    }
}

TEST(GDBRowWriter, DiscardedRowsAreDroppedAndTheTableStaysWhole)
{
    PointTable table;
    ASSERT_TRUE(table.layer);
    {
        GDBRowWriter writer(table.layer);
        for (int i = 0; i < beyondQueue; ++i)
            ASSERT_TRUE(writer.Add(table.Row(i)));
        writer.Discard();
        EXPECT_EQ(QString(), writer.Error());
    }
    // Whatever went in went in whole and in order, and the table takes rows again.
    const std::vector<int> written = table.Read();
    EXPECT_LE(written.size(), std::size_t(beyondQueue));
    EXPECT_EQ(Sequence(int(written.size())), written);
    {
        GDBRowWriter writer(table.layer);
        ASSERT_TRUE(writer.Add(table.Row(int(written.size()))));
        EXPECT_TRUE(writer.Finish());
    }
    EXPECT_EQ(Sequence(int(written.size()) + 1), table.Read());
}
