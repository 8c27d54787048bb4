/*
 * Checks one-byte-per-object layers and bit-packed grid layers side by side through their shared
 * interface of adding, setting, toggling, querying and resizing. Each test builds a small layer
 * object, attaches a log to its change signal where announcements matter, makes a change, then
 * compares the stored state and the log with values worked out by hand. The log accumulates, so
 * tests clear it between steps and counts refer to the calls since the last clear. The two kinds
 * differ on purpose in when they announce, in which order and with what data, and the expectations
 * pin those differences.
 */
#include "MAttributes.h"
#include "MRasterAttributes.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Expected states and bit positions are worked by hand from the layer layouts: one byte per object;
// grids row-major, (columns + 7) / 8 bytes a row, column c in bit c mod 8 of byte c / 8.

namespace {

// One announcement, copied out of the signal so that it can be examined after the call returns.
struct Change
{
    int attribute;
    std::vector<uint> ids;
    bool state;
    // Borrowed from the announcing object and compared by address, not read through the log; null
    // for vector layers.
    const uchar* layer;
};

// Records every change a layer object announces.
std::vector<Change>* Record(MAttributes& layers)
{
    // The log lives on the heap because the connected lambda outlives this function. It is freed
    // when the layers object is destroyed, so a test must neither delete it nor use it afterwards.
    auto* log = new std::vector<Change>;
    QObject::connect(&layers, &MAttributes::AttributeChangedSignal, &layers, [log](const changedAttributes& c) {
        std::vector<uint> ids(c.ids.begin(), c.ids.end());
        // Sorting lets expectations list ids in ascending order whatever order the signal
        // delivers.
        std::sort(ids.begin(), ids.end());
        log->push_back({ c.attribute, ids, c.state, c.layerData });
    });
    QObject::connect(&layers, &QObject::destroyed, [log]() { delete log; });
    return log;
}

// Keeps the order unchanged, so comparisons also check that queries return ids in ascending order.
std::vector<unsigned> Ids(const QVector<unsigned>& v) { return std::vector<unsigned>(v.begin(), v.end()); }

} // namespace

TEST(SelectionLayers, VectorLayersAndPerObjectChanges)
{
    MAttributes layers(5);
    std::vector<Change>* log = Record(layers);
    EXPECT_EQ(0, layers.GetAttributeCount());
    EXPECT_EQ(0, layers.AddAttribute());
    EXPECT_EQ(1, layers.AddAttribute());
    EXPECT_EQ(5, layers.GetStateCount(1, false));
    EXPECT_TRUE(log->empty());

    // The return value is the state before the call: false the first time, true the second. The
    // second call changes nothing and so adds no entry to the log.
    EXPECT_FALSE(layers.SetAttribute(1, 3, true));
    EXPECT_TRUE(layers.SetAttribute(1, 3, true));
    ASSERT_EQ(1u, log->size());
    EXPECT_EQ(1, (*log)[0].attribute);
    EXPECT_EQ(std::vector<uint> { 3 }, (*log)[0].ids);
    EXPECT_TRUE((*log)[0].state);
    EXPECT_EQ(nullptr, (*log)[0].layer);

    log->clear();
    // Returns the old state, while both announcements carry the new one.
    EXPECT_FALSE(layers.ToggleAttribute(1, 2));
    ASSERT_EQ(2u, log->size()); // a toggle is announced twice
    for (const Change& c : *log) {
        EXPECT_EQ(std::vector<uint> { 2 }, c.ids);
        EXPECT_TRUE(c.state);
    }
    EXPECT_EQ((QList<bool> { false, true }), layers.GetObjectAttributes(3));
    EXPECT_EQ((std::vector<unsigned> { 2, 3 }), Ids(layers.GetIdsByState(1, true)));
    const QVector<unsigned> clear = layers.GetIdsByState(1, false);
    EXPECT_EQ((std::vector<unsigned> { 0, 1, 4 }), Ids(clear));
    // The result is allocated at exactly the needed size, with no spare capacity.
    EXPECT_EQ(clear.size(), clear.capacity());

    // Indexes from outside are range-checked: neutral results, no change, no signal.
    log->clear();
    // With five objects, 5 is the first index out of range.
    EXPECT_FALSE(layers.SetAttribute(1, 5, true));
    EXPECT_FALSE(layers.SetAttribute(7, 0, true));
    EXPECT_FALSE(layers.SetAttribute(-1, 0, true));
    EXPECT_FALSE(layers.GetAttribute(1, 99));
    EXPECT_FALSE(layers.ToggleAttribute(2, 0));
    EXPECT_EQ(nullptr, layers.GetAttributeVector(2));
    EXPECT_EQ(0, layers.GetStateCount(9, false));
    EXPECT_TRUE(log->empty());

    // Higher layers move down by one, so a layer index held across a deletion no longer names the
    // same layer.
    layers.DeleteAttribute(0);
    EXPECT_EQ(1, layers.GetAttributeCount());
    EXPECT_TRUE(layers.GetAttribute(0, 3)); // the old layer 1 moved down
}

