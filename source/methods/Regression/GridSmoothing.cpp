/*
 * Averages blocks of rows in parallel, reading the input arrays and writing to separate output
 * arrays, so no average picks up an already smoothed value. Blocks don't overlap, so the tasks
 * need no lock.
 */
#include "GridSmoothing.h"

#include <QThread>
#include <QtConcurrent>

#include <algorithm>

void SmoothGrid(int rows, int columns, const QVector<double>& values, const QVector<char>& present,
                QVector<double>& smoothed, QVector<char>& smoothedPresent)
{
    const qsizetype count = qsizetype(rows) * columns;
    smoothed = QVector<double>(count, 0.0);
    smoothedPresent = QVector<char>(count, 0);
    if (count == 0)
        return;
    // With 100 rows and 8 threads a block has 12 rows, which makes 9 blocks, the last of 4 rows.
    // The outer max keeps the step at 1 or more when there are fewer rows than threads.
    const int blockRows = std::max(1, rows / std::max(1, QThread::idealThreadCount()));
    QVector<int> firstRows;
    for (int r = 0; r < rows; r += blockRows)
        firstRows << r;
    double* out = smoothed.data();
    char* outPresent = smoothedPresent.data();
    QtConcurrent::blockingMap(firstRows, [&](int first) {
        const int last = std::min(rows, first + blockRows);
        for (int r = first; r < last; ++r)
            for (int c = 0; c < columns; ++c) {
                double sum = 0.0;
                int n = 0;
                for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, rows - 1); ++rr)
                    for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, columns - 1); ++cc) {
                        const qsizetype i = qsizetype(rr) * columns + cc;
                        if (present[i]) {
                            sum += values[i];
                            ++n;
                        }
                    }
                const qsizetype at = qsizetype(r) * columns + c;
                if (n > 0) {
                    out[at] = sum / n;
                    outPresent[at] = 1;
                }
            }
    });
}
