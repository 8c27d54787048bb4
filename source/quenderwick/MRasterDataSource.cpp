/*
 * Maps between map coordinates, columns and rows, and pixel indexes for a grid whose row 0 lies
 * along the north edge, and passes pixel reads and writes on to its datasets. The spatial queries
 * narrow a shape to a range of columns and rows inside the bounds, then test pixel centres where
 * the shape needs it. Bounds, counts and display step are shared by nearly all of this arithmetic,
 * so they have to change together, as they do on construction or restore. Dataset calls look the
 * id up first and return a fallback when it names no raster dataset.
 */
#include "MRasterDataSource.h"

#include "HalfFloat.h"
#include "KRPolygon.h"
#include "MRasterBand.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "Rect2D.h"
#include "velt_error.h"

#include <QColor>
#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into 32 bits; a value outside that range (or NaN) saturates instead of
// being undefined, and lands outside every grid.
qint32 Trunc(double value)
{
    // NaN becomes the most negative number, so the sign tests in PointQuery turn it away.
    if (std::isnan(value))
        return std::numeric_limits<qint32>::min();
    if (value >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// A column or row of a distance inside the grid: truncated after the clamp to the last one.
unsigned GridLine(double pixels, unsigned count)
{
    // With 10 columns, a distance of 10.0 at the far edge is clamped to 9, the last column, and
    // 3.7 gives 3.
    const double clamped = std::min(pixels, double(count) - 1.0);
    // Rounding can leave an edge a hair outside the grid, and NaN compares false.
    return clamped > 0.0 ? unsigned(Trunc(clamped)) : 0u;
}

// The roots of L t^2 + P t + Q = 0, smaller first.
void TangentRange(double P, double Q, double L, double& low, double& high)
{
    // For an ellipse L is negative, so dividing by it swaps the order of the roots and they are
    // sorted afterwards. With P = 0, Q = 4 and L = -1, det is 16 and the roots are -2 and 2.
    const double det = P * P - 4.0 * L * Q;
    VELT_ASSERT(det >= 0);
    const double t1 = (std::sqrt(det) - P) / (2.0 * L);
    const double t2 = (-P - std::sqrt(det)) / (2.0 * L);
    low = std::min(t1, t2);
    high = std::max(t1, t2);
}

} // namespace

MRasterDataSource::MRasterDataSource(const QString& name, unsigned rows, unsigned columns, const QRectF& bounds,
                                     int firstDatasetId)
    : MDataSource(name, firstDatasetId), mBounds(bounds), mColumns(columns), mRows(rows)
{
    mType = RasterSource;
    const quint64 maxSize = quint64(mMaxDisplaySize);
    // The step is the number of grid columns per display column. With a display limit of 1000,
    // 4000 columns give a step of 4; 1000 columns by 4000 rows give 250 display columns and again
    // a step of 4.
    quint64 displayColumns = mColumns;
    if (mColumns > maxSize)
        displayColumns = maxSize;
    else if (mRows > maxSize)
        displayColumns = quint64(mColumns) * maxSize / mRows;
    // A grid so narrow that its display would have no column is walked pixel by pixel.
    mDisplayStep = double(mColumns) / double(std::max<quint64>(displayColumns, 1));
}

MRasterDataSource::MRasterDataSource(const QString& name, int firstDatasetId)
    : MDataSource(name, firstDatasetId), mBounds(0.0, 0.0, 0.0, 0.0)
{
    // The counts and bounds of a source made this way come from RestoreFromStream, which has to
    // run before the grid is used.
    mType = RasterSource;
}

bool MRasterDataSource::SaveToStream(QDataStream& stream)
{
    if (!MDataSource::SaveToStream(stream))
        return false;
    // The four edges are written, not a corner and a size; RestoreFromStream subtracts them to get
    // width and height back.
    stream << mBounds.x() << mBounds.y() << mBounds.x() + mBounds.width() << mBounds.y() + mBounds.height();
    stream << qint32(mColumns) << qint32(mRows) << mMaxDisplaySize << mDisplayStep;
    return true;
}

bool MRasterDataSource::RestoreFromStream(QDataStream& stream)
{
    if (!MDataSource::RestoreFromStream(stream))
        return false;
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
    stream >> west >> south >> east >> north;
    // Bounds, display limit and step are overwritten before they are checked, while the counts are
    // assigned only after every check has passed. A source whose restore returned false is
    // therefore not ready for use.
    mBounds = QRectF(west, south, east - west, north - south);
    qint32 columns = 0;
    qint32 rows = 0;
    stream >> columns >> rows >> mMaxDisplaySize >> mDisplayStep;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Counts and a step that no grid has would send the index arithmetic astray, and so would edges
    // no number lies between.
    const bool finiteBounds = std::isfinite(mBounds.x()) && std::isfinite(mBounds.y()) && std::isfinite(mBounds.width())
                              && std::isfinite(mBounds.height());
    // A step of 0 is accepted because the constructor produces it for a grid without columns.
    if (columns < 0 || rows < 0 || mMaxDisplaySize <= 0 || !std::isfinite(mDisplayStep) || mDisplayStep < 0.0
        || !finiteBounds) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    mColumns = quint32(columns);
    mRows = quint32(rows);
    return true;
}

// The product is formed in 32 bits. MRasterData::Initialize refuses grids of more than INT_MAX
// pixels, which keeps it from wrapping.
unsigned MRasterDataSource::GetObjectCount() const { return mRows * mColumns; }

RectInT MRasterDataSource::GetBoundingRect() const
{
    const TimeStamp time = GetTimeBounds();
    RectInT box;
    box.xmin = mBounds.x();
    box.xmax = mBounds.x() + mBounds.width();
    box.ymin = mBounds.y();
    box.ymax = mBounds.y() + mBounds.height();
    box.tmin = double(time.startTime);
    box.tmax = double(time.endTime);
    // An interval that starts and ends at the same moment would be empty with an open end, so it
    // is reported as closed on both sides whatever its flags say.
    if (time.startTime == time.endTime)
        box.closedEnds = 0xFF;
    else
        box.closedEnds = (time.inclusiveStart ? 0xF0 : 0x00) | (time.inclusiveEnd ? 0x0F : 0x00);
    return box;
}

void MRasterDataSource::GetRasterDims(unsigned& columns, unsigned& rows) const
{
    columns = mColumns;
    rows = mRows;
}

bool MRasterDataSource::ColRowFromIndex(int index, unsigned& column, unsigned& row) const
{
    if (mColumns == 0) {
        column = 0;
        row = 0;
        return false;
    }
    // With 10 columns, index 23 gives row 2 and column 3. A negative index turns into a huge
    // unsigned number, so its row falls past the last one and the result is false.
    row = unsigned(index) / mColumns;
    column = unsigned(index) % mColumns;
    return row < mRows;
}

bool MRasterDataSource::GetPixelCenter(unsigned column, unsigned row, QPointF& centre) const
{
    // The 0.5 moves from the pixel's corner to its middle: with the west edge at 100 and pixels 10
    // wide, column 3 has its centre at 135. The point is written even for a pixel outside the
    // grid; only the return value tells the two apart.
    centre = QPointF(West() + PixelWidth() * (column + 0.5), North() - PixelHeight() * (row + 0.5));
    return column < mColumns && row < mRows;
}

bool MRasterDataSource::GetPixelBounds(unsigned column, unsigned row, QRectF& rect) const
{
    if (column >= mColumns || row >= mRows)
        return false;
    const double pw = PixelWidth();
    const double ph = PixelHeight();
    // Each edge is computed from its own grid line instead of by adding up pixel sizes, so
    // rounding errors do not build up across the grid.
    const double left = West() + pw * column;
    const double right = West() + pw * (column + 1.0);
    const double bottom = North() - ph * (row + 1.0);
    const double top = North() - ph * row;
    rect = QRectF(left, bottom, right - left, top - bottom);
    return true;
}

void MRasterDataSource::GetDisplayDims(unsigned& width, unsigned& height) const
{
    // 64 bits in between, so that tall or wide grids do not wrap.
    const quint64 maxSize = quint64(mMaxDisplaySize);
    // Columns are tested first, so when both sides exceed the limit the width is set to it and the
    // height follows in proportion. With a limit of 1000, 4000 columns by 2000 rows become 1000 by
    // 500.
    if (mColumns > maxSize) {
        width = unsigned(maxSize);
        height = unsigned(maxSize * mRows / mColumns);
    } else if (mRows > maxSize) {
        height = unsigned(maxSize);
        width = unsigned(maxSize * mColumns / mRows);
    } else {
        width = mColumns;
        height = mRows;
    }
}

void MRasterDataSource::IncDisplayIndex(double& index, double& row, double& column) const
{
    // Without columns there is nothing to step through, and the remainder below would divide by
    // zero.
    if (mColumns == 0)
        return;
    if (mDisplayStep == 1.0) {
        index += 1.0;
        // The remainder is 0 just after the last column, where the walk moves to the start of the
        // next row. Nothing here stops at the last row; the caller has to end the walk.
        if (quint32(Trunc(column + 1.0)) % mColumns != 0) {
            column += 1.0;
        } else {
            column = 0.0;
            row += 1.0;
        }
        return;
    }
    // Column and row keep their fractions and only the index uses truncated values, so a
    // fractional step stays even. With 10 columns and a step of 2.5, the walk visits columns 0, 2,
    // 5 and 7, then 10 is past the end and the next row begins.
    const qint32 c = Trunc(column + mDisplayStep);
    if (quint32(c) < mColumns) {
        column += mDisplayStep;
        index = double(qint64(c) + qint64(Trunc(row)) * mColumns);
    } else {
        row += mDisplayStep;
        column = 0.0;
        index = double(qint64(Trunc(row)) * mColumns);
    }
}

bool MRasterDataSource::PointQuery(double x, double y, unsigned& index) const
{
    const qint32 column = Trunc((x - West()) / PixelWidth());
    const qint32 row = Trunc((North() - y) / PixelHeight());
    // The index is written even when the point misses the grid, and then it names no real pixel,
    // so callers must look at the return value first. Unsigned arithmetic makes the overflow well
    // defined.
    index = quint32(column) + mColumns * quint32(row);
    return column >= 0 && quint32(column) < mColumns && row >= 0 && quint32(row) < mRows;
}

bool MRasterDataSource::PointQuery(double x, double y, unsigned& column, unsigned& row, bool clamp) const
{
    // Rows count down from the north edge: with north at 100 and pixels 10 high, y = 75 lies 2.5
    // pixels down and falls in row 2.
    qint32 c = Trunc((x - West()) / PixelWidth());
    qint32 r = Trunc((North() - y) / PixelHeight());
    if (clamp) {
        // An empty grid has no last column or row; 0 stands for it.
        if (c < 0 || mColumns == 0)
            c = 0;
        else if (quint32(c) >= mColumns)
            c = qint32(mColumns - 1);
        if (r < 0 || mRows == 0)
            r = 0;
        else if (quint32(r) >= mRows)
            r = qint32(mRows - 1);
    }
    column = quint32(c);
    row = quint32(r);
    // The answer comes from the original point, not from the clamped column and row. With clamp
    // set, a point outside returns false and still yields the nearest border pixel.
    return mBounds.contains(x, y);
}

void MRasterDataSource::RangeOf(const QRectF& inside, unsigned& firstColumn, unsigned& firstRow, unsigned& lastColumn,
                                unsigned& lastRow) const
{
    const double pw = PixelWidth();
    const double ph = PixelHeight();
    // The north edge of the rectangle gives the first row and the south edge the last. With north
    // at 100 and pixels 10 high, a rectangle from y = 40 to 75 covers rows 2 to 6. Both ends are
    // inclusive, and a south or east edge lying on a grid line takes in the pixel beyond it,
    // unless the grid ends there.
    firstColumn = GridLine((inside.x() - West()) / pw, mColumns);
    lastColumn = GridLine((inside.x() + inside.width() - West()) / pw, mColumns);
    firstRow = GridLine((North() - (inside.y() + inside.height())) / ph, mRows);
    lastRow = GridLine((North() - inside.y()) / ph, mRows);
}

bool MRasterDataSource::RectQuery(const QRectF& rect, bool, unsigned& firstColumn, unsigned& firstRow,
                                  unsigned& lastColumn, unsigned& lastRow) const
{
    // QRectF::intersects is false for rectangles that only touch and for those without width or
    // height, so such queries find nothing and leave the outputs untouched.
    if (!HasPixels() || !rect.intersects(mBounds))
        return false;
    RangeOf(rect.intersected(mBounds), firstColumn, firstRow, lastColumn, lastRow);
    return true;
}

bool MRasterDataSource::RectQuery(const QRectF& rect, bool centres, QVector<QPair<unsigned, unsigned>>& pixels) const
{
    if (!HasPixels() || !rect.intersects(mBounds))
        return false;
    QRectF inside = rect.intersected(mBounds);
    if (centres) {
        // Half a pixel in from each side leaves exactly the pixels whose centres lie inside.
        const double pw = PixelWidth();
        const double ph = PixelHeight();
        // With the west edge at 0 and pixels 10 wide, a span from 12 to 38 shrinks to 17 to 33 and
        // gives columns 1 to 3, whose centres are 15, 25 and 35. A side no longer than one pixel
        // is not shrunk, since that would leave it empty or turn it inside out.
        if (inside.width() > pw)
            inside.adjust(pw / 2.0, 0.0, -pw / 2.0, 0.0);
        if (inside.height() > ph)
            inside.adjust(0.0, ph / 2.0, 0.0, -ph / 2.0);
    }
    unsigned firstColumn = 0;
    unsigned firstRow = 0;
    unsigned lastColumn = 0;
    unsigned lastRow = 0;
    RangeOf(inside, firstColumn, firstRow, lastColumn, lastRow);
    pixels.clear();
    // Both ends of each range count, hence the + 1: columns 1 to 3 and rows 2 to 6 make 3 * 5 = 15
    // pixels.
    pixels.reserve(int((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1)));
    // Pixels come out column by column, from north to south within each one. EllipseQuery goes row
    // by row instead.
    for (unsigned column = firstColumn; column <= lastColumn; ++column) {
        for (unsigned row = firstRow; row <= lastRow; ++row)
            pixels.append(qMakePair(column, row));
    }
    return true;
}

bool MRasterDataSource::CircleQuery(const QPointF& centre, double radius,
                                    QVector<QPair<unsigned, unsigned>>& pixels) const
{
    // Candidates go into a list of their own because RectQuery clears the list it fills. Hits are
    // appended to the caller's list, which is not cleared here, unlike in the polygon and ellipse
    // queries.
    QVector<QPair<unsigned, unsigned>> square;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    // Every pixel the square touches is a candidate: the centre test of the rectangle query leaves out
    // centres on the square's west and north edges, which lie exactly one radius away.
    if (!RectQuery(box, false, square))
        return false;
    const double squaredRadius = radius * radius;
    for (const auto& pixel : square) {
        QPointF p;
        // The call inside the assertion also fills p, so it must be evaluated for the distance
        // test below to have a point to work on.
        VELT_ASSERT_MSG(GetPixelCenter(pixel.first, pixel.second, p), "Invalid pixel id");
        const double dx = p.x() - centre.x();
        const double dy = p.y() - centre.y();
        // Comparing squares avoids a square root, and a centre exactly on the circle counts:
        // offsets of 3 and 4 give 25, which a radius of 5 accepts.
        if (dx * dx + dy * dy <= squaredRadius)
            pixels.append(pixel);
    }
    return true;
}

bool MRasterDataSource::PolygonQuery(const void* polygon, QVector<QPair<unsigned, unsigned>>& pixels) const
{
    pixels.clear();
    // The pointer arrives untyped and the cast checks nothing, so callers must pass a KRPolygon or
    // null.
    const auto* shape = static_cast<const KRPolygon*>(polygon);
    if (!shape)
        return false;
    const Rect2D box = shape->GetObjectBounds();
    QVector<QPair<unsigned, unsigned>> candidates;
    // The result can be ignored because candidates starts out empty: a polygon off the grid yields
    // an empty list and still returns true.
    RectQuery(QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin), true, candidates);
    for (const auto& pixel : candidates) {
        QPointF centre;
        GetPixelCenter(pixel.first, pixel.second, centre);
        if (shape->ContainsPoint(centre))
            pixels.append(pixel);
    }
    pixels.squeeze();
    return true;
}