TEST(SelectionLayers, VectorBulkChanges)
{
    MAttributes layers(6);
    layers.AddAttribute();
    std::vector<Change>* log = Record(layers);

    // The repeated 1 is reported once and 40, beyond the six objects, is dropped.
    layers.SetAttributeIds(0, QVector<unsigned> { 1, 4, 1, 40 }, true);
    ASSERT_EQ(1u, log->size());
    EXPECT_EQ((std::vector<uint> { 1, 4 }), (*log)[0].ids);
    layers.SetAttributeIds(0, QSet<unsigned> { 1, 4 }, true);
    EXPECT_EQ(1u, log->size()); // nothing changed, nothing announced

    log->clear();
    layers.SetAllAttribute(0, true);
    ASSERT_EQ(1u, log->size());
    // Just the objects that really changed are listed: 1 and 4 were set already.
    EXPECT_EQ((std::vector<uint> { 0, 2, 3, 5 }), (*log)[0].ids);
    layers.SetAllAttribute(0, true);
    EXPECT_EQ(1u, log->size());

    log->clear();
    // Unlike setting, toggling announces both halves even when they are empty, the cleared ids
    // before the set ones.
    layers.ToggleAttributeIds(0, QSet<unsigned> {});
    ASSERT_EQ(2u, log->size());
    EXPECT_TRUE((*log)[0].ids.empty());
    EXPECT_FALSE((*log)[0].state);
    EXPECT_TRUE((*log)[1].ids.empty());
    EXPECT_TRUE((*log)[1].state);

    log->clear();
    // Clearing object 0 gives the full toggle work in both directions: five objects go clear and
    // one goes set.
    layers.SetAttribute(0, 0, false);
    log->clear();
    layers.ToggleAllAttributeIds(0);
    ASSERT_EQ(2u, log->size());
    EXPECT_FALSE((*log)[0].state);
    EXPECT_EQ((std::vector<uint> { 1, 2, 3, 4, 5 }), (*log)[0].ids);
    EXPECT_TRUE((*log)[1].state);
    EXPECT_EQ(std::vector<uint> { 0 }, (*log)[1].ids);
    EXPECT_EQ(1, layers.GetStateCount(0, true));
}

TEST(SelectionLayers, VectorResizeAndRemoval)
{
    MAttributes layers(5);
    layers.AddAttribute();
    layers.SetAttributeIds(0, QVector<unsigned> { 0, 2, 3 }, true);

    // The ids 99 and -4 match no object and are ignored, so five objects shrink to three.
    layers.RemoveObjects({ 1, 3, 99, -4 });
    EXPECT_EQ(3, layers.GetSize());
    // Survivors old 0, 2, 4 in order: set, set, clear.
    EXPECT_EQ((std::vector<unsigned> { 0, 1 }), Ids(layers.GetIdsByState(0, true)));

    layers.Resize(8);
    EXPECT_EQ(8, layers.GetSize());
    EXPECT_EQ((std::vector<unsigned> { 0, 1 }), Ids(layers.GetIdsByState(0, true)));
    // Objects gained by growing start clear: 8 - 2 set = 6.
    EXPECT_EQ(6, layers.GetStateCount(0, false));
    layers.Resize(1);
    EXPECT_EQ((std::vector<unsigned> { 0 }), Ids(layers.GetIdsByState(0, true)));

    MAttributes empty(5);
    empty.Resize(3);
    EXPECT_EQ(3, empty.GetSize());
}

