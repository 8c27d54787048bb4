#pragma once
// A geography whose objects are the pixels of one regular grid: the raster data source with the
// grid and the datasets, the geography's own time bounds, and pixel index arithmetic.
// Object index = pixel index = column + row x columns, row 0 being the north row.

#include "quenderwick_export.h"

#include "MGeoData.h"

#include <QRectF>

class MRasterDataSource;

class QUENDERWICK_EXPORT MRasterData : public MGeoData
{
    Q_OBJECT

public:
    // No grid and no data source until Initialize or RestoreFromStream.
    MRasterData(const QString& name, const TimeStamp& timeBounds, TimeFormat format, const QString& dataPath);
    ~MRasterData() override;

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream) override;
    bool IsValid() const override;
    GeoProps GetProperties() const override;
    unsigned GetObjectCount() const override;
    // The geography's own bounds covered together with those of its datasets.
    TimeStamp GetTimeBounds() const override;
    RectInT GetBoundingRect() const override;
    // Read from realization 0; false for an id that names no raster dataset.
    bool HasObjectsWithMissingData(int datasetId) const override;
    // Clear the attribute, then set it for the pixels whose value at the time is in the set or in
    // [low, high]. Missing pixels are never selected. An unknown dataset, realization or a time
    // without an image changes nothing.
    void SelectObjectsByValue(int attribute, int datasetId, qint64 time, const QSet<MDatum>& values,
                              int realization) override;
    void SelectObjectsByRange(int attribute, int datasetId, qint64 time, double low, double high,
                              int realization) override;

    // Sets up the grid and the data source. The application's subclass extends it with its
    // selection layers. False for a grid without pixels, with more pixels than an int can index,
    // or over bounds that are not a finite rectangle of positive width and height.
    virtual bool Initialize(int rows, int columns, const QRectF& bounds);

    bool ColRowFromIndex(int index, unsigned& column, unsigned& row) const;
    int IndexFromColRow(unsigned column, unsigned row) const;
    // False, rect untouched, for a pixel outside the grid.
    bool GetPixelBounds(unsigned column, unsigned row, QRectF& rect) const;
    QString GetProjectionName() const;

    MRasterDataSource* GetRasterDataSource() { return mRasterDataSource; }
    const MRasterDataSource* GetRasterDataSource() const { return mRasterDataSource; }

protected:
    MRasterDataSource* mRasterDataSource;
    TimeStamp mTimeBounds;

private:
    // Replaces the data source by the given one (which may be null).
    void AdoptDataSource(MRasterDataSource* source);
    // Pixels of the image at the time whose present value passes the test, after clearing the
    // attribute; the test is handed the pixel as MDatum and as double.
    template <typename Match>
    void SelectPixels(int attribute, int datasetId, qint64 time, int realization, const Match& match);
};
