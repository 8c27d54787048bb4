/*
 * Keeps yes/no attributes for the pixels of a grid, one bit per pixel in one byte block per layer.
 * Each row starts on a new byte and the lowest bit is the leftmost column, so a row whose width is
 * no multiple of 8 ends in padding bits that carry no pixel. Public methods check the layer and
 * the pixel first, then change bits through PutBit or whole bytes, and report the change through
 * Announce. Pixels are numbered row by row, and the row and column overloads convert to that
 * number.
 */
#include "MRasterAttributes.h"

#include "velt_error.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>

MRasterAttributes::MRasterAttributes(int columns, int rows) : MAttributes(0) { SetGrid(columns, rows); }

// Negative sizes count as 0. The pixel count is formed in 64 bits because 50000 by 50000 is
// already 2.5 billion, more than an int holds; the check then makes the later int arithmetic fit.
void MRasterAttributes::SetGrid(int columns, int rows)
{
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const qint64 pixels = qint64(columns) * rows;
    VELT_ASSERT_MSG(pixels <= std::numeric_limits<int>::max(), "Grid too large");
    // The new column count has to be stored before RowBytes() is called, or the byte count would
    // be worked out for the old width.
    mColumns = columns;
    mRows = rows;
    mByteCount = rows * RowBytes();
    mSize = int(pixels);
}

// The index must lie in the grid, which also rules out a division by zero columns. With 10 columns
// a row takes 2 bytes, so index 23 is row 2, column 3: byte 4, bit 3.
bool MRasterAttributes::Bit(const uchar* layer, unsigned index) const
{
    const unsigned row = index / unsigned(mColumns);
    const unsigned column = index % unsigned(mColumns);
    return (layer[row * unsigned(RowBytes()) + column / 8] >> (column % 8)) & 1;
}

void MRasterAttributes::PutBit(uchar* layer, unsigned index, bool state) const
{
    const unsigned row = index / unsigned(mColumns);
    const unsigned column = index % unsigned(mColumns);
    uchar& byte = layer[row * unsigned(RowBytes()) + column / 8];
    const uchar mask = uchar(1u << (column % 8));
    byte = state ? uchar(byte | mask) : uchar(byte & ~mask);
}

// A grid has two dimensions, so a single object count cannot resize it, and taking out single
// pixels would break the row layout. Both inherited operations are refused.
void MRasterAttributes::Resize(int) { VELT_FAIL("Invalid operation"); }

void MRasterAttributes::RemoveObjects(const QSet<int>&) { VELT_FAIL("Invalid operation"); }

// Layers keep their numbers but get new blocks; no old bits are carried over, since the row layout
// depends on the width.
void MRasterAttributes::Resize(int columns, int rows)
{
    SetGrid(columns, rows);
    for (uchar*& layer : mLayers) {
        delete[] layer;
        layer = NewLayer(mByteCount);
        if (!layer)
            throw std::bad_alloc();
    }
}

// Returns the number by which the other methods know the new layer, or -1 when no memory could be
// had.
int MRasterAttributes::AddAttribute()
{
    uchar* layer = NewLayer(mByteCount);
    if (!layer)
        return -1;
    mLayers.append(layer);
    return mLayers.size() - 1;
}

bool MRasterAttributes::GetAttribute(int attribute, unsigned index) const
{
    return IsLayer(attribute) && IsObject(index) && Bit(mLayers[attribute], index);
}

bool MRasterAttributes::GetAttribute(int attribute, int row, int column) const
{
    // The cell is checked before the conversion because a column that is too large would name a
    // pixel in another row: with 10 columns, row 1 and column 12 give 22, which is row 2, column
    // 2.
    return IsCell(row, column) && GetAttribute(attribute, unsigned(row * mColumns + column));
}

// Returns the state before the call. False also stands for a refused layer or index, so it does
// not show that the bit was written. Nothing is announced when the state already matches.
bool MRasterAttributes::SetAttribute(int attribute, unsigned index, bool state)
{
    if (!IsLayer(attribute) || !IsObject(index))
        return false;
    const bool old = GetAttribute(attribute, index);
    if (old == state)
        return old;
    PutBit(mLayers[attribute], index, state);
    Announce(attribute, { index }, state, mLayers[attribute]);
    return old;
}

bool MRasterAttributes::SetAttribute(int attribute, int row, int column, bool state)
{
    if (!IsCell(row, column))
        return false;
    return SetAttribute(attribute, unsigned(row * mColumns + column), state);
}