TEST(SelectionLayers, GridLayout)
{
    MRasterAttributes grid(10, 3);
    EXPECT_EQ(6, grid.GetByteCount());
    EXPECT_EQ(30, grid.GetSize());
    ASSERT_EQ(0, grid.AddAttribute());
    ASSERT_EQ(1, grid.AddAttribute());
    std::vector<Change>* log = Record(grid);

    // Arguments are layer, row, column: row 2, column 9 is pixel 2 * 10 + 9 = 29, in byte 2 * 2 +
    // 9 / 8 = 5.
    EXPECT_FALSE(grid.SetAttribute(1, 2, 9, true));
    const uchar* bits = grid.GetAttributeVector(1);
    EXPECT_EQ(0x02, bits[5]); // pixel 29 is bit 1 of byte 5
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(0, bits[b]);
    EXPECT_TRUE(grid.GetAttribute(1, 29u));
    ASSERT_EQ(1u, log->size());
    EXPECT_EQ(std::vector<uint> { 29 }, (*log)[0].ids);
    EXPECT_EQ(bits, (*log)[0].layer);

    log->clear();
    grid.SetAllAttribute(1, true);
    grid.SetAllAttribute(1, true);
    EXPECT_EQ(2u, log->size()); // a grid always announces
    EXPECT_TRUE((*log)[0].ids.empty());
    EXPECT_EQ(0xFF, bits[1]); // fill bits too
    // Counts must skip the fill bits: all 48 stored bits are set, yet the grid has 30 pixels.
    EXPECT_EQ(30, grid.GetStateCount(1, true));
    EXPECT_EQ(0, grid.GetStateCount(1, false));
    EXPECT_TRUE(grid.GetIdsByState(1, false).isEmpty());

    grid.SetAttribute(1, 1, 0, false);
    grid.SetAttribute(1, 0, 9, false);
    EXPECT_EQ((std::vector<unsigned> { 9, 10 }), Ids(grid.GetIdsByState(1, false)));
    EXPECT_EQ(28, grid.GetStateCount(1, true));
    EXPECT_EQ(28, grid.GetIdsByState(1, true).size());

    log->clear();
    EXPECT_FALSE(grid.ToggleAttribute(1, 0, 9));
    EXPECT_EQ(1u, log->size());                     // a grid toggle is announced once
    EXPECT_FALSE(grid.SetAttribute(1, 3, 0, true)); // row past the grid
    // Column 10 would land on bit 2 of byte 1, a fill bit set earlier, so false here shows that
    // the column is checked against the grid width and not the row's bytes.
    EXPECT_FALSE(grid.GetAttribute(1, 0, 10));
    EXPECT_FALSE(grid.GetAttribute(1, -1, 0));
    EXPECT_EQ(1u, log->size());

    // A grid's size needs both dimensions, so the one-dimensional resize and object removal are
    // refused by exception.
    EXPECT_THROW(grid.Resize(5), velt_error);
    EXPECT_THROW(grid.RemoveObjects({ 1 }), velt_error);
    grid.Resize(12, 4);
    EXPECT_EQ(12, grid.GetColumns());
    EXPECT_EQ(4, grid.GetRows());
    EXPECT_EQ(8, grid.GetByteCount());
    EXPECT_EQ(48, grid.GetSize());
    // Layer 1 held 29 set pixels before, so resizing a grid discards its contents, whereas a
    // vector layer keeps its surviving states.
    EXPECT_EQ(48, grid.GetStateCount(1, false));
    EXPECT_EQ(48, grid.GetStateCount(0, false));
}

TEST(SelectionLayers, GridBulkToggles)
{
    MRasterAttributes grid(4, 2);
    grid.AddAttribute();
    std::vector<Change>* log = Record(grid);
    grid.SetAttributeIds(0, QVector<unsigned> { 1, 2 }, true);
    grid.SetAttributeIds(0, QVector<unsigned> { 1, 2 }, true);
    ASSERT_EQ(2u, log->size()); // announced even when nothing changed
    EXPECT_TRUE((*log)[1].ids.empty());

    log->clear();
    grid.ToggleAttributeIds(0, QList<unsigned> { 2, 3, 3, 5 });
    ASSERT_EQ(2u, log->size());
    EXPECT_TRUE((*log)[0].state); // set first on a grid
    // Ids are grouped by their final state: 2 goes clear, 5 goes set, and 3 is listed as clear
    // although it began that way.
    EXPECT_EQ(std::vector<uint> { 5 }, (*log)[0].ids);
    EXPECT_FALSE((*log)[1].state);
    EXPECT_EQ((std::vector<uint> { 2, 3 }), (*log)[1].ids); // 3 was inverted twice: still clear
    EXPECT_EQ((std::vector<unsigned> { 1, 5 }), Ids(grid.GetIdsByState(0, true)));

    log->clear();
    grid.ToggleAllAttributeIds(0);
    ASSERT_EQ(2u, log->size());
    EXPECT_EQ((std::vector<uint> { 0, 2, 3, 4, 6, 7 }), (*log)[0].ids);
    EXPECT_EQ((std::vector<uint> { 1, 5 }), (*log)[1].ids);
    // Bits 4 to 7 are fill and stay clear, so toggling everything inverts pixels only, while
    // setting everything fills whole bytes.
    EXPECT_EQ(0x0D, grid.GetAttributeVector(0)[0]); // row 0: pixels 0, 2, 3
}