bool MRasterDataSource::EllipseQuery(const QPointF& centre, double radiusAlong, double radiusAcross, double angle,
                                     bool sortByDistance, QVector<QPair<unsigned, unsigned>>& pixels) const
{
    // The list is emptied before any check, so a refused or missed ellipse leaves no pixels from
    // an earlier query behind. The negated comparisons that follow also refuse NaN.
    pixels.clear();
    // A search radius comes from the user: one that bounds no ellipse is refused, not asserted.
    if (!(radiusAlong > 0.0) || !(radiusAcross > 0.0) || std::isinf(radiusAlong) || std::isinf(radiusAcross))
        return false;
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !std::isfinite(angle))
        return false;
    const double cx = centre.x();
    const double cy = centre.y();
    // The angle is in radians, measured from east towards north to the axis of radiusAlong. Radii
    // 2 and 1 at angle 0 around the origin give A = 0.25, B = 0, C = 1, D = E = 0 and F = -1,
    // which is x^2 / 4 + y^2 = 1.
    const double a2 = radiusAlong * radiusAlong;
    const double b2 = radiusAcross * radiusAcross;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    // A x^2 + B x y + C y^2 + D x + E y + F = 0
    const double A = s * s / b2 + c * c / a2;
    const double B = std::sin(2.0 * angle) * (1.0 / a2 - 1.0 / b2);
    const double C = c * c / b2 + s * s / a2;
    // D, E and F move the ellipse from the origin to its centre; A, B and C depend only on shape
    // and angle.
    const double D = -B * cy - 2.0 * A * cx;
    const double E = -B * cx - 2.0 * C * cy;
    const double F = (c * cx + s * cy) * (c * cx + s * cy) / a2 + (c * cy - s * cx) * (c * cy - s * cx) / b2 - 1.0;

    // Where the tangents are vertical and horizontal: the double roots of the quadratic in the
    // other coordinate.
    const double L = B * B - 4.0 * A * C;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    // A horizontal line touches the ellipse where the quadratic in x has a zero discriminant, (B y
    // + D)^2 - 4 A (C y^2 + E y + F) = 0. Collecting powers of y gives the arguments passed here,
    // and the next call does the same for x. The example above yields y from -1 to 1 and x from -2
    // to 2.
    TangentRange(2.0 * B * D - 4.0 * A * E, D * D - 4.0 * A * F, L, yMin, yMax);
    TangentRange(2.0 * B * E - 4.0 * C * D, E * E - 4.0 * C * F, L, xMin, xMax);
    const QRectF box(xMin, yMin, xMax - xMin, yMax - yMin);

    unsigned firstColumn = 0;
    unsigned firstRow = 0;
    unsigned lastColumn = 0;
    unsigned lastRow = 0;
    // The box only limits the scan; each pixel in it is still tested against the ellipse. An
    // ellipse whose box misses the grid returns false.
    if (!RectQuery(box, false, firstColumn, firstRow, lastColumn, lastRow))
        return false;

    struct Found
    {
        unsigned column;
        unsigned row;
        double squaredDistance;
    };
    QVector<Found> found;
    const double pw = PixelWidth();
    const double ph = PixelHeight();
    for (unsigned row = firstRow; row <= lastRow; ++row) {
        const double y = North() - ph / 2.0 - row * ph;
        for (unsigned column = firstColumn; column <= lastColumn; ++column) {
            const double x = West() + pw / 2.0 + column * pw;
            // This is the ellipse equation with x and y factored out. It is negative inside and
            // zero on the curve, so border centres are kept: in the example above, the point (1,
            // 0) gives -0.75 and stays, while (3, 0) gives 1.25 and is skipped.
            if (x * (A * x + B * y + D) + y * (C * y + E) + F > 0.0)
                continue;
            if (sortByDistance)
                found.append({ column, row, (x - cx) * (x - cx) + (y - cy) * (y - cy) });
            else
                pixels.append(qMakePair(column, row));
        }
    }
    if (sortByDistance) {
        // The nearest pixel comes first, and squared distances sort the same way as distances.
        // std::sort does not keep the order of equal elements, so callers cannot rely on how
        // equally distant pixels are arranged.
        std::sort(found.begin(), found.end(),
                  [](const Found& l, const Found& r) { return l.squaredDistance < r.squaredDistance; });
        pixels.reserve(found.size());
        for (const Found& f : found)
            pixels.append(qMakePair(f.column, f.row));
    }
    return true;
}

