/*
 * Checks a dataset that keeps, for each realization, images under time stamps that do not overlap.
 * Adding an image either cuts stored ones back around the new stamp or fills only the times that
 * have none, and every piece owns its pixels. Reads choose the image by time and compare its
 * pixels with a single marker for the whole dataset, so a marker chosen while adding a container
 * must suit the images already stored. Value counts and variogram models depend on the pixels, so
 * changes recount them or drop them. The last test compares the handling of overlaps with a simple
 * model of every instant.
 */
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "ProjectDataStore.h"
#include "VELT_DataContainer.h"

#include "FreshBlockStore.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace {

// Both end points belong to the stamp, so Closed(5, 5) covers exactly the instant 5.
TimeStamp Closed(qint64 start, qint64 end) { return TimeStamp(start, end, true, true); }
TimeStamp Stamp(qint64 start, qint64 end, bool startClosed, bool endClosed)
{
    return TimeStamp(start, end, startClosed, endClosed);
}

// A dataset whose value counts a test can see.
class CountedRaster : public MRasterDataset
{
public:
    using MRasterDataset::MRasterDataset;
    // Reaches a member of the base class that the dataset gives no public way to read in these
    // tests.
    const RealizationRasterDataFrequencies& Counts() const { return mFrequencies; }
};

// A 3 x 2 grid (columns first) over (0, 0, 30, 20) and datasets on it.
class RasterDataset : public FreshBlockStore
{
protected:
    // The dataset gets a pointer to the fixture's source. The fixture outlives the local variables
    // of a test, so the source is still there when the dataset goes.
    std::unique_ptr<CountedRaster> Make(DataType type, int bitDepth, int realizations = 1)
    {
        return std::make_unique<CountedRaster>(&source, 1 << 16, type, QStringLiteral("d"), QString(), bitDepth,
                                               realizations);
    }

    // The source takes rows before columns, 2 and then 3, while MRasterBand takes columns first.
    // Swapping them would give a grid that refuses the bands below.
    MRasterDataSource source { QStringLiteral("grid"), 2u, 3u, QRectF(0, 0, 30, 20), 1 << 16 };
};

// A 3 x 2 band of 64-bit decimals holding the six values.
MRasterBand Decimals(std::initializer_list<double> values)
{
    // The list must have six values, because the band reads 3 * 2 * 8 = 48 bytes from the pointer.
    // It copies them, so the local vector may go at the return.
    QVector<double> pixels(values);
    return MRasterBand(3, 2, 256, 64, reinterpret_cast<const char*>(pixels.constData()), {});
}

// Works on whole instants: a stamp open at 5 first covers 6, and one open at its end 10 last
// covers 9. Neighbours can then be compared by the instants they cover.
qint64 FirstCoveredTime(const TimeStamp& s) { return s.inclusiveStart ? s.startTime : s.startTime + 1; }
qint64 LastCoveredTime(const TimeStamp& s) { return s.inclusiveEnd ? s.endTime : s.endTime - 1; }

MRasterBand Filled(double value) { return Decimals({ value, value, value, value, value, value }); }

double Pixel(const MRasterDataset& dataset, int pixel, qint64 time, int realization = 0)
{
    // The result of the read is ignored. When there is no image or the pixel is missing, value
    // keeps its NaN, and callers can test for that.
    double value = std::nan("");
    dataset.GetValueAsDecimal(realization, pixel, time, value);
    return value;
}

} // namespace

TEST_F(RasterDataset, TheShortFormNeedsARasterDataSource)
{
    EXPECT_EQ("Invalid data source type", QuotedAssertion([] { MRasterDataset(nullptr, QStringLiteral("x")); }));
    // A source of the base class is refused just like a null one, so the type of the object is
    // checked and not only the pointer.
    MDataSource neither(QStringLiteral("n"), 0);
    EXPECT_EQ("Invalid data source type", QuotedAssertion([&] { MRasterDataset(&neither, QStringLiteral("x")); }));

    MRasterDataset shell(&source, QStringLiteral("x"));
    // Starting at 9 shows that the call really writes zeros.
    unsigned columns = 9, rows = 9;
    shell.GetRasterDims(columns, rows);
    EXPECT_EQ(0u, columns);
    EXPECT_EQ(0u, rows);
    EXPECT_EQ(0, shell.GetMissingFlag().kind);
    EXPECT_EQ(2, shell.GetDatasetType());
    EXPECT_FALSE(shell.GetMetaData(QStringLiteral("Creation date")).toString().isEmpty());
}

TEST_F(RasterDataset, ANewDatasetTakesTheGridOfItsSource)
{
    auto dataset = Make(512, 16, 2);
    unsigned columns = 0, rows = 0;
    dataset->GetRasterDims(columns, rows);
    EXPECT_EQ(3u, columns);
    EXPECT_EQ(2u, rows);
    EXPECT_EQ(16, dataset->GetRasterBitDepth());
    EXPECT_EQ(512, dataset->GetDataType());
    EXPECT_EQ(2, dataset->GetRealizationCount());
    EXPECT_EQ(2, dataset->GetDatasetType());
    EXPECT_EQ(QStringLiteral("d"), dataset->GetDisplayName());
    EXPECT_FALSE(dataset->GetMetaData(QStringLiteral("Creation date")).toString().isEmpty());
    EXPECT_TRUE(dataset->GetRasterIntervals(0).isEmpty());
    // A check-in on a realization that has no map is an error, so this success shows that
    // construction made one for realization 1 too.
    EXPECT_TRUE(dataset->CheckInRealization(1, 0)); // each realization has its (empty) map
}

TEST_F(RasterDataset, TypeTestsAreMasksOnTheDataType)
{
    struct Case
    {
        DataType type;
        bool numeric, decimal, integer;
    };
    // 0x703, 0x101 and 0x202 applied by hand to each code.
    const Case cases[] = { { 256, true, true, false },
                           { 512, true, false, true },
                           { 1024, true, false, false },
                           { 2048, false, false, false },
                           { 4096, false, false, false } };
    for (const Case& c : cases) {
        // Worked example: 1024 is 0x400. It shares a bit with 0x703 and none with 0x101 or 0x202,
        // so an unsigned raster is numeric but does not count as integer.
        auto dataset = Make(c.type, 8);
        EXPECT_EQ(c.numeric, dataset->IsNumeric()) << c.type;
        EXPECT_EQ(c.decimal, dataset->IsDecimal()) << c.type;
        EXPECT_EQ(c.integer, dataset->IsInteger()) << c.type;
    }
}

TEST_F(RasterDataset, TheMarkerComparesEachElementWithItsOwnMember)
{
    auto dataset = Make(1024, 16);
    EXPECT_FALSE(dataset->IsMissing(quint16(65535)));
    MissingFlag flag;
    flag.kind = 0x2400;
    flag.valueUInt16 = 65535;
    flag.valueInt32 = 65535;
    // Several members are set at once so that each overload can be seen to pick its own and ignore
    // the others.
    flag.valueInt8 = -1;
    flag.valueUInt8 = 255;
    flag.valueFloat = 1.5f;
    // The dataset takes a copy of the flag. Changing the local one has no effect until it is set
    // again, as further down.
    dataset->SetMissingFlag(flag);
    EXPECT_EQ(0x2400, dataset->GetMissingFlag().kind);
    EXPECT_TRUE(dataset->IsMissing(quint16(65535))); // unsigned 16 against valueInt32
    EXPECT_TRUE(dataset->IsMissing(qint8(-1)));
    EXPECT_TRUE(dataset->IsMissing(quint8(255)));
    EXPECT_FALSE(dataset->IsMissing(qint16(-1))); // valueInt16 is 0
    EXPECT_TRUE(dataset->IsMissing(1.5f));
    EXPECT_FALSE(dataset->IsMissing(1.5)); // the double member is 0
    flag.valueInt32 = 7;
    dataset->SetMissingFlag(flag);
    EXPECT_FALSE(dataset->IsMissing(quint16(65535))); // valueUInt16 plays no part
}