bool MRasterAttributes::ToggleAttribute(int attribute, unsigned index)
{
    if (!IsLayer(attribute) || !IsObject(index))
        return false;
    const bool old = GetAttribute(attribute, index);
    PutBit(mLayers[attribute], index, !old);
    Announce(attribute, { index }, !old, mLayers[attribute]);
    return old;
}

bool MRasterAttributes::ToggleAttribute(int attribute, int row, int column)
{
    if (!IsCell(row, column))
        return false;
    return ToggleAttribute(attribute, unsigned(row * mColumns + column));
}

void MRasterAttributes::SetAttributeIds(int attribute, const QVector<unsigned>& ids, bool state)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    QSet<uint> changed;
    for (unsigned index : ids) {
        // Only pixels whose bit really differs go into the report. An id listed twice already has
        // the new state the second time and is passed over.
        if (IsObject(index) && Bit(layer, index) != state) {
            PutBit(layer, index, state);
            changed.insert(index);
        }
    }
    Announce(attribute, changed, state, layer);
}

void MRasterAttributes::SetAttributeIds(int attribute, const QSet<unsigned>& ids, bool state)
{
    SetAttributeIds(attribute, QVector<unsigned>(ids.begin(), ids.end()), state);
}

void MRasterAttributes::SetAllAttribute(int attribute, bool state)
{
    if (!IsLayer(attribute))
        return;
    // Fills the padding bits as well. That does no harm because GetIdsByState and GetStateCount
    // leave them out.
    std::memset(mLayers[attribute], state ? 0xFF : 0x00, size_t(mByteCount));
    Announce(attribute, {}, state, mLayers[attribute]);
}

// Lists the pixels in ascending order. An unknown layer gives an empty list.
QVector<unsigned> MRasterAttributes::GetIdsByState(int attribute, bool state) const
{
    QVector<unsigned> ids;
    if (!IsLayer(attribute))
        return ids;
    const uchar* layer = mLayers[attribute];
    // A byte equal to this value has no bit in the wanted state, so eight pixels are passed over
    // with one comparison.
    const uchar skip = state ? 0x00 : 0xFF;
    const int rowBytes = RowBytes();
    for (int r = 0; r < mRows; ++r) {
        for (int b = 0; b < rowBytes; ++b) {
            const uchar byte = layer[r * rowBytes + b];
            if (byte == skip)
                continue;
            // Stops before the padding bits: with 10 columns, the second byte has min(8, 10 - 8) =
            // 2 pixels.
            const int last = std::min(8, mColumns - b * 8);
            for (int bit = 0; bit < last; ++bit) {
                if (bool((byte >> bit) & 1) == state)
                    ids.append(unsigned(r * mColumns + b * 8 + bit));
            }
        }
    }
    ids.squeeze();
    return ids;
}

int MRasterAttributes::GetStateCount(int attribute, bool state) const
{
    if (!IsLayer(attribute))
        return 0;
    const uchar* layer = mLayers[attribute];
    const int rowBytes = RowBytes();
    const int fullBytes = mColumns / 8;
    const int tailBits = mColumns % 8;
    int set = 0;
    for (int r = 0; r < mRows; ++r) {
        const uchar* row = layer + r * rowBytes;
        for (int b = 0; b < fullBytes; ++b)
            set += __builtin_popcount(row[b]);
        // Masks the padding out of the last byte: 10 columns leave 2 tail bits and the mask 3.
        // Without it, a layer filled by SetAllAttribute would count too many.
        if (tailBits)
            set += __builtin_popcount(row[fullBytes] & ((1u << tailBits) - 1));
    }
    // Clear pixels are the total minus the set ones, which is right only because padding was never
    // counted.
    return state ? set : mSize - set;
}

void MRasterAttributes::ToggleAttributeIds(int attribute, const QList<unsigned>& ids)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    for (unsigned index : ids) {
        if (IsObject(index))
            PutBit(layer, index, !Bit(layer, index));
    }
    // A second pass sorts the ids by their final state. An id listed twice has flipped back by
    // then, so its state can be known only after all flips are done.
    QSet<uint> nowSet;
    QSet<uint> nowClear;
    for (unsigned index : ids) {
        if (IsObject(index))
            (Bit(layer, index) ? nowSet : nowClear).insert(index);
    }
    Announce(attribute, nowSet, true, layer);
    Announce(attribute, nowClear, false, layer);
}

void MRasterAttributes::ToggleAttributeIds(int attribute, const QSet<unsigned>& ids)
{
    ToggleAttributeIds(attribute, QList<unsigned>(ids.begin(), ids.end()));
}

