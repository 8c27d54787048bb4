#pragma once
// The 3 by 3 moving mean of a raster's values over the present pixels of each window: corners
// average up to 4 pixels, edges up to 6, inner pixels up to 9, and a pixel whose window holds no
// value stays missing. Blocks of rows run on the thread pool; the result does not depend on how
// many.

#include <QVector>

// values and present hold rows x columns entries, row by row from the top.
void SmoothGrid(int rows, int columns, const QVector<double>& values, const QVector<char>& present,
                QVector<double>& smoothed, QVector<char>& smoothedPresent);