TEST_F(RasterDataset, TheImageAtATimeIsTheOneWhoseStampContainsIt)
{
    auto dataset = Make(256, 64);
    // The two stamps meet at 10, which only the second includes, so each instant belongs to one
    // image.
    ASSERT_TRUE(dataset->AddRasterValues(0, Stamp(0, 10, true, false), Filled(1.0), true, false));
    ASSERT_TRUE(dataset->AddRasterValues(0, Stamp(10, 20, true, true), Filled(2.0), true, false));
    struct Case
    {
        qint64 time;
        double value;
    };
    const Case cases[] = { { 0, 1.0 }, { 9, 1.0 }, { 10, 2.0 }, { 20, 2.0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, Pixel(*dataset, 0, c.time)) << c.time;
        TimeStamp stamp;
        ASSERT_TRUE(dataset->GetContainingTimeStamp(0, c.time, stamp));
        // The instant must lie inside the stamp found, and its open end has to be respected: 10
        // must not return the first stamp.
        EXPECT_TRUE(stamp.contains(c.time));
    }
    EXPECT_EQ(nullptr, dataset->GetConstRasterInfo(0, 21));
    EXPECT_EQ(nullptr, dataset->GetConstRasterInfo(0, -1));
    EXPECT_EQ(nullptr, dataset->GetConstRasterInfo(3, 5)); // a realization without images
    TimeStamp stamp;
    EXPECT_FALSE(dataset->GetContainingTimeStamp(0, 21, stamp));
    EXPECT_EQ((QList<TimeStamp> { Stamp(0, 10, true, false), Closed(10, 20) }), dataset->GetRasterIntervals(0));
    // With images each pixel shares the stamps of its image, so the stamps common to all objects
    // and those of pixel 4 are the same list.
    EXPECT_EQ(dataset->GetRasterIntervals(0), dataset->GetCommonTimeStamps(0));
    EXPECT_EQ(dataset->GetRasterIntervals(0), dataset->GetDataIntervals(0, 4));
    // Instants 9 and 10 fall in different images, whereas 10 and 20 share one. On the last line
    // neither instant has an image, which counts as no change.
    EXPECT_TRUE(dataset->ObjectValueChanged(0, 0, 9, 10));
    EXPECT_FALSE(dataset->ObjectValueChanged(0, 0, 10, 20));
    EXPECT_TRUE(dataset->ObjectValueChanged(0, 0, 20, 21)); // an image and none
    EXPECT_FALSE(dataset->ObjectValueChanged(0, 0, 30, 40));
    TimeStamp bounds;
    ASSERT_TRUE(dataset->GetTimeBounds(bounds));
    // The bounds run from the start of the first stamp to the end of the last, with the closed or
    // open ends those two have.
    EXPECT_EQ(Closed(0, 20), bounds);
}

TEST_F(RasterDataset, AStaticDatasetUsesTheStampZeroForEveryTime)
{
    auto dataset = Make(256, 64);
    ASSERT_TRUE(dataset->SetStatic(true));
    TimeStamp stamp;
    // The stamp is given although nothing has been stored yet, so for a static dataset a true
    // result does not mean that an image exists.
    ASSERT_TRUE(dataset->GetContainingTimeStamp(0, 12345, stamp));
    EXPECT_EQ(Closed(0, 0), stamp);
    // The stamp passed in is replaced by the zero stamp, so callers may pass whatever time they
    // have.
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(5, 9), Filled(4.0), true, true));
    EXPECT_EQ(QList<TimeStamp> { Closed(0, 0) }, dataset->GetRasterIntervals(0));
    EXPECT_EQ(4.0, Pixel(*dataset, 5, 777));
    // Column 2 of row 1 is pixel 1 * 3 + 2 = 5. The stamp given matches no stored one and is
    // ignored here, while a time-dependent dataset would not accept it.
    EXPECT_TRUE(dataset->SetValue(0, 6.0, 2, 1, Closed(40, 50)));
    EXPECT_EQ(6.0, Pixel(*dataset, 5, -3));
}

TEST_F(RasterDataset, ReplacingCutsTheStoredImagesBackAroundTheNewOne)
{
    auto dataset = Make(256, 64);
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(0, 30), Filled(1.0), true, true));
    // The new stamp lies inside the old one, which is split in two. The new image owns its closed
    // ends 10 and 20, so the remaining pieces become open there.
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(10, 20), Filled(2.0), true, true));
    EXPECT_EQ((QList<TimeStamp> { Stamp(0, 10, true, false), Closed(10, 20), Stamp(20, 30, false, true) }),
              dataset->GetRasterIntervals(0));
    EXPECT_EQ(1.0, Pixel(*dataset, 3, 9));
    EXPECT_EQ(2.0, Pixel(*dataset, 3, 15));
    EXPECT_EQ(1.0, Pixel(*dataset, 3, 21));
    // The outer pieces hold copies of their own: changing one leaves the other.
    ASSERT_TRUE(dataset->SetValue(0, 7.0, 0, 0, Stamp(0, 10, true, false)));
    EXPECT_EQ(7.0, Pixel(*dataset, 0, 0));
    EXPECT_EQ(1.0, Pixel(*dataset, 0, 30));

    // A new stamp over several stored ones removes those it covers wholly.
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(5, 25), Filled(3.0), true, true));
    // The piece [0, 10) is cut to [0, 5), the image at [10, 20] is covered and removed, and (20,
    // 30] shrinks to (25, 30].
    EXPECT_EQ((QList<TimeStamp> { Stamp(0, 5, true, false), Closed(5, 25), Stamp(25, 30, false, true) }),
              dataset->GetRasterIntervals(0));
    // The 7 written earlier is still there, so a piece that is cut keeps its pixels.
    EXPECT_EQ(7.0, Pixel(*dataset, 0, 4));
    EXPECT_EQ(3.0, Pixel(*dataset, 0, 25));
    EXPECT_EQ(1.0, Pixel(*dataset, 0, 26));
}

