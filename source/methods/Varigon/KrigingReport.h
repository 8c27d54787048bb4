#pragma once
// The text of the kriging matrix file: every block's kriging matrix, right-hand sides and
// solutions, and per destination a table of its neighbours with their weights and values. Lines
// end in "\r\n"; matrix cells are a tab and the number in 'g' form with 6 significant digits.

#include "KrigingSettings.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QPointF>
#include <QString>
#include <QVector>

void WriteKrigingMatrixReport(const KrigingSettings& kSettings, bool solved, const QVector<int>& neighbors,
                              const velt_matrix& krigingMatrix, const velt_matrix& rhs, const velt_matrix& solution,
                              const QVector<int>& destinations, QString& text);

// The title lines and one matrix without header or vectors.
void WriteKrigingMatrixText(const KrigingSettings& kSettings, bool solved, const velt_matrix& matrix,
                            int destinationCount, const int* destinations, QString& text);

void WriteKrigingWeightsReport(const QString& title, const KrigingSettings& kSettings, int destination,
                               const QPointF& location, const QVector<int>& neighbors, const velt_vector& rhs,
                               const velt_vector& weights, QString& text);