MRasterDataset* MRasterDataSource::GetRasterDataset(int datasetId)
{
    // An unknown id and a dataset of another kind both give null, because qobject_cast passes null
    // through. The methods below rely on this one test.
    return qobject_cast<MRasterDataset*>(mDatasets.value(datasetId, nullptr));
}

const MRasterDataset* MRasterDataSource::GetRasterDataset(int datasetId) const
{
    return qobject_cast<const MRasterDataset*>(mDatasets.value(datasetId, nullptr));
}

int MRasterDataSource::NewRasterDataset(const QString& name, DataType type, int bitDepth, int realizationCount,
                                        const QString& path)
{
    const int id = GetNewDatasetId();
    // A negative id means that none could be assigned; it goes back to the caller before any
    // dataset is created.
    if (id < 0)
        return id;
    auto* dataset = new MRasterDataset(this, id, type, name, QString(), bitDepth, realizationCount);
    dataset->SetHierarchyPath(path);
    StoreDataset(dataset);
    return id;
}

const MRasterObservation* MRasterDataSource::GetRasterInfo(int datasetId, int realization, qint64 time) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset ? dataset->GetConstRasterInfo(realization, time) : nullptr;
}

bool MRasterDataSource::RasterChanged(int datasetId, int realization, qint64 time1, qint64 time2)
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    if (!dataset)
        return false;
    const MRasterObservation* first = dataset->GetConstRasterInfo(realization, time1);
    // Images are compared by address, not by pixel content. No image at time1 gives false, while
    // an image at time1 and none at time2 counts as a change.
    return first && first != dataset->GetConstRasterInfo(realization, time2);
}