TEST_F(RasterDataset, FillingPutsTheNewImageOnlyWhereNoneIs)
{
    auto dataset = Make(256, 64);
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(0, 10), Filled(1.0), false, true));
    // The times 5 to 10 are already taken, so only the part after 10 is stored, open at its start.
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(5, 15), Filled(2.0), false, true));
    EXPECT_EQ((QList<TimeStamp> { Closed(0, 10), Stamp(10, 15, false, true) }), dataset->GetRasterIntervals(0));
    EXPECT_EQ(1.0, Pixel(*dataset, 0, 10));
    EXPECT_EQ(2.0, Pixel(*dataset, 0, 11));

    // Gaps between stored stamps and before the first one are filled, each with its own image.
    auto gaps = Make(256, 64);
    ASSERT_TRUE(gaps->AddRasterValues(0, Stamp(0, 5, true, false), Filled(1.0), false, true));
    ASSERT_TRUE(gaps->AddRasterValues(0, Stamp(5, 8, false, true), Filled(1.0), false, true));
    ASSERT_TRUE(gaps->AddRasterValues(0, Closed(10, 12), Filled(1.0), false, true));
    // Three places are free: the times before 0, the single instant 5 that both its neighbours
    // leave open, and the span between 8 and 10. Each gets a piece of the new image.
    ASSERT_TRUE(gaps->AddRasterValues(0, Closed(-3, 12), Filled(2.0), false, true));
    EXPECT_EQ((QList<TimeStamp> { Stamp(-3, 0, true, false), Stamp(0, 5, true, false), Closed(5, 5),
                                  Stamp(5, 8, false, true), Stamp(8, 10, false, false), Closed(10, 12) }),
              gaps->GetRasterIntervals(0));
    EXPECT_EQ(2.0, Pixel(*gaps, 0, 5));
    EXPECT_EQ(2.0, Pixel(*gaps, 0, 9));
    // Changing the piece at 5 must not show in the piece at 9, though both came from the same
    // call.
    ASSERT_TRUE(gaps->SetValue(0, 5.0, 0, 0, Closed(5, 5)));
    EXPECT_EQ(2.0, Pixel(*gaps, 0, 9));

    // Neighbours one time apart leave no time between them: the open gap (8, 9) would hold none.
    auto adjacent = Make(256, 64);
    ASSERT_TRUE(adjacent->AddRasterValues(0, Closed(0, 8), Filled(1.0), false, true));
    ASSERT_TRUE(adjacent->AddRasterValues(0, Closed(9, 12), Filled(1.0), false, true));
    // The result is false because no image was stored, and an empty stamp must not appear in the
    // list.
    EXPECT_FALSE(adjacent->AddRasterValues(0, Closed(0, 12), Filled(2.0), false, true));
    EXPECT_EQ((QList<TimeStamp> { Closed(0, 8), Closed(9, 12) }), adjacent->GetRasterIntervals(0));
}

TEST_F(RasterDataset, FillingACoveredStampStoresNothingYetRecountsAndDropsModels)
{
    auto dataset = Make(256, 64);
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(0, 10), Filled(1.0), false, true));
    // Puts in a count that no pixel backs. It vanishes only if the counts are built anew from the
    // images.
    dataset->UpdateDoubleFrequencies(99.0, true);
    VariogramModel model;
    // The model has to name the dataset it belongs to before it is added.
    model.datasetId = DataId(dataset->GetId());
    ASSERT_TRUE(dataset->AddVariogramModel(model, true));
    // False means that nothing was stored, yet the counts and the models are still refreshed, as
    // the checks below show.
    EXPECT_FALSE(dataset->AddRasterValues(0, Closed(2, 8), Filled(2.0), false, false));
    EXPECT_EQ(QList<TimeStamp> { Closed(0, 10) }, dataset->GetRasterIntervals(0));
    EXPECT_EQ(1.0, Pixel(*dataset, 0, 5));
    EXPECT_TRUE(dataset->GetVariogramModelIds().isEmpty());
    const QMap<double, int> counted { { 1.0, 6 } }; // six pixels of 1.0, the stray 99 gone
    EXPECT_EQ(counted, dataset->Counts().doubleFrequencies);
}

TEST_F(RasterDataset, BandsOfAnotherGridOrKindAreRefused)
{
    auto dataset = Make(256, 64);
    // 48 zero bytes are enough for each of the three bands, the largest being 6 pixels of 8 bytes.
    QVector<double> pixels(6, 0.0);
    const char* raw = reinterpret_cast<const char*>(pixels.constData());
    // This band has as many pixels as the grid but with the sides swapped, so comparing byte
    // lengths alone would let it in.
    EXPECT_FALSE(dataset->AddRasterValues(0, Closed(0, 0), MRasterBand(2, 3, 256, 64, raw, {}), true, true));
    EXPECT_FALSE(dataset->AddRasterValues(0, Closed(0, 0), MRasterBand(3, 2, 256, 32, raw, {}), true, true));
    EXPECT_FALSE(dataset->AddRasterValues(0, Closed(0, 0), MRasterBand(3, 2, 512, 64, raw, {}), true, true));
    EXPECT_TRUE(dataset->GetRasterIntervals(0).isEmpty());
    // The refusal comes before anything is stored, so no block is left without an owner.
    EXPECT_EQ(0, ProjectDataManager().BlockCount());
}

TEST_F(RasterDataset, ARealizationWithoutImagesGetsItsMapOnTheFirstAdd)
{
    auto dataset = Make(256, 64, 1);
    // The dataset was made with one realization, and index 4 gets its map from this call. Index 2
    // still has none, which is why the check-in at the end fails.
    ASSERT_TRUE(dataset->AddRasterValues(4, Closed(1, 2), Filled(8.0), true, true));
    EXPECT_EQ(QList<TimeStamp> { Closed(1, 2) }, dataset->GetRasterIntervals(4));
    EXPECT_EQ(8.0, Pixel(*dataset, 2, 1, 4));
    EXPECT_TRUE(dataset->CheckInRealization(4, 0));
    EXPECT_EQ("Invalid realization index", QuotedAssertion([&] { dataset->CheckInRealization(2, 0); }));
}

TEST_F(RasterDataset, CheckingARealizationOutHoldsEveryImage)
{
    auto dataset = Make(256, 64);
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(0, 1), Filled(1.0), true, true));
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(2, 3), Filled(2.0), true, true));
    // One call raises the count of both images, and the matching check-in below lowers both again.
    ASSERT_TRUE(dataset->CheckOutRealization(0, 0));
    EXPECT_EQ(1, dataset->GetConstRasterInfo(0, 0)->GetCheckOutCount());
    EXPECT_EQ(1, dataset->GetConstRasterInfo(0, 3)->GetCheckOutCount());
    // A check-out of an unknown realization succeeds, unlike a check-in, which treats it as an
    // error.
    EXPECT_TRUE(dataset->CheckOutRealization(7, 0)); // nothing to check out
    ASSERT_TRUE(dataset->CheckInRealization(0, 0));
    EXPECT_EQ(0, dataset->GetConstRasterInfo(0, 0)->GetCheckOutCount());
    EXPECT_EQ(0, dataset->GetConstRasterInfo(0, 3)->GetCheckOutCount());
}

