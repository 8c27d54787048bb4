#pragma once
// The data source of one raster geography: the pixel grid (world rectangle, columns, rows, the
// coarser display grid) with its index arithmetic and area queries, and the geography's raster
// datasets by id. Column 0 is the west column, row 0 the north row, and a pixel's index is
// column + row x columns.

#include "quenderwick_export.h"

#include "MDataSource.h"
#include "MDatum.h"
#include "RectInT.h"

#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QVector>

class MRasterBand;
class MRasterDataset;
class MRasterObservation;
class QColor;

class QUENDERWICK_EXPORT MRasterDataSource : public MDataSource
{
    Q_OBJECT

public:
    // The row count comes first. firstDatasetId is the geography id shifted left by 16 bits.
    MRasterDataSource(const QString& name, unsigned rows, unsigned columns, const QRectF& bounds, int firstDatasetId);
    // An empty grid that RestoreFromStream fills.
    MRasterDataSource(const QString& name, int firstDatasetId);

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;

    unsigned GetObjectCount() const override;
    // Moves (index, row, column) on to the next source pixel a display pixel samples.
    void IncDisplayIndex(double& index, double& row, double& column) const override;
    // The stamp of the dataset's image at the time (GetContainingTimeStamp).
    bool GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const override;

    // 0 for an id the source does not hold.
    virtual int GetRasterBitDepth(int datasetId) const;

    // The column and row range that the rectangle overlaps; false, with nothing written, when it
    // does not overlap the grid. The flag has no effect here.
    virtual bool RectQuery(const QRectF& rect, bool centres, unsigned& firstColumn, unsigned& firstRow,
                           unsigned& lastColumn, unsigned& lastRow) const;
    // (column, row) pairs column by column, west to east, each column north to south: the pixels the
    // rectangle overlaps, or with centres those whose centres it holds along each axis where it is
    // wider than one pixel. False, with the list untouched, when it does not overlap the grid.
    virtual bool RectQuery(const QRectF& rect, bool centres, QVector<QPair<unsigned, unsigned>>& pixels) const;
    // Appends the pixels whose centres lie in the closed disc, in the order of the rectangle query.
    virtual bool CircleQuery(const QPointF& centre, double radius, QVector<QPair<unsigned, unsigned>>& pixels) const;
    // The pixels whose centres a KRPolygon of the geometry library contains; true also when none does.
    virtual bool PolygonQuery(const void* polygon, QVector<QPair<unsigned, unsigned>>& pixels) const;
    // Writes the centre also for a pixel outside the grid; true for one inside it.
    virtual bool GetPixelCenter(unsigned column, unsigned row, QPointF& centre) const;
    virtual bool GetPixelBounds(unsigned column, unsigned row, QRectF& rect) const;
    // The column and row under the point, optionally clamped into the grid; true when the grid's
    // rectangle, edges included, holds the point.
    virtual bool PointQuery(double x, double y, unsigned& column, unsigned& row, bool clamp) const;
    // The index under the point, written also when it lies outside; true when it names a pixel.
    // Truncation toward zero puts a point less than a pixel west or north of the grid on its edge.
    virtual bool PointQuery(double x, double y, unsigned& index) const;
    // The pixels whose centres lie in the ellipse with the semi-axis radiusAlong in the direction
    // angle (radians counter-clockwise from +x) and radiusAcross across it; row by row, north to
    // south and west to east, or nearest the centre first. False for a radius that is not positive.
    virtual bool EllipseQuery(const QPointF& centre, double radiusAlong, double radiusAcross, double angle,
                              bool sortByDistance, QVector<QPair<unsigned, unsigned>>& pixels) const;
    // An empty dataset on the grid under the next id, placed in the folder path; -1 when no id is
    // left. Type and bit depth are taken as given; the caller announces the dataset.
    virtual int NewRasterDataset(const QString& name, DataType type, int bitDepth, int realizationCount,
                                 const QString& path);
    // The grid's rectangle over the time bounds of the source's datasets.
    virtual RectInT GetBoundingRect() const;
    virtual void GetRasterDims(unsigned& columns, unsigned& rows) const;
    virtual void GetDisplayDims(unsigned& width, unsigned& height) const;
    virtual bool AddRasterValues(int datasetId, int realization, const TimeStamp& stamp, const MRasterBand& band,
                                 bool replace, bool recalculate);
    // The dataset's value counts of each key type; null for an id the source does not hold.
    virtual const QMap<unsigned char, int>* GetInt8Frequencies(int datasetId) const;
    virtual const QMap<unsigned short, int>* GetInt16Frequencies(int datasetId) const;
    virtual const QMap<unsigned int, int>* GetInt32Frequencies(int datasetId) const;
    virtual const QMap<quint64, int>* GetInt64Frequencies(int datasetId) const;
    virtual const QMap<double, int>* GetDoubleFrequencies(int datasetId) const;
    virtual const QMap<float, int>* GetFloatFrequencies(int datasetId) const;
    virtual const QMap<unsigned short, int>* GetHalfFloatFrequencies(int datasetId) const;
    // Requests by dataset id; an id the source does not hold gets an empty list, false, or true
    // for the missing-value tests.
    virtual QList<TimeStamp> GetRasterIntervals(int datasetId, int realization) const;
    virtual bool GetContainingTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const;
    virtual bool HasMissingValues(int datasetId) const;
    // Also true for a pixel outside the grid or at a time without an image.
    virtual bool IsMissing(int datasetId, int realization, unsigned column, unsigned row, qint64 time) const;
    // Whether the value, cut to the dataset's pixel element, is the dataset's missing value.
    virtual bool IsMissingFlag(int datasetId, quint64 value) const;
    virtual bool IsMissingFlag(int datasetId, double value) const;

