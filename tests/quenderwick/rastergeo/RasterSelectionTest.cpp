/*
 * Selects pixels of small rasters by value range and by value set, and checks which pixel numbers
 * then carry attribute 1 in the geography's first layer object. For each test the fixture builds a
 * fresh grid, AddDataset puts one image into its data source, and a Select call changes the flags
 * that Selected reads back. Preselect sets a flag beforehand, which tells a selection that
 * replaces the old one from a call that leaves it alone. The last two tests cover a geography
 * without layers and the answers about missing data, time bounds and dataset ids.
 */
#include "MRasterAttributes.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"

#include "AssertionText.h"
#include "FreshBlockStore.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

// Grids of 3 columns x 2 rows; pixel i is value number i of the image (row-major, north row
// first). The selected pixels are read off the value lists by hand.

namespace {
// The application's kind of raster geography: its initialisation adds the selection layers.
class LayeredRaster : public MRasterData
{
public:
    LayeredRaster() : MRasterData(QStringLiteral("selection"), TimeStamp(0, 100, true, true), DateAndTime, QString()) {}

    bool Initialize(int rows, int columns, const QRectF& bounds) override
    {
        // The layers are allocated only after the base has succeeded, so a refused grid returns
        // with nothing left to free.
        if (!MRasterData::Initialize(rows, columns, bounds))
            return false;
        // The layer object takes columns before rows, the reverse of Initialize.
        auto* layers = new MRasterAttributes(columns, rows);
        // The tests address attributes 1 and 2, so three are needed for both numbers to exist.
        for (int k = 0; k < 3; ++k)
            layers->AddAttribute();
        mAttributes.append(layers);
        return true;
    }

    // The cast is unchecked and first() needs a non-empty list, so Initialize must have succeeded,
    // with the layers as the first entry.
    MRasterAttributes& Layers() { return *static_cast<MRasterAttributes*>(mAttributes.first()); }
    QVector<unsigned> Selected() const
    {
        return static_cast<const MRasterAttributes*>(mAttributes.first())->GetIdsByState(1, true);
    }
};

template <typename T>
QByteArray LittleEndian(const QVector<T>& values)
{
    // Six doubles give 6 x 8 = 48 bytes, and value i starts at byte i * sizeof(T).
    QByteArray bytes(int(values.size() * sizeof(T)), '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + i * int(sizeof(T)));
    return bytes;
}

class RasterSelection : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        // The block store is set up before the geography is created and torn down after it is
        // gone.
        FreshBlockStore::SetUp();
        geography = std::make_unique<LayeredRaster>();
        ASSERT_TRUE(geography->Initialize(2, 3, QRectF(0, 0, 30, 20)));
    }
    void TearDown() override
    {
        // Left to the fixture's destructor, the geography would outlive the store that the next
        // line takes down.
        geography.reset();
        FreshBlockStore::TearDown();
    }

    // A dataset of one realization holding the values as its image over [0, 100].
    template <typename T>
    int AddDataset(DataType type, const QVector<T>& values, const MissingFlag& missing)
    {
        MRasterDataSource* source = geography->GetRasterDataSource();
        // The bit depth follows from the element type: 64 for double, 32 for qint32, 8 for quint8.
        const int bits = int(sizeof(T)) * 8;
        const int id = source->NewRasterDataset(QStringLiteral("values"), type, bits, 1, QString());
        MRasterDataset* dataset = source->GetRasterDataset(id);
        dataset->SetMissingFlag(missing);
        // The band receives a bare pointer into this array, which therefore has to stay alive
        // until the values have been added.
        const QByteArray bytes = LittleEndian(values);
        const MRasterBand band(3, 2, type, bits, bytes.constData(), QVector<unsigned int>());
        // An ASSERT macro returns without a value and would not compile in a function returning
        // int, so a failure is only recorded here.
        EXPECT_TRUE(dataset->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true));
        return id;
    }

    int AddDecimals()
    {
        MissingFlag missing;
        missing.kind = 0x100;
        missing.valueDouble = -9999.0;
        // The missing pixel 3 follows pixel 2, whose 5.0 lies in [2, 5].
        return AddDataset<double>(DataType(256), { 2.0, 1.9, 5.0, -9999.0, 3.5, 5.1 }, missing);
    }

    void Preselect(unsigned pixel) { geography->Layers().SetAttribute(1, pixel, true); }

    std::unique_ptr<LayeredRaster> geography;
};