TEST_F(RasterDataset, PixelsAreReadThroughTheMarker)
{
    auto dataset = Make(512, 16);
    // Pixels -2, 1, 32767, 4, 5, 6 as little-endian 16-bit words.
    const QVector<qint16> words { -2, 1, 32767, 4, 5, 6 };
    // The band copies the words through a bare pointer, 6 values of 2 bytes, in the byte order of
    // the host.
    ASSERT_TRUE(dataset->AddRasterValues(
        0, Closed(0, 9), MRasterBand(3, 2, 512, 16, reinterpret_cast<const char*>(words.constData()), {}), true, true));
    MissingFlag flag;
    flag.kind = 0x2000;
    flag.valueInt16 = 32767;
    dataset->SetMissingFlag(flag);

    qint64 value = 0;
    // The arguments here are realization, column, row and time. The shorter form used further down
    // takes pixel, time and realization, so the order has to be watched when switching between
    // them.
    ASSERT_TRUE(dataset->GetValue(0, 0, 0, 5, value));
    EXPECT_EQ(-2, value);
    EXPECT_FALSE(dataset->GetValue(0, 2, 0, 5, value));  // missing
    EXPECT_FALSE(dataset->GetValue(0, 3, 0, 5, value));  // outside the grid
    EXPECT_FALSE(dataset->GetValue(0, 0, 0, 10, value)); // no image
    EXPECT_EQ(-2.0, dataset->GetValue(0, 5, 0).toDouble());
    // Pixel 2 holds 32767 and equals the marker.
    EXPECT_TRUE(dataset->GetValue(2, 5, 0).IsMissing());
    EXPECT_TRUE(dataset->GetValue(0, 10, 0).IsMissing());
    // The third argument asks for interpolation between images, which ends in an error. With false
    // the call reads the image at that time.
    EXPECT_EQ("Raster interpolation not yet implemented", QuotedAssertion([&] { dataset->GetValue(0, 5, true, 0); }));
    EXPECT_EQ(-2.0, dataset->GetValue(0, 5, false, 0).toDouble());
    double decimal = 0.0;
    // Column 1 of row 1 is pixel 1 * 3 + 1 = 4, whose word is 5.
    ASSERT_TRUE(dataset->GetValueAsDecimal(0, 1, 1, 5, decimal)); // pixel 4
    EXPECT_EQ(5.0, decimal);

    EXPECT_FALSE(dataset->IsPixelMissing(0, 0, 0, 5));
    // True is the answer for three different reasons: the marker, a position outside the grid, and
    // a time without an image. A caller cannot tell them apart from this result.
    EXPECT_TRUE(dataset->IsPixelMissing(0, 2, 0, 5));
    EXPECT_TRUE(dataset->IsPixelMissing(0, 0, 2, 5));
    EXPECT_TRUE(dataset->IsPixelMissing(0, 0, 0, 10));

    QVector<double> values;
    MissingFlag out;
    ASSERT_TRUE(dataset->GetValuesAsDecimal(0, 5, values, out));
    EXPECT_EQ((QVector<double> { -2.0, 1.0, -HUGE_VAL, 4.0, 5.0, 6.0 }), values);
    EXPECT_EQ(0x100, out.kind);
    // Without an image at that time there is nothing to convert, and the result says so.
    EXPECT_FALSE(dataset->GetValuesAsDecimal(0, 10, values, out));

    EXPECT_EQ(5, dataset->GetDataCount(0, 5));
    EXPECT_EQ(0, dataset->GetDataCount(0, 10));
    // Clearing the marker alone brings the sixth pixel back, so the count goes by the current
    // marker and the pixels themselves are never altered.
    dataset->SetMissingFlag(MissingFlag());
    EXPECT_EQ(6, dataset->GetDataCount(0, 5));
}

TEST_F(RasterDataset, SinglePixelsChangeOnlyInTheirOwnKindAndStamp)
{
    auto decimals = Make(256, 16);
    // Twelve zero bytes are six half pixels of 0.0.
    ASSERT_TRUE(decimals->AddRasterValues(
        0, Closed(0, 10), MRasterBand(3, 2, 256, 16, QByteArray(12, '\0').constData(), {}), true, true));
    VariogramModel model;
    model.datasetId = DataId(decimals->GetId());
    ASSERT_TRUE(decimals->AddVariogramModel(model, true));
    EXPECT_FALSE(decimals->SetValue(0, qint64(1), 0, 0, Closed(0, 10)));  // a signed value on decimals
    EXPECT_FALSE(decimals->SetValue(0, quint64(1), 0, 0, Closed(0, 10))); // unsigned values never
    EXPECT_FALSE(decimals->SetValue(0, 1.0, 0, 0, Closed(20, 30)));       // no image there
    EXPECT_FALSE(decimals->SetValue(0, 1.0, 3, 0, Closed(0, 10)));        // outside the grid
    // None of the refused writes may drop the model, because the pixels it was made from have not
    // changed.
    EXPECT_EQ(1u, decimals->GetVariogramModelIds().size());
    // Time 5 lies in a stored image, but the stamp is another one. That is an error and not a
    // plain false, which is kept for a time with no image.
    EXPECT_EQ("Time stamp mismatch", QuotedAssertion([&] { decimals->SetValue(0, 1.0, 0, 0, Closed(5, 15)); }));
    ASSERT_TRUE(decimals->SetValue(0, 1.0, 1, 0, Closed(0, 10)));
    EXPECT_EQ(1.0, Pixel(*decimals, 1, 3));
    // The first write that succeeds makes the model out of date, so it is dropped.
    EXPECT_TRUE(decimals->GetVariogramModelIds().isEmpty());
    // Counted as its half pattern, 1.0 = 0x3C00, on top of the six zeros counted when it came in.
    const QMap<unsigned short, int> halves { { 0x0000, 6 }, { 0x3C00, 1 } };
    EXPECT_EQ(halves, decimals->Counts().halfFloatFrequencies);

    auto integers = Make(512, 8);
    ASSERT_TRUE(integers->AddRasterValues(0, Closed(0, 0),
                                          MRasterBand(3, 2, 512, 8, QByteArray(6, '\0').constData(), {}), true, true));
    EXPECT_FALSE(integers->SetValue(0, 1.0, 0, 0, Closed(0, 0)));
    // The signed overload suits this raster of type 512, while the decimal just above was refused.
    ASSERT_TRUE(integers->SetValue(0, qint64(-1), 0, 0, Closed(0, 0)));
    EXPECT_EQ(-1.0, Pixel(*integers, 0, 0));
    // The counts of 8-bit values are keyed by the unsigned byte, so -1 is found under 255.
    EXPECT_EQ(1, integers->Counts().int8Frequencies.value(0xFF)); // the low byte of -1
}

TEST_F(RasterDataset, SwitchingStaticKeepsEveryImageOrIsRefused)
{
    // Two images in realization 0: becoming static would drop one, so nothing changes.
    auto dataset = Make(256, 64, 2);
    // The later stamp is added first. The list checked below comes back in order of time, whatever
    // the order of adding.
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(6, 10), Filled(2.0), true, true));
    ASSERT_TRUE(dataset->AddRasterValues(0, Closed(0, 5), Filled(1.0), true, true));
    ASSERT_TRUE(dataset->AddRasterValues(1, Closed(3, 4), Filled(3.0), true, true));
    // All realizations have to qualify: realization 1 has a single image, but the two in
    // realization 0 are enough to refuse.
    EXPECT_FALSE(dataset->SetStatic(true));
    EXPECT_FALSE(dataset->IsStatic());
    EXPECT_EQ((QList<TimeStamp> { Closed(0, 5), Closed(6, 10) }), dataset->GetRasterIntervals(0));
    EXPECT_EQ(2.0, Pixel(*dataset, 0, 8));

    // One image per realization: each moves to the static stamp with its pixels.
    auto single = Make(256, 64, 2);
    // The stamps of the two realizations differ, and both must end up as the same zero stamp.
    ASSERT_TRUE(single->AddRasterValues(0, Closed(0, 5), Filled(1.0), true, true));
    ASSERT_TRUE(single->AddRasterValues(1, Closed(3, 4), Filled(3.0), true, true));
    ASSERT_TRUE(single->SetStatic(true));
    EXPECT_TRUE(single->IsStatic());
    EXPECT_EQ(QList<TimeStamp> { Closed(0, 0) }, single->GetRasterIntervals(0));
    EXPECT_EQ(QList<TimeStamp> { Closed(0, 0) }, single->GetRasterIntervals(1));
    // Time 99 was outside both stamps before the switch. A static dataset shows its one image at
    // any time.
    EXPECT_EQ(1.0, Pixel(*single, 0, 99));
    EXPECT_EQ(3.0, Pixel(*single, 0, 99, 1));
    TimeStamp bounds;
    ASSERT_TRUE(single->GetTimeBounds(bounds));
    EXPECT_EQ(Closed(0, 0), bounds);
    // 3 x 2 pixels per image.
    const QMap<double, int> counts { { 1.0, 6 }, { 3.0, 6 } };
    // Moving an image to another stamp must not count it a second time, or these numbers would be
    // 12.
    EXPECT_EQ(counts, single->Counts().doubleFrequencies);
    // Asking for the state that is already set succeeds and changes nothing.
    ASSERT_TRUE(single->SetStatic(true)); // no change

    // Back to time-dependent: the images span the time given, pixels and counts unchanged.
    ASSERT_TRUE(single->SetStatic(false, Closed(100, 200)));
    EXPECT_FALSE(single->IsStatic());
    EXPECT_EQ(QList<TimeStamp> { Closed(100, 200) }, single->GetRasterIntervals(0));
    // Both realizations get the one stamp passed in. Their earlier stamps, 0 to 5 and 3 to 4, do
    // not come back.
    EXPECT_EQ(QList<TimeStamp> { Closed(100, 200) }, single->GetRasterIntervals(1));
    EXPECT_EQ(1.0, Pixel(*single, 0, 150));
    EXPECT_EQ(3.0, Pixel(*single, 0, 150, 1));
    EXPECT_EQ(counts, single->Counts().doubleFrequencies);
    ASSERT_TRUE(single->GetTimeBounds(bounds));
    EXPECT_EQ(Closed(100, 200), bounds);
}