int MRasterDataSource::GetRasterBitDepth(int datasetId) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset ? dataset->GetRasterBitDepth() : 0;
}

bool MRasterDataSource::GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                       double& value) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->GetValue(realization, int(column), int(row), time, value);
}

bool MRasterDataSource::GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                       quint64& value) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->GetValue(realization, int(column), int(row), time, value);
}

bool MRasterDataSource::GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                       qint64& value) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->GetValue(realization, int(column), int(row), time, value);
}

MDatum MRasterDataSource::GetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                         qint64 time) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    if (!dataset)
        return MDatum("");
    // The data type decides which overload reads the pixel, so the datum carries a double, a
    // signed or an unsigned integer. A failed read and a type not listed here both give a default
    // datum.
    switch (dataset->GetDataType()) {
    case DataTypeCode::RasterDecimal: {
        double value = 0.0;
        return dataset->GetValue(realization, int(column), int(row), time, value) ? MDatum(value) : MDatum();
    }
    case 512: {
        qint64 value = 0;
        return dataset->GetValue(realization, int(column), int(row), time, value) ? MDatum(value) : MDatum();
    }
    case 1024:
    case 2048:
    case 4096: {
        quint64 value = 0;
        return dataset->GetValue(realization, int(column), int(row), time, value) ? MDatum(value) : MDatum();
    }
    default: return MDatum();
    }
}