TEST_F(RasterSelection, ARangeTakesItsEndsAndNeverAMissingPixel)
{
    const int id = AddDecimals();
    // Pixel 5 holds 5.1, outside the range, so its absence from the result proves that the earlier
    // selection was replaced.
    Preselect(5);
    geography->SelectObjectsByRange(1, id, 50, 2.0, 5.0, 0);
    // 2.0 and 5.0 sit exactly on the ends and 3.5 between them, while 1.9 and 5.1 miss by 0.1.
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 0, 2, 4 }));
    // Only the attribute asked for changes.
    EXPECT_TRUE(geography->Layers().GetIdsByState(2, true).isEmpty());
    // The image is released again.
    const MRasterObservation* image = geography->GetRasterDataSource()->GetRasterDataset(id)->GetConstRasterInfo(0, 50);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetCheckOutCount(), 0);
}

TEST_F(RasterSelection, ValuesAreMatchedAsDatums)
{
    const int id = AddDecimals();
    // 7.0 occurs in no pixel and adds nothing, and 3.5 stays out although it lies between two of
    // the wanted values.
    geography->SelectObjectsByValue(1, id, 50, { MDatum(5.0), MDatum(1.9), MDatum(7.0) }, 0);
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 1, 2 }));

    // The missing value itself is never a pixel's value.
    geography->SelectObjectsByValue(1, id, 50, { MDatum(-9999.0) }, 0);
    // Pixel 3 does store -9999.0, and pixels 1 and 2 from the call before have to be cleared as
    // well.
    EXPECT_TRUE(geography->Selected().isEmpty());

    // An empty set clears the layer and selects nothing.
    Preselect(0);
    geography->SelectObjectsByValue(1, id, 50, QSet<MDatum>(), 0);
    EXPECT_TRUE(geography->Selected().isEmpty());
}

TEST_F(RasterSelection, IntegerRastersByTheirOwnReaders)
{
    MissingFlag signedMissing;
    signedMissing.kind = 0x3000;
    signedMissing.valueInt32 = -1;
    const int signedId = AddDataset<qint32>(DataType(512), { -70000, 7, 7, -1, 0, 8 }, signedMissing);
    geography->SelectObjectsByValue(1, signedId, 50, { MDatum(qint64(7)) }, 0);
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 1, 2 }));
    // Pixel 3 holds -1, inside [-70000, 0], and is left out only because -1 is the missing value.
    geography->SelectObjectsByRange(1, signedId, 50, -70000, 0, 0);
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 0, 4 }));

    MissingFlag unsignedMissing;
    unsignedMissing.kind = 0x1400;
    unsignedMissing.valueUInt8 = 255;
    const int unsignedId = AddDataset<quint8>(DataType(1024), { 255, 3, 0, 200, 3, 1 }, unsignedMissing);
    geography->SelectObjectsByValue(1, unsignedId, 50, { MDatum(quint64(3)) }, 0);
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 1, 4 }));
    // The upper end exceeds what 8 bits can hold. Cut down to a byte, 300 would become 44 and
    // pixel 3 with its 200 would be lost; pixel 0 is absent because 255 marks missing data.
    geography->SelectObjectsByRange(1, unsignedId, 50, 0, 300, 0);
    EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 1, 2, 3, 4, 5 }));
}