TEST_F(RasterDataset, PropertiesAddTheRasterFields)
{
    auto dataset = Make(1024, 32, 3);
    MissingFlag flag;
    flag.kind = 0x3400;
    flag.valueUInt32 = 9;
    dataset->SetMissingFlag(flag);
    // One image is needed so that the time bounds in the properties have something to report.
    ASSERT_TRUE(dataset->AddRasterValues(
        0, Closed(4, 8), MRasterBand(3, 2, 1024, 32, QByteArray(24, '\0').constData(), {}), true, true));
    VariogramModel model;
    model.datasetId = DataId(dataset->GetId());
    model.name = QStringLiteral("m");
    ASSERT_TRUE(dataset->AddVariogramModel(model, true));
    const DatasetProps props = dataset->GetProperties(nullptr);
    EXPECT_EQ(1 << 16, props.id);
    EXPECT_EQ(1024, props.dataType);
    EXPECT_EQ(32, props.bitDepth);
    EXPECT_EQ(1, props.storageType);
    EXPECT_EQ(3, props.realizationCount);
    EXPECT_EQ(2, props.realizationKind);
    EXPECT_EQ(0x3400, props.missingFlag.kind);
    // The value member is checked along with the kind, so the whole marker has to be carried over.
    EXPECT_EQ(9u, props.missingFlag.valueUInt32);
    EXPECT_EQ(Closed(4, 8), props.timeBounds);
    // The models are keyed by their number, and the first one added gets 0.
    EXPECT_EQ(QList<int> { 0 }, props.variogramModels.keys());
}

TEST_F(RasterDataset, ContainersOfTheWrongSizeOrKindAreRefusedUntouched)
{
    auto decimals = Make(256, 64);
    // Five values cannot fill a grid of six pixels.
    VELT_DataContainer shortOne(VELT_DataContainer::RasterDouble, QVector<double> { 1, 2, 3, 4, 5 });
    // Marking an entry does not change its value. Only the add writes a fill there, so the 2.0
    // shows whether the size was checked first.
    shortOne.setMissing(1);
    EXPECT_FALSE(decimals->AddTimeSliceValues(0, Closed(0, 0), shortOne, true, true));
    EXPECT_EQ(2.0, shortOne.doubleData[1]); // not filled

    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        VELT_DataContainer values;
        // Size of one element in the container, needed to compare the first value as raw bytes
        // whatever its type.
        int elementBytes;
    };
    const QVector<quint8> bytes(6, 1);
    const Case cases[] = {
        { "32-bit decimals on a 64-bit raster", 256, 64,
          VELT_DataContainer(VELT_DataContainer::RasterFloat, QVector<float>(6, 1.0f)), 4 },
        { "signed values on an unsigned raster", 1024, 8,
          VELT_DataContainer(VELT_DataContainer::RasterInt8, QVector<signed char>(6, 1)), 1 },
        { "unsigned values on a signed raster", 512, 8,
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, bytes.constData(), 6), 1 },
        { "colour indices on an unsigned raster", 1024, 8, VELT_DataContainer(bytes, QVector<quint32> { 1u }), 1 },
        { "decimals on a signed raster", 512, 64,
          VELT_DataContainer(VELT_DataContainer::RasterDouble, QVector<double>(6, 1.0)), 8 },
        { "16-bit signed values on an 8-bit raster", 512, 8,
          VELT_DataContainer(VELT_DataContainer::RasterInt16, QVector<short>(6, 1)), 2 },
        { "vector values", 256, 64, VELT_DataContainer(VELT_DataContainer::VectorDouble, QVector<double>(6, 1.0)), 8 },
    };
    for (const Case& c : cases) {
        auto dataset = Make(c.type, c.depth);
        // The add may write into the container it is given, so each case works on a copy.
        VELT_DataContainer values = c.values;
        values.setMissing(0);
        const auto firstElement = [&] {
            // Reading through a const reference picks the const accessor for the data pointer.
            const VELT_DataContainer& read = values;
            return QByteArray(static_cast<const char*>(read.getDataPtr()), c.elementBytes);
        };
        // Taken after the entry was marked as missing, so any difference later on can only come
        // from the add.
        const QByteArray before = firstElement();
        EXPECT_FALSE(dataset->AddTimeSliceValues(0, Closed(0, 0), values, true, true)) << c.what;
        EXPECT_TRUE(dataset->GetRasterIntervals(0).isEmpty()) << c.what;
        // The marker must stay unset too. A marker taken over from a refused container would hide
        // pixels of images added later.
        EXPECT_EQ(0, dataset->GetMissingFlag().kind) << c.what;
        EXPECT_EQ(before, firstElement()) << c.what; // not filled
    }
}