bool MRasterDataSource::SetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                       const TimeStamp& stamp, double value)
{
    MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->SetValue(realization, value, int(column), int(row), stamp);
}

bool MRasterDataSource::SetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                       const TimeStamp& stamp, qint64 value)
{
    MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->SetValue(realization, value, int(column), int(row), stamp);
}

bool MRasterDataSource::SetRasterValue(int, int, unsigned, unsigned, const TimeStamp&, quint64) { return false; }

bool MRasterDataSource::AddRasterValues(int datasetId, int realization, const TimeStamp& stamp, const MRasterBand& band,
                                        bool replace, bool recalculate)
{
    MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->AddRasterValues(realization, stamp, band, replace, recalculate);
}

bool MRasterDataSource::IsMissing(int datasetId, int realization, unsigned column, unsigned row, qint64 time) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    // An unknown dataset counts as missing here, whereas HasMissingValues answers false for it.
    return !dataset || dataset->IsPixelMissing(realization, int(column), int(row), time);
}

bool MRasterDataSource::HasMissingValues(int datasetId) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->HasMissing(0);
}

bool MRasterDataSource::IsMissingFlag(int datasetId, double value) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    if (!dataset)
        return true;
    const MissingFlag flag = dataset->GetMissingFlag();
    // A kind of 0 means that the dataset has no marker, so no value can match it.
    if (flag.kind == 0)
        return false;
    switch (dataset->GetRasterBitDepth()) {
    case 64: return value == flag.valueDouble;
    // The marker is widened from float just as a 32-bit pixel is, so equal floats stay equal.
    // Comparing with a double literal would not work: 0.1f widened to double differs from 0.1.
    case 32: return value == double(flag.valueFloat);
    default: {
        // Half floats are compared as their bit patterns.
        quint16 pattern = 0;
        ConvertDoubleToHalf(&value, &pattern);
        return qint32(pattern) == flag.valueInt32;
    }
    }
}

