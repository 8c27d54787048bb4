#pragma once
// The geometry of the kriging engine: raster cells by pixel index (row 0 the top row), distances
// and directions of points and rectangles, and the point grid that stands for a raster cell.

#include "KrigingSettings.h"
#include "PT_RotationMatrix.h"
#include "PluginAPI.h"
#include "TimeStamp.h"

#include <QPointF>
#include <QRectF>

// The three throw std::logic_error "Expecting raster geography" for a geography that is no raster.
int RasterCellRow(const GeoProps& raster, int pixel);
int RasterCellColumn(const GeoProps& raster, int pixel);
int RasterCellIndex(const GeoProps& raster, int column, int row);
// (x origin + column w, y origin + (rows - row - 1) h, w, h): the lower-left corner first.
QRectF RasterCellRect(const GeoProps& raster, int pixel);
QPointF RasterCellCentre(const GeoProps& raster, int pixel);

double PointDistance(const QPointF& p, const QPointF& q);
// Direction from p to q, radians.
double PointAngle(const QPointF& p, const QPointF& q);
// 0 inside or on the rectangle.
double PointToRectDistance(const QPointF& p, const QRectF& rect);
// 0 when they overlap or touch.
double RectToRectDistance(const QRectF& a, const QRectF& b);
// A location is missing when both its coordinates are NaN.
bool IsMissingPoint(const QPointF& p);

// (cos a, -sin a; sin a, cos a): turns a point anticlockwise by a radians.
PT_RotationMatrix RotationMatrix(double a);
// left x right: right acts first on a point.
PT_RotationMatrix MultiplyRotation(const PT_RotationMatrix& left, const PT_RotationMatrix& right);

// Whether t lies in the stamp, its ends counted only when the stamp includes them; an interval's
// data are read at one time inside it, so an excluded end must not match.
bool TimeStampContains(const TimeStamp& stamp, qint64 t);

// About n points in a regular grid inside the rectangle, none on its edges, weight 1 each:
// floor(sqrt(n w / h)) by floor(sqrt(n h / w)) of them, which may be fewer than n.
Discretization BuildCellGrid(const QRectF& rect, int n);
// The grid of the raster's first cell (row 0, column 0).
Discretization BuildRasterCellGrid(const GeoProps& raster, int n);