TEST_F(RasterDataset, MissingEntriesOfAContainerTakeTheMissingValueOfTheirElement)
{
    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        VELT_DataContainer values;
        qint32 kind;
        // The marker member of the kind, and the filled third entry, as the container's element.
        std::function<bool(const MissingFlag&)> member;
        // Both tests are functions because each element type has its own marker member and its own
        // data array, which a plain value in the table could not name.
        std::function<bool(const VELT_DataContainer&)> filled;
    };
    const QVector<quint8> bytes { 1, 2, 3, 4, 5, 6 };
    const QVector<quint16> words { 1, 2, 3, 4, 5, 6 };
    // 1.0 to 6.0 as binary16 patterns: sign 0, exponent and 10 mantissa bits worked by hand.
    const QVector<quint16> halves { 0x3C00, 0x4000, 0x4200, 0x4400, 0x4500, 0x4600 };
    const QVector<quint32> longs { 1, 2, 3, 4, 5, 6 };
    const QVector<quint64> wide { 1, 2, 3, 4, 5, 6 };
    // Fill values: 65504 is the largest finite half (pattern 0x7BFF), the others the top of their range.
    Case cases[] = {
        { "double", 256, 64, VELT_DataContainer(VELT_DataContainer::RasterDouble, QVector<double> { 1, 2, 3, 4, 5, 6 }),
          0x100, [](const MissingFlag& m) { return m.valueDouble == HUGE_VAL; },
          [](const VELT_DataContainer& c) { return c.doubleData[2] == HUGE_VAL; } },
        { "float", 256, 32, VELT_DataContainer(VELT_DataContainer::RasterFloat, QVector<float> { 1, 2, 3, 4, 5, 6 }),
          0x200, [](const MissingFlag& m) { return m.valueFloat == std::numeric_limits<float>::max(); },
          [](const VELT_DataContainer& c) { return c.floatData[2] == std::numeric_limits<float>::max(); } },
        { "half", 256, 16, VELT_DataContainer(VELT_DataContainer::RasterHalf, halves), 0x3000,
          [](const MissingFlag& m) { return m.valueInt32 == 0x7BFF; },
          [](const VELT_DataContainer& c) { return c.halfData[2] == 0x7BFF; } },
        { "signed 8", 512, 8,
          VELT_DataContainer(VELT_DataContainer::RasterInt8, QVector<signed char> { 1, 2, 3, 4, 5, 6 }), 0x1000,
          [](const MissingFlag& m) { return m.valueInt8 == 127; },
          [](const VELT_DataContainer& c) { return c.int8Data[2] == 127; } },
        { "signed 16", 512, 16,
          VELT_DataContainer(VELT_DataContainer::RasterInt16, QVector<short> { 1, 2, 3, 4, 5, 6 }), 0x2000,
          [](const MissingFlag& m) { return m.valueInt16 == 32767; },
          [](const VELT_DataContainer& c) { return c.int16Data[2] == 32767; } },
        { "signed 32", 512, 32, VELT_DataContainer(VELT_DataContainer::RasterInt32, QVector<int> { 1, 2, 3, 4, 5, 6 }),
          0x3000, [](const MissingFlag& m) { return m.valueInt32 == 2147483647; },
          [](const VELT_DataContainer& c) { return c.int32Data[2] == 2147483647; } },
        { "signed 64", 512, 64,
          VELT_DataContainer(VELT_DataContainer::RasterInt64, QVector<qint64> { 1, 2, 3, 4, 5, 6 }), 0x4000,
          [](const MissingFlag& m) { return m.valueInt64 == std::numeric_limits<qint64>::max(); },
          [](const VELT_DataContainer& c) { return c.int64Data[2] == std::numeric_limits<qint64>::max(); } },
        { "unsigned 8", 1024, 8, VELT_DataContainer(VELT_DataContainer::RasterUInt8, bytes.constData(), 6), 0x1400,
          [](const MissingFlag& m) { return m.valueUInt8 == 255u; },
          [](const VELT_DataContainer& c) { return c.uint8Data[2] == 255; } },
        { "boolean 16", 2048, 16, VELT_DataContainer(VELT_DataContainer::RasterUInt16, words.constData(), 6), 0x3000,
          [](const MissingFlag& m) { return m.valueInt32 == 65535; },
          [](const VELT_DataContainer& c) { return c.uint16Data[2] == 65535; } },
        { "unsigned 32", 1024, 32, VELT_DataContainer(VELT_DataContainer::RasterUInt32, longs.constData(), 6), 0x3400,
          [](const MissingFlag& m) { return m.valueUInt32 == 4294967295u; },
          [](const VELT_DataContainer& c) { return c.uint32Data[2] == 4294967295u; } },
        { "unsigned 64", 1024, 64, VELT_DataContainer(VELT_DataContainer::RasterUInt64, wide.constData(), 6), 0x4400,
          [](const MissingFlag& m) { return m.valueUInt64 == 0xFFFFFFFFFFFFFFFFull; },
          [](const VELT_DataContainer& c) { return c.uint64Data[2] == 0xFFFFFFFFFFFFFFFFull; } },
        { "colour 8", 4096, 8, VELT_DataContainer(bytes, QVector<quint32> { 0xFF0000FFu, 7u }), 0x1400,
          [](const MissingFlag& m) { return m.valueUInt8 == 255u; },
          [](const VELT_DataContainer& c) { return c.uint8Data[2] == 255; } },
    };
    for (Case& c : cases) {
        auto dataset = Make(c.type, c.depth);
        // The missing entry is number 2. Its real value is 3, so finding the fill there cannot be
        // a coincidence.
        c.values.setMissing(2);
        ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(3, 4), c.values, true, true)) << c.what;
        // The fill is written into the caller's container, not into a copy, so the caller sees it
        // after the add.
        EXPECT_TRUE(c.filled(c.values)) << c.what;
        EXPECT_EQ(c.kind, dataset->GetMissingFlag().kind) << c.what;
        EXPECT_TRUE(c.member(dataset->GetMissingFlag())) << c.what;
        // The fill and the marker have to agree, or the entry would come back as an ordinary, very
        // large value.
        EXPECT_TRUE(dataset->GetValue(2, 3, 0).IsMissing()) << c.what;
        // The first and the last pixel show that the other entries kept both their place and their
        // value.
        EXPECT_EQ(1.0, dataset->GetValue(0, 3, 0).toDouble()) << c.what;
        EXPECT_EQ(6.0, dataset->GetValue(5, 3, 0).toDouble()) << c.what;
        EXPECT_EQ(5, dataset->GetDataCount(0, 4)) << c.what;
    }
}

TEST_F(RasterDataset, ContainerImagesKeepTheirColourTable)
{
    auto dataset = Make(4096, 16);
    const QVector<quint16> indices { 0, 1, 2, 3, 2, 1 };
    // The second argument is the colour table, and the pixels are indices into it.
    VELT_DataContainer values(indices, QVector<quint32> { 0xFF000000u, 0xFFFFFFFFu, 5u, 6u });
    ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(0, 0), values, true, true));
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ((QVector<unsigned int> { 0xFF000000u, 0xFFFFFFFFu, 5u, 6u }), image->GetColorMap());
    // No entry was marked as missing, so no marker is set.
    EXPECT_EQ(0, dataset->GetMissingFlag().kind);
    quint64 value = 0;
    // Column 0 of row 1 is pixel 1 * 3 + 0 = 3, and the value read is the index 3 and not the
    // colour behind it.
    ASSERT_TRUE(dataset->GetValue(0, 0, 1, 0, value)); // pixel 3
    EXPECT_EQ(3u, value);
}

TEST_F(RasterDataset, NothingMissingLeavesTheMarkerAsItWas)
{
    // A sentinel marked without need would hide every real pixel of that value.
    auto dataset = Make(1024, 8);
    // The first byte equals the top of the range, the value that a new marker would take by
    // default.
    const QVector<quint8> bytes { 255, 0, 1, 2, 3, 4 };
    VELT_DataContainer values(VELT_DataContainer::RasterUInt8, bytes.constData(), 6);
    ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(0, 0), values, true, true));
    EXPECT_EQ(0, dataset->GetMissingFlag().kind);
    EXPECT_EQ(255.0, dataset->GetValue(0, 0, 0).toDouble());
    EXPECT_EQ(6, dataset->GetDataCount(0, 0));
}