bool MRasterDataSource::IsMissingFlag(int datasetId, quint64 value) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    if (!dataset)
        return true;
    const int depth = dataset->GetRasterBitDepth();
    if (dataset->GetDataType() == DataTypeCode::RasterSigned) {
        // Signed pixels arrive as 64-bit patterns, and narrowing brings the original number back:
        // an 8-bit -1 comes in as sixteen hex F digits and becomes -1 again as qint8.
        switch (depth) {
        case 8: return dataset->IsMissing(qint8(value));
        case 16: return dataset->IsMissing(qint16(value));
        case 32: return dataset->IsMissing(qint32(value));
        case 64: return dataset->IsMissing(qint64(value));
        default: return false;
        }
    }
    const MissingFlag flag = dataset->GetMissingFlag();
    if (flag.kind == 0)
        return false;
    switch (depth) {
    // The mask drops everything above the pixel's own width, so stray high bits cannot hide a
    // match.
    case 8: return (value & 0xFFu) == flag.valueUInt8;
    // Unsigned 16-bit pixels share the 32-bit signed member.
    case 16: return qint64(value & 0xFFFFu) == qint64(flag.valueInt32);
    case 32: return (value & 0xFFFFFFFFu) == flag.valueUInt32;
    case 64: return value == flag.valueUInt64;
    default: return false;
    }
}

