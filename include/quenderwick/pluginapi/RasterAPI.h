#pragma once
// The raster functions of the plug-in interface: creating raster geographies and datasets, adding
// whole images, reading and changing pixels, missing pixels, time stamps, and the pixels in or under
// a rectangle, circle, ellipse or polygon. Geographies are looked up in the installed controller; an
// id that names no raster geography or dataset gives the function's failure result, never an error.

#include "quenderwick_export.h"

#include "Interval.h"
#include "DataTypeCode.h"
#include "MissingFlag.h"
#include "TimeAPI.h"
#include "datum.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVector>

typedef QVector<QPair<unsigned int, unsigned int>> PixelList;

// The new geography's id; -1 when the controller cannot set up the grid.
QUENDERWICK_EXPORT int VELT_CreateNewRasterGeography(const QString& name, unsigned rows, unsigned columns,
                                                     const QRectF& bounds, const Interval& timeBounds,
                                                     TimeFormat format, const QString& history,
                                                     const QString& projection);
// The new dataset's id (not yet announced); -1 when the id names no raster geography.
QUENDERWICK_EXPORT int VELT_NewRasterDataset(int geographyId, const QString& name, DataType type, int bitDepth,
                                             int realizationCount, const QString& path);

// One image of columns x rows values in pixel order (further values are not used); the dataset must
// be of the kind the values give. The missing value becomes the dataset's marker; a dataset that holds
// images under another missing value refuses the image (false).
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<double>& values, double missing, bool replace,
                                             bool recalculate);
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<float>& values, float missing, bool replace,
                                             bool recalculate);
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<int>& values, int missing, bool replace, bool recalculate);
// Signed images of 8 and 16 bits, for datasets of that depth.
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<qint16>& values, qint16 missing, bool replace,
                                             bool recalculate);
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<qint8>& values, qint8 missing, bool replace,
                                             bool recalculate);
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<quint64>& values, quint64 missing, bool replace,
                                             bool recalculate);
QUENDERWICK_EXPORT bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                                             const QVector<unsigned char>& values,
                                             const QVector<unsigned int>& colorMap, unsigned char missing, bool replace,
                                             bool recalculate);

// One pixel; false when it is missing, outside the grid, or the dataset is of another kind.
QUENDERWICK_EXPORT bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                            double& value);
QUENDERWICK_EXPORT bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                            qint64& value);
QUENDERWICK_EXPORT bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                            quint64& value);
// Any kind of raster: a decimal pixel as type 0, an integer one as type 1; the datum is left as it
// was when the pixel cannot be read.
QUENDERWICK_EXPORT bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time,
                                            datum& value);
// Changes one pixel of the image stored under exactly the interval.
QUENDERWICK_EXPORT bool VELT_SetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                            const Interval& interval, double value);
QUENDERWICK_EXPORT bool VELT_SetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                            const Interval& interval, qint64 value);
QUENDERWICK_EXPORT bool VELT_SetRasterValue(int datasetId, int realization, unsigned column, unsigned row,
                                            const Interval& interval, quint64 value);

// Realization 0; an absent geography, dataset or image, or a pixel outside the grid, is missing.
QUENDERWICK_EXPORT bool VELT_IsRasterDataMissing(int datasetId, unsigned column, unsigned row, qint64 time);
// Adds the index of every missing pixel of the image to the set (which is not emptied first).
QUENDERWICK_EXPORT bool VELT_GetMissingPixels(int datasetId, int realization, qint64 time, QSet<int>& pixels);

// The image as one double per pixel, missing pixels -infinity, the marker set to say so.
QUENDERWICK_EXPORT bool VELT_GetRasterDataAsDecimal(int datasetId, int realization, qint64 time,
                                                    QVector<double>& values, MissingFlag& missing);
// The image's own pixel buffer, without a copy, and the dataset's marker. Only for an image that the
// caller holds checked out (the realization checked out around the method); valid while it stays so.
QUENDERWICK_EXPORT bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const double*& data,
                                           MissingFlag& missing);
QUENDERWICK_EXPORT bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const qint64*& data,
                                           QSet<quint64>& unused, MissingFlag& missing);
QUENDERWICK_EXPORT bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const quint64*& data,
                                           MissingFlag& missing);
QUENDERWICK_EXPORT bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const signed char*& data,
                                           MissingFlag& missing);
QUENDERWICK_EXPORT bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const unsigned char*& data,
                                           MissingFlag& missing);

// The stamps of the realization's images, ascending; true whenever the geography is a raster.
QUENDERWICK_EXPORT bool VELT_GetRasterIntervals(int datasetId, int realization, QVector<Interval>& intervals);

// Pixel queries on a raster geography; results are (column, row) pairs.
QUENDERWICK_EXPORT bool VELT_GetPixelCentersInRect(int geographyId, const QRectF& rect, PixelList& pixels);
QUENDERWICK_EXPORT bool VELT_QueryRasterWithRect(int geographyId, const QRectF& rect, unsigned& firstColumn,
                                                 unsigned& firstRow, unsigned& lastColumn, unsigned& lastRow);
// Every pixel the rectangle touches, row by row; with areas, each pixel's area inside the rectangle
// appended in the same order.
QUENDERWICK_EXPORT bool VELT_QueryRasterWithRect(int geographyId, const QRectF& rect, PixelList& pixels,
                                                 QVector<double>* areas);
QUENDERWICK_EXPORT bool VELT_QueryRasterWithCircle(int geographyId, const QPointF& centre, double radius,
                                                   PixelList& pixels);
QUENDERWICK_EXPORT bool VELT_QueryRasterWithEllipse(int geographyId, const QPointF& centre, double radiusAlong,
                                                    double radiusAcross, double angle, bool sortByDistance,
                                                    PixelList& pixels);
// The pixels whose centres lie in a polygon object of a vector geography at the time, or in the
// polygon of the rings; true when there is at least one.
QUENDERWICK_EXPORT bool VELT_GetPixelCentersInPolygon(int geographyId, int vectorGeographyId, unsigned objectIndex,
                                                      qint64 time, PixelList& pixels);
QUENDERWICK_EXPORT bool VELT_GetPixelCentersInPolygon(int geographyId, const QList<QVector<QPointF>>& rings,
                                                      PixelList& pixels);
// The pixels that share a positive area with the polygon, by column and then row; with areas, the
// shared area of each appended in the same order.
QUENDERWICK_EXPORT bool VELT_QueryRasterWithPolygon(int geographyId, int vectorGeographyId, unsigned objectIndex,
                                                    qint64 time, PixelList& pixels, QVector<double>* areas);
QUENDERWICK_EXPORT bool VELT_QueryRasterWithPolygon(int geographyId, const QList<QVector<QPointF>>& rings,
                                                    PixelList& pixels, QVector<double>* areas);