TEST_F(RasterDataset, MissingEntriesTakeTheMarkerTheStoredImagesUse)
{
    // The first image is stored under a marker of its own (nodata 0 in 8-bit imagery, -9999 in
    // decimals), so its pixel 0 is missing and every other pixel a value. A later image with a
    // missing entry must not bring in another marker: the first image's pixel 0 would become a
    // value and its real pixels equal to the new marker missing ones.
    MissingFlag nodataZero;
    nodataZero.kind = 0x1400;
    nodataZero.valueUInt8 = 0;
    MissingFlag nodataDecimal;
    nodataDecimal.kind = 0x100;
    nodataDecimal.valueDouble = -9999;
    // Entry 0 is the missing one under this marker, while entry 2 holds 255 as a real value.
    const QVector<quint8> firstBytes { 0, 10, 255, 30, 40, 50 };
    const QVector<quint8> laterBytes { 1, 2, 3, 4, 5, 6 };
    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        MissingFlag marker;
        VELT_DataContainer first;
        VELT_DataContainer later;
        double firstPixel2; // a value that the table's fill for missing entries would hide
    };
    Case cases[] = {
        { "unsigned 8", 1024, 8, nodataZero,
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, firstBytes.constData(), 6),
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, laterBytes.constData(), 6), 255 },
        { "double", 256, 64, nodataDecimal,
          VELT_DataContainer(VELT_DataContainer::RasterDouble, QVector<double> { -9999, 10, HUGE_VAL, 30, 40, 50 }),
          VELT_DataContainer(VELT_DataContainer::RasterDouble, QVector<double> { 1, 2, 3, 4, 5, 6 }), HUGE_VAL },
    };
    for (Case& c : cases) {
        auto dataset = Make(c.type, c.depth);
        // The marker is set before any image is added, as when the first image brings one of its
        // own.
        dataset->SetMissingFlag(c.marker);
        ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(0, 0), c.first, true, true)) << c.what;
        // Six pixels less the one that equals the marker.
        ASSERT_EQ(5, dataset->GetDataCount(0, 0)) << c.what;
        // Entry 3 holds 4 in both cases, so it has to be overwritten with the dataset's own marker
        // to be read as missing.
        c.later.setMissing(3);
        ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(5, 5), c.later, true, true)) << c.what;

        EXPECT_EQ(c.marker.kind, dataset->GetMissingFlag().kind) << c.what;
        EXPECT_TRUE(dataset->GetValue(0, 0, 0).IsMissing()) << c.what;
        EXPECT_EQ(c.firstPixel2, Pixel(*dataset, 2, 0)) << c.what;
        // The count of the first image has to be the same before and after the second one is
        // added.
        EXPECT_EQ(5, dataset->GetDataCount(0, 0)) << c.what;
        // The fill used here is 0 or -9999, the marker already in force.
        EXPECT_TRUE(dataset->GetValue(3, 5, 0).IsMissing()) << c.what;
        EXPECT_EQ(1.0, Pixel(*dataset, 0, 5)) << c.what;
        EXPECT_EQ(6.0, Pixel(*dataset, 5, 5)) << c.what;
        EXPECT_EQ(5, dataset->GetDataCount(0, 5)) << c.what;
    }
}

TEST_F(RasterDataset, NarrowMarkersAvoidTheValuesThePixelsHold)
{
    // A new marker for 8- and 16-bit integers is the top of the range only when no pixel holds it,
    // neither in the new image nor in one already stored; otherwise the highest value no pixel holds,
    // worked out by hand from the pixels below.
    struct Case
    {
        const char* what;
        DataType type;
        int depth;
        VELT_DataContainer stored; // none when empty
        VELT_DataContainer added;  // its entry 2 is missing
        std::function<bool(const MissingFlag&)> member;
        // The value expected in pixel 0 of the added image, which is the top of the range in each
        // case and must remain a value.
        double added0;
    };
    const QVector<quint8> top { 255, 0, 1, 2, 3, 4 };
    // With 254 and 255 both in use by the stored image, the marker has to go down to 253, although
    // the added image alone would leave 254 free.
    const QVector<quint8> topAndBelow { 254, 255, 7, 7, 7, 7 };
    const QVector<quint16> wordTop { 65535, 0, 1, 2, 3, 4 };
    Case cases[] = {
        { "unsigned 8", 1024, 8, VELT_DataContainer(),
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, top.constData(), 6),
          [](const MissingFlag& m) { return m.kind == 0x1400 && m.valueUInt8 == 254; }, 255 },
        { "unsigned 8 beside a stored image", 1024, 8,
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, topAndBelow.constData(), 6),
          VELT_DataContainer(VELT_DataContainer::RasterUInt8, top.constData(), 6),
          [](const MissingFlag& m) { return m.kind == 0x1400 && m.valueUInt8 == 253; }, 255 },
        { "signed 8", 512, 8, VELT_DataContainer(),
          VELT_DataContainer(VELT_DataContainer::RasterInt8, QVector<signed char> { 127, -128, 0, 1, 2, 3 }),
          [](const MissingFlag& m) { return m.kind == 0x1000 && m.valueInt8 == 126; }, 127 },
        { "signed 16", 512, 16, VELT_DataContainer(),
          VELT_DataContainer(VELT_DataContainer::RasterInt16, QVector<short> { 32767, 32766, 0, 1, 2, 3 }),
          [](const MissingFlag& m) { return m.kind == 0x2000 && m.valueInt16 == 32765; }, 32767 },
        { "unsigned 16", 1024, 16, VELT_DataContainer(),
          VELT_DataContainer(VELT_DataContainer::RasterUInt16, wordTop.constData(), 6),
          [](const MissingFlag& m) { return m.kind == 0x3000 && m.valueInt32 == 65534; }, 65535 },
    };
    for (Case& c : cases) {
        auto dataset = Make(c.type, c.depth);
        // A default container counts no entries, which marks the cases that start from an empty
        // dataset.
        const bool stored = c.stored.count() > 0;
        if (stored) {
            ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(0, 0), c.stored, true, true)) << c.what;
        }
        c.added.setMissing(2);
        ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(5, 5), c.added, true, true)) << c.what;
        EXPECT_TRUE(c.member(dataset->GetMissingFlag())) << c.what;
        EXPECT_EQ(c.added0, Pixel(*dataset, 0, 5)) << c.what;
        EXPECT_TRUE(dataset->GetValue(2, 5, 0).IsMissing()) << c.what;
        EXPECT_EQ(5, dataset->GetDataCount(0, 5)) << c.what;
        // The stored image had no missing pixels. Had the marker become 254, its pixel 0 would now
        // be hidden and the count would be 5.
        if (stored) {
            EXPECT_EQ(6, dataset->GetDataCount(0, 0)) << c.what;
            EXPECT_EQ(254.0, Pixel(*dataset, 0, 0)) << c.what;
            EXPECT_EQ(255.0, Pixel(*dataset, 1, 0)) << c.what;
        }
    }

    // 272 pixels holding all 256 bytes besides a missing one leave no value for the marker: the
    // image is refused and the dataset stays as it was.
    MRasterDataSource wide { QStringLiteral("wide"), 16u, 17u, QRectF(0, 0, 17, 16), 2 << 16 };
    // This dataset needs a grid of 16 * 17 = 272 pixels, so it has a source of its own.
    CountedRaster bytes(&wide, 2 << 16, 1024, QStringLiteral("b"), QString(), 8, 1);
    QVector<quint8> everyByte(272);
    // Entries 256 to 271 repeat the values 0 to 15. The entry marked as missing, 271, holds 15,
    // and so does entry 15, so all 256 values stay in use without it.
    for (int i = 0; i < everyByte.size(); ++i)
        everyByte[i] = quint8(i % 256);
    VELT_DataContainer full(VELT_DataContainer::RasterUInt8, everyByte.constData(), everyByte.size());
    full.setMissing(271);
    EXPECT_FALSE(bytes.AddTimeSliceValues(0, Closed(0, 0), full, true, true));
    EXPECT_EQ(0, bytes.GetMissingFlag().kind);
    // The search for a free value comes before storing, so a refusal leaves neither a marker nor
    // an image.
    EXPECT_EQ(nullptr, bytes.GetConstRasterInfo(0, 0));
}