    // Null for an id the source does not hold.
    MRasterDataset* GetRasterDataset(int datasetId);
    const MRasterDataset* GetRasterDataset(int datasetId) const;
    // The dataset's image at the time; null without one. Check it out before reading its pixels.
    const MRasterObservation* GetRasterInfo(int datasetId, int realization, qint64 time) const;
    // True when the dataset has an image at time1 that is not its image at time2.
    bool RasterChanged(int datasetId, int realization, qint64 time1, qint64 time2);

    // One pixel, read or written through the dataset; false for an id the source does not hold.
    bool GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                        double& value) const;
    bool GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                        quint64& value) const;
    bool GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                        qint64& value) const;
    // The pixel in the form of the dataset's type: the missing value when it cannot be read, and an
    // empty text for an id the source does not hold.
    MDatum GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time) const;
    bool SetRasterValue(int datasetId, int realization, unsigned column, unsigned row, const TimeStamp& stamp,
                        double value);
    bool SetRasterValue(int datasetId, int realization, unsigned column, unsigned row, const TimeStamp& stamp,
                        qint64 value);
    // Pixels of unsigned, boolean and colour rasters are not set one by one: always false.
    bool SetRasterValue(int datasetId, int realization, unsigned column, unsigned row, const TimeStamp& stamp,
                        quint64 value);

    int IndexFromColRow(unsigned column, unsigned row) const { return int(column + row * mColumns); }
    // True when the index lies inside the grid; column and row are written either way.
    bool ColRowFromIndex(int index, unsigned& column, unsigned& row) const;
    const QRectF& GetBounds() const { return mBounds; }
    double GetDisplayStep() const { return mDisplayStep; }
    int GetMaxDisplaySize() const { return mMaxDisplaySize; }

private:
    // The dataset's map through one of its getters, or null.
    template <typename Key>
    const QMap<Key, int>* Frequencies(int datasetId, const QMap<Key, int>* (MRasterDataset::*getter)() const) const;

    double PixelWidth() const { return mBounds.width() / mColumns; }
    double PixelHeight() const { return mBounds.height() / mRows; }
    double West() const { return mBounds.x(); }
    double North() const { return mBounds.y() + mBounds.height(); }
    bool HasPixels() const { return mColumns > 0 && mRows > 0; }
    // Column and row range of a rectangle inside the grid.
    void RangeOf(const QRectF& inside, unsigned& firstColumn, unsigned& firstRow, unsigned& lastColumn,
                 unsigned& lastRow) const;

    QRectF mBounds;
    quint32 mColumns = 0;
    quint32 mRows = 0;
    double mDisplayStep = 1.0;
    qint32 mMaxDisplaySize = 2000;
};

// The hash of a colour for Qt's hashed containers: its 32-bit ARGB value.
QUENDERWICK_EXPORT uint qHash(const QColor& colour);