TEST_F(RasterSelection, NothingChangesWithoutAnImage)
{
    const int id = AddDecimals();
    // This one flag must survive each call below, including the empty value set, which does clear
    // the layer when an image is found.
    Preselect(5);
    struct Case
    {
        int dataset;
        qint64 time;
        int realization;
        const char* why;
    };
    const Case cases[] = {
        { id + 1, 50, 0, "no such dataset" },
        { id, 500, 0, "no image at the time" },
        { id, 50, 1, "no such realization" },
        { id, 50, -1, "negative realization" },
    };
    for (const Case& c : cases) {
        // The range is wide enough to take all five valid pixels, so a lookup that wrongly found
        // the image would show at once.
        geography->SelectObjectsByRange(1, c.dataset, c.time, -1e9, 1e9, c.realization);
        EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 5 })) << c.why;
        geography->SelectObjectsByValue(1, c.dataset, c.time, QSet<MDatum>(), c.realization);
        EXPECT_EQ(geography->Selected(), (QVector<unsigned> { 5 })) << c.why;
    }
}

TEST_F(RasterSelection, AGeographyWithoutRasterLayersCannotSelect)
{
    MRasterData bare(QStringLiteral("bare"), TimeStamp(0, 100, true, true), DateAndTime, QString());
    ASSERT_TRUE(bare.Initialize(2, 3, QRectF(0, 0, 30, 20)));
    MissingFlag none;
    const int id = bare.GetRasterDataSource()->NewRasterDataset(QStringLiteral("v"), DataType(256), 64, 1, QString());
    const QByteArray bytes = LittleEndian(QVector<double> { 1, 2, 3, 4, 5, 6 });
    ASSERT_TRUE(bare.GetRasterDataSource()->GetRasterDataset(id)->AddRasterValues(
        0, TimeStamp(0, 100, true, true), MRasterBand(3, 2, DataType(256), 64, bytes.constData(), {}), true, true));
    // Dataset, image and time are all valid here, so the call gets as far as needing the layers
    // and stops on the assertion.
    EXPECT_EQ(AssertionCondition([&] { bare.SelectObjectsByRange(1, id, 50, 0, 10, 0); }), "ratt");
    // The failed selection gave its check-outs back.
    EXPECT_EQ(bare.GetRasterDataSource()->GetRasterDataset(id)->GetConstRasterInfo(0, 50)->GetCheckOutCount(), 0);
}

TEST_F(RasterSelection, MissingDataAndTimesComeFromTheDatasets)
{
    const int id = AddDecimals();
    EXPECT_TRUE(geography->HasObjectsWithMissingData(id));
    // An id without a dataset answers false instead of failing.
    EXPECT_FALSE(geography->HasObjectsWithMissingData(id + 1));
    // A default marker names no missing value, so none of the six pixels can count as missing.
    const int full = AddDataset<double>(DataType(256), { 1, 2, 3, 4, 5, 6 }, MissingFlag());
    EXPECT_FALSE(geography->HasObjectsWithMissingData(full));

    // The geography's own [0, 100] covered together with a second image over (100, 250).
    MRasterDataset* dataset = geography->GetRasterDataSource()->GetRasterDataset(full);
    const QByteArray bytes = LittleEndian(QVector<double> { 1, 2, 3, 4, 5, 6 });
    // The new image is open at 100, where the first one is closed, so the two stamps touch without
    // overlapping.
    ASSERT_TRUE(dataset->AddRasterValues(0, TimeStamp(100, 250, false, false),
                                         MRasterBand(3, 2, DataType(256), 64, bytes.constData(), {}), true, true));
    // The closed start comes from [0, 100] and the open end from (100, 250).
    EXPECT_EQ(geography->GetTimeBounds(), TimeStamp(0, 250, true, false));
    const GeoProps props = geography->GetProperties();
    EXPECT_EQ(props.datasetIds, (QSet<DataId> { DataId(id), DataId(full) }));
    EXPECT_EQ(props.timeBounds, TimeStamp(0, 250, true, false));
}

} // namespace