template <typename Key>
const QMap<Key, int>* MRasterDataSource::Frequencies(int datasetId,
                                                     const QMap<Key, int>* (MRasterDataset::*getter)() const) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    // The getter is a pointer to a member function, and Key is deduced from the type of map it
    // returns, so each wrapper below needs only to name its getter. An unknown dataset gives null,
    // which callers must test before using the map.
    return dataset ? (dataset->*getter)() : nullptr;
}

const QMap<unsigned char, int>* MRasterDataSource::GetInt8Frequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetInt8Frequencies);
}

const QMap<unsigned short, int>* MRasterDataSource::GetInt16Frequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetInt16Frequencies);
}

const QMap<unsigned int, int>* MRasterDataSource::GetInt32Frequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetInt32Frequencies);
}

const QMap<quint64, int>* MRasterDataSource::GetInt64Frequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetInt64Frequencies);
}

const QMap<double, int>* MRasterDataSource::GetDoubleFrequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetDoubleFrequencies);
}

const QMap<float, int>* MRasterDataSource::GetFloatFrequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetFloatFrequencies);
}

const QMap<unsigned short, int>* MRasterDataSource::GetHalfFloatFrequencies(int datasetId) const
{
    return Frequencies(datasetId, &MRasterDataset::GetHalfFloatFrequencies);
}

QList<TimeStamp> MRasterDataSource::GetRasterIntervals(int datasetId, int realization) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    // An empty list can mean an unknown dataset as well as one that reports no intervals.
    return dataset ? dataset->GetRasterIntervals(realization) : QList<TimeStamp>();
}

bool MRasterDataSource::GetContainingTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const
{
    const MRasterDataset* dataset = GetRasterDataset(datasetId);
    return dataset && dataset->GetContainingTimeStamp(realization, time, stamp);
}

bool MRasterDataSource::GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const
{
    // With a single dataset, the common interval is simply the one that contains the given time.
    return GetContainingTimeStamp(datasetId, realization, time, stamp);
}

// QColor::rgb leaves out the alpha value, so colours that differ only in transparency share a
// hash. Containers still tell them apart by equality.
uint qHash(const QColor& colour) { return colour.rgb(); }