TEST_F(RasterDataset, OneBitRastersTakeTheLowestBitOfEachValueAndNoMarker)
{
    auto dataset = Make(2048, 1);
    const QVector<quint8> bits { 1, 0, 1, 1, 0, 2 }; // 2 has a clear lowest bit
    VELT_DataContainer values(VELT_DataContainer::RasterUInt8, bits.constData(), 6);
    values.setMissing(1);
    // Eight-bit entries are accepted by a one-bit raster and packed while being added, so the
    // container's element need not have the raster's own depth.
    ASSERT_TRUE(dataset->AddTimeSliceValues(0, Closed(0, 0), values, true, true));
    EXPECT_EQ(0, dataset->GetMissingFlag().kind);
    EXPECT_EQ(0, values.uint8Data[1]); // stored without a fill
    const MRasterObservation* image = dataset->GetConstRasterInfo(0, 0);
    ASSERT_NE(nullptr, image);
    // The bytes are in memory only while the image is checked out. Without this scope the length
    // below would be 0.
    MRasterObservation::CheckOutScope scope(*image);
    ASSERT_EQ(1, image->GetByteLength());
    // The lowest bits are 1, 0, 1, 1, 0, 0, which pack from the low end to binary 001101.
    EXPECT_EQ(0x0D, quint8(image->GetData()[0])); // bits 0, 2, 3
    // The entry marked as missing counts as present, since one-bit pixels have no value to spare
    // for a marker.
    EXPECT_EQ(6, dataset->GetDataCount(0, 0));
}

TEST_F(RasterDataset, CountsOfPresentPixelsFollowTheMissingValueRule)
{
    // Half pixels are compared by bit pattern, so a not-a-number pattern can be the missing value:
    // pixels 0x7E00 (NaN), 0x3C00 (1.0), 0x7E00, 0x0000, 0x8000 (-0.0), 0x3C00.
    auto halves = Make(256, 16);
    const QVector<quint16> patterns { 0x7E00, 0x3C00, 0x7E00, 0x0000, 0x8000, 0x3C00 };
    ASSERT_TRUE(halves->AddRasterValues(
        0, Closed(0, 0), MRasterBand(3, 2, 256, 16, reinterpret_cast<const char*>(patterns.constData()), {}), true,
        true));
    MissingFlag nan;
    nan.kind = 0x3000;
    nan.valueInt32 = 0x7E00;
    halves->SetMissingFlag(nan);
    // Two of the six pixels hold the pattern 0x7E00. A comparison as decimals would find none,
    // because a NaN equals nothing.
    EXPECT_EQ(4, halves->GetDataCount(0, 0));
    MissingFlag negativeZero;
    negativeZero.kind = 0x3000;
    negativeZero.valueInt32 = 0x8000;
    halves->SetMissingFlag(negativeZero);
    // The new marker takes the place of the old one, so the two NaN pixels count as present again.
    EXPECT_EQ(5, halves->GetDataCount(0, 0)); // +0.0 is another pattern, present
    EXPECT_TRUE(halves->GetValue(4, 0, 0).IsMissing());
    EXPECT_EQ(0.0, halves->GetValue(3, 0, 0).toDouble());

    // A member no 16-bit pixel can equal marks nothing, in the count as in the reads.
    auto words = Make(1024, 16);
    const QVector<quint16> values { 4464, 1, 2, 3, 4, 5 }; // 70000 - 65536 = 4464
    ASSERT_TRUE(words->AddRasterValues(
        0, Closed(0, 0), MRasterBand(3, 2, 1024, 16, reinterpret_cast<const char*>(values.constData()), {}), true,
        true));
    MissingFlag wide;
    wide.kind = 0x3000;
    // Cut to 16 bits this would be 4464, the value of pixel 0. The comparison must use the full
    // width, or that pixel would be taken for missing.
    wide.valueInt32 = 70000;
    words->SetMissingFlag(wide);
    EXPECT_FALSE(words->GetValue(0, 0, 0).IsMissing());
    EXPECT_EQ(6, words->GetDataCount(0, 0));

    // One-bit rasters have no missing pixels.
    auto bits = Make(2048, 1);
    // The byte 0x3F sets all six pixels, so the marker value 1 further down would hide every one
    // of them if it applied.
    ASSERT_TRUE(bits->AddRasterValues(0, Closed(0, 0), MRasterBand(3, 2, 2048, 1, "\x3F", {}), true, true));
    MissingFlag any;
    any.kind = 0x1400;
    any.valueUInt8 = 1;
    bits->SetMissingFlag(any);
    EXPECT_EQ(6, bits->GetDataCount(0, 0));
}

TEST_F(RasterDataset, OverlapResolutionAgreesWithAnInstantByInstantModel)
{
    // Integer times 0..30 and a model of which value each instant shows: replacing writes every
    // instant of the stamp, filling only the instants no image shows yet.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> time(0, 30), coin(0, 1);
    for (int round = 0; round < 60; ++round) {
        auto dataset = Make(256, 64);
        // Maps an instant to the value it should show. An instant that is not in the map has no
        // image.
        std::map<int, double> model;
        for (int add = 0; add < 6; ++add) {
            int start = time(random), end = time(random);
            if (start > end)
                std::swap(start, end);
            const TimeStamp stamp(start, end, coin(random) == 1, coin(random) == 1);
            // Random ends can form a stamp that covers nothing, and such a draw is skipped.
            if (!stamp.isValid())
                continue;
            const bool replace = coin(random) == 1;
            // With at most six adds in a round, each add gets a value of its own, so a pixel tells
            // which add it came from.
            const double value = round * 10 + add;
            bool changed = false;
            for (int t = start; t <= end; ++t) {
                // Replacing writes each instant the stamp contains, while filling leaves those
                // that are already in the map.
                if (!stamp.contains(t) || (!replace && model.count(t)))
                    continue;
                model[t] = value;
                changed = true;
            }
            const bool added = dataset->AddRasterValues(0, stamp, Filled(value), replace, false);
            // Replacing is expected to succeed for each valid stamp. Filling succeeds only if at
            // least one instant was free.
            EXPECT_EQ(replace || changed, added) << round << " " << add;
            // One instant beyond each end of the range is read too, so an image reaching past its
            // stamp would be noticed.
            for (int t = -1; t <= 31; ++t) {
                const auto expected = model.find(t);
                const double shown = Pixel(*dataset, 4, t);
                if (expected == model.end())
                    EXPECT_TRUE(std::isnan(shown)) << round << " " << add << " t=" << t;
                else
                    EXPECT_EQ(expected->second, shown) << round << " " << add << " t=" << t;
            }
            const QList<TimeStamp> stamps = dataset->GetRasterIntervals(0);
            for (int i = 0; i < stamps.size(); ++i) {
                EXPECT_TRUE(stamps[i].isValid()) << round << " " << add;
                if (i > 0) {
                    // The end of one stamp may equal the start of the next as long as they share
                    // no instant: [0, 10) last covers 9 and [10, 20] first covers 10. The strict
                    // comparison also proves the order in time.
                    EXPECT_LT(LastCoveredTime(stamps[i - 1]), FirstCoveredTime(stamps[i])) << round << " " << add;
                }
            }
        }
    }
}