// Goes through the list version so that padding bits stay as they are and each pixel is reported
// with its new state.
void MRasterAttributes::ToggleAllAttributeIds(int attribute)
{
    if (!IsLayer(attribute))
        return;
    QList<unsigned> all;
    all.reserve(mSize);
    for (int i = 0; i < mSize; ++i)
        all.append(unsigned(i));
    ToggleAttributeIds(attribute, all);
}

// Cuts the rectangle to the grid with all four edges inclusive, as QRect counts them. Left -2 and
// width 5 end at right 2, so columns 0 to 2 remain. False means that nothing overlaps, and the
// edges must then not be used.
bool MRasterAttributes::ClipToGrid(const QRect& rect, int& left, int& right, int& top, int& bottom) const
{
    left = std::max(rect.left(), 0);
    right = std::min(rect.right(), mColumns - 1);
    top = std::max(rect.top(), 0);
    bottom = std::min(rect.bottom(), mRows - 1);
    return left <= right && top <= bottom;
}

void MRasterAttributes::SetAttributeRect(int attribute, const QRect& rect, bool state)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    int left, right, top, bottom;
    if (ClipToGrid(rect, left, right, top, bottom)) {
        const int rowBytes = RowBytes();
        const int firstByte = left / 8;
        const int lastByte = right / 8;
        for (int r = top; r <= bottom; ++r) {
            const unsigned rowStart = unsigned(r * mColumns);
            // With left 3 and right 20 the bytes run from 0 to 2: byte 1 is filled whole, columns
            // 3 to 7 and 16 to 20 go bit by bit. With no byte in between, the plain loop does it
            // all.
            if (lastByte - firstByte > 1) {
                // Whole bytes strictly between the first and the last are filled at once.
                std::memset(layer + r * rowBytes + firstByte + 1, state ? 0xFF : 0x00,
                            size_t(lastByte - firstByte - 1));
                for (int c = left; c < (firstByte + 1) * 8; ++c)
                    PutBit(layer, rowStart + unsigned(c), state);
                for (int c = lastByte * 8; c <= right; ++c)
                    PutBit(layer, rowStart + unsigned(c), state);
            } else {
                for (int c = left; c <= right; ++c)
                    PutBit(layer, rowStart + unsigned(c), state);
            }
        }
    }
    Announce(attribute, {}, state, layer);
}

void MRasterAttributes::ToggleAttributeRect(int attribute, const QRect& rect)
{
    if (!IsLayer(attribute))
        return;
    uchar* layer = mLayers[attribute];
    int left, right, top, bottom;
    if (ClipToGrid(rect, left, right, top, bottom)) {
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                const unsigned index = unsigned(r * mColumns + c);
                PutBit(layer, index, !Bit(layer, index));
            }
        }
    }
    Announce(attribute, {}, false, layer);
}

// Makes a packed copy of a layer at another size by taking the nearest pixel up or left. The
// result is a separate block that this object does not keep, so the caller has to release it. Null
// for an unknown layer, an empty size, a grid without columns, or a result too large for an int.
uchar* MRasterAttributes::GetRescaledAttributeVector(int attribute, int width, int height)
{
    if (!IsLayer(attribute) || width <= 0 || height <= 0 || mColumns == 0)
        return nullptr;
    const int outRowBytes = (width + 7) / 8;
    if (qint64(height) * outRowBytes > std::numeric_limits<int>::max())
        return nullptr;
    uchar* out = NewLayer(height * outRowBytes);
    if (!out)
        return nullptr;
    const uchar* layer = mLayers[attribute];
    // One step serves both directions, so the picture keeps its proportions. From 100 columns to
    // width 50 the step is 2, and output row i shows grid row 2i; with 60 grid rows, output rows
    // from 30 on stay clear.
    const double f = double(mColumns) / double(width);
    double sy = 0.0;
    for (int i = 0; i < height; ++i, sy += f) {
        const int row = int(sy);
        if (row >= mRows)
            break;
        double sx = 0.0;
        for (int j = 0; j < width; ++j, sx += f) {
            // The sum of steps can drift by rounding, so the column is held to the last one of the
            // row.
            const int column = std::min(int(sx), mColumns - 1);
            // Only set bits are written, so the block has to come from NewLayer() already cleared.
            if (Bit(layer, unsigned(row * mColumns + column)))
                out[i * outRowBytes + j / 8] |= uchar(1u << (j % 8));
        }
    }
    return out;
}