TEST(SelectionLayers, GridRectangles)
{
    MRasterAttributes grid(32, 3);
    grid.AddAttribute();
    grid.AddAttribute();
    std::vector<Change>* log = Record(grid);
    // A QRect built from two corner points includes both; x is the column and y the row.
    grid.SetAttributeRect(1, QRect(QPoint(3, 0), QPoint(20, 0)), true);
    const uchar* bits = grid.GetAttributeVector(1);
    // Columns 3..20: byte 0 bits 3..7 (0xF8), byte 1 all, byte 2 bits 0..4 (0x1F).
    const uchar expected[12] = { 0xF8, 0xFF, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::vector<uchar>(expected, expected + 12), std::vector<uchar>(bits, bits + 12));
    ASSERT_EQ(1u, log->size());
    EXPECT_TRUE((*log)[0].ids.empty());
    EXPECT_EQ(bits, (*log)[0].layer);

    // Narrow rectangle within one byte pair, two rows.
    grid.SetAttributeRect(1, QRect(QPoint(6, 1), QPoint(9, 2)), true);
    // Rows take four bytes here, so row 1 starts at byte 4: columns 6 and 7 are its top two bits,
    // columns 8 and 9 the lowest two of byte 5.
    EXPECT_EQ(0xC0, bits[4]);
    EXPECT_EQ(0x03, bits[5]);
    EXPECT_EQ(0xC0, bits[8]);
    EXPECT_EQ(0x03, bits[9]);
    EXPECT_EQ(18 + 8, grid.GetStateCount(1, true));

    grid.ToggleAttributeRect(1, QRect(QPoint(0, 0), QPoint(3, 0)));
    // 0xF8 with its low four bits inverted is 0xF7.
    EXPECT_EQ(0xF7, bits[0]); // 0..2 set, 3 cleared
    grid.SetAttributeRect(1, QRect(QPoint(0, 0), QPoint(31, 2)), false);
    EXPECT_EQ(0, grid.GetStateCount(1, true));

    // A rectangle reaching past the grid is clipped to it.
    grid.SetAttributeRect(1, QRect(QPoint(-5, -5), QPoint(100, 100)), true);
    EXPECT_EQ(96, grid.GetStateCount(1, true));
    grid.ToggleAttributeRect(1, QRect(QPoint(30, 2), QPoint(300, 300)));
    // Clipping leaves columns 30 and 31 of row 2, so two of the 96 pixels are cleared.
    EXPECT_EQ(94, grid.GetStateCount(1, true));
    EXPECT_EQ(0, grid.GetStateCount(0, true));
}

TEST(SelectionLayers, GridRescaledCopy)
{
    MRasterAttributes grid(100, 50);
    grid.AddAttribute();
    // Set pixel (r, c) for odd r or odd c, so the even-even samples must all come out clear,
    // and pixel (r, c) = (2k, 2k) to see each sample land at output (k, k).
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 100; ++c)
            if ((r % 2) || (c % 2) || (r == c))
                grid.SetAttribute(0, r, c, true);
    // Takes columns before rows and returns an array the caller must release with delete[], hence
    // the array form of unique_ptr.
    std::unique_ptr<uchar[]> small(grid.GetRescaledAttributeVector(0, 50, 25));
    ASSERT_TRUE(small);
    const int rowBytes = 7; // (50 + 7) / 8
    for (int i = 0; i < 25; ++i) {
        for (int j = 0; j < 50; ++j) {
            const bool bit = (small[i * rowBytes + j / 8] >> (j % 8)) & 1;
            EXPECT_EQ(i == j, bit) << i << "," << j;
        }
        // Byte 6 holds columns 48 and 49 in its two lowest bits; the shift leaves the six fill
        // bits.
        EXPECT_EQ(0, small[i * rowBytes + 6] >> 2) << "fill bits of row " << i;
    }

    // Asking for more rows than the grid has leaves the extra rows clear.
    MRasterAttributes wide(8, 2);
    wide.AddAttribute();
    wide.SetAllAttribute(0, true);
    std::unique_ptr<uchar[]> tall(wide.GetRescaledAttributeVector(0, 8, 5));
    ASSERT_TRUE(tall);
    const uchar expected[5] = { 0xFF, 0xFF, 0, 0, 0 };
    EXPECT_EQ(std::vector<uchar>(expected, expected + 5), std::vector<uchar>(tall.get(), tall.get() + 5));
    // A zero width or an unknown layer yields null, so callers must test the result before reading
    // it.
    EXPECT_EQ(nullptr, wide.GetRescaledAttributeVector(0, 0, 5));
    EXPECT_EQ(nullptr, wide.GetRescaledAttributeVector(3, 8, 5));
}
