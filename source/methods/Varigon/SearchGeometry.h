#pragma once
// The shapes of a kriging neighbourhood: the matrix that turns the search ellipse into a circle,
// the radius in cells that even a corner pixel needs, and the pixel template of a raster search.

#include "SearchSettings.h"

#include <QPoint>
#include <QVector>

// Turns the ellipse (major radius along the azimuth, radians) into the circle of the major radius:
// the azimuth onto the x axis, then the minor axis stretched by major / minor.
PT_RotationMatrix SearchEllipseMatrix(double majorRadius, double minorRadius, double azimuth);

// The major radius, in cells, at which one quadrant of the ellipse (angle A, ratio R of minor to
// major radius) holds n cells.
double RasterSearchRadiusInCells(int n, double A, double R);

// The (column, row) offsets inside the ellipse of radii a along and b across theta (in cells, rows
// counted downward), nearest first in the ellipse's own measure; (0, 0) first.
QVector<QPoint> BuildPixelOffsetTemplate(double a, double b, double theta, int columns, int rows);

// The template as search entries: direction from the destination's centre to the pixel's, with
// y up, so that a pixel straight above lies at +pi/2.
QVector<PixelOffset> PixelOffsets(const QVector<QPoint>& offsets, double cellWidth, double cellHeight);
