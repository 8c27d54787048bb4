/*
 * Computes a variogram map, a grid of lag cells around lag zero, each with a value and a pair
 * count. Run walks the pairs of present objects, either points at positions or pixels of a grid,
 * and hands each lag, in cells, with the pair's values to Cells::Add. Add sums them in the lag's
 * cell and in its mirror cell, and Finish turns the sums into values after the last pair.
 */
#include "variogram/VariogramMapCalculation.h"

#include "ProgramRandom.h"
#include "VariogramRasterWindow.h"

#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Running sums per map cell, stored row by row. The input is held by reference and must outlive
// the object.
class Cells
{
public:
    Cells(const VariogramMapInput& input, double bias)
        : mInput(input), mBias(bias), mSize(size_t(std::max(0, input.columns)) * size_t(std::max(0, input.rows))),
          mSquares(mSize, 0.0), mWeights(mSize, 0.0), mSums(mSize, 0.0), mSquaredSums(mSize, 0.0), mCounts(mSize, 0)
    {
    }

    // dx and dy in cells; v and w the values and second values of the two members.
    void Add(double dx, double dy, double vi, double wi, double vj, double wj)
    {
        const int columns = mInput.columns, rows = mInput.rows;
        const int hx = columns / 2, hy = rows / 2;
        // A lag belongs to the cell whose centre is nearest; one nearest to no cell of the grid is
        // left out. Both members' order gives the same cells, as the mirror cell is the same test.
        const double fx = hx + dx + 0.5, fy = hy + dy + 0.5;
        // Written as a negated range test so that a NaN lag is left out too, before the conversion
        // to int.
        if (!(fx >= 0 && fx < columns && fy >= 0 && fy < rows))
            return;
        const int column = int(fx), row = int(fy);
        // With 5 columns hx is 2: dx = 1.4 gives column int(3.9) = 3 and mirror int(1.1) = 1. At
        // the edge, dx = -2.5 gives column 0 and mirror 5, which the min brings back to 4.
        const int mirrorColumn = std::min(int(hx - dx + 0.5), columns - 1);
        const int mirrorRow = std::min(int(hy - dy + 0.5), rows - 1);
        VELT_ASSERT_MSG(mirrorColumn >= 0 && mirrorColumn < columns, "xbin >= 0 and xbin < mXBins");
        VELT_ASSERT_MSG(mirrorRow >= 0 && mirrorRow < rows, "ybin >= 0 and ybin < mYBins");
        double d = 0, weight = 0;
        switch (mInput.estimator) {
        case Standardized:
        case Traditional:
            d = (vj - vi) * (vj - vi);
            weight = 1;
            break;
        case Residuals:
            d = ((vj - wj) - (vi - wi)) * ((vj - wj) - (vi - wi));
            weight = 1;
            break;
        case Weighted:
            d = (vj - vi) * (vj - vi) * wi * wj;
            weight = wi * wj;
            break;
        case Poisson:
            // Avoids a division by zero; such a pair adds nothing to the sums but still counts.
            // Second values 100 and 300 give the weight 30000 / 400 = 75.
            if (wi + wj != 0) {
                weight = wi * wj / (wi + wj);
                d = (vj - vi) * (vj - vi) * weight - mBias;
            }
            break;
        }
        // A lag in the centre cell is its own mirror and is added twice, which keeps the ratio but
        // doubles the pair count there.
        for (const size_t cell : { size_t(column + row * columns), size_t(mirrorColumn + mirrorRow * columns) }) {
            ++mCounts[cell];
            mSquares[cell] += d;
            mWeights[cell] += weight;
            if (mInput.estimator == Standardized) {
                mSums[cell] += vi + vj;
                mSquaredSums[cell] += vi * vi + vj * vj;
            }
        }
    }

    void Finish(VariogramMap& map) const
    {
        map.values = QVector<double>(int(mSize), 0.0);
        map.pairCounts = QVector<int>(int(mSize), 0);
        map.maxValue = -HUGE_VAL;
        for (size_t i = 0; i < mSize; ++i) {
            map.pairCounts[int(i)] = mCounts[i];
            // The 2 makes it half the mean squared difference: one Traditional pair of 3 and 7
            // gives 16 / 2 = 8. A cell without weight keeps 0, so a 0 alone does not tell that
            // pairs were found.
            const double d = 2 * mWeights[i];
            double value = 0;
            if (d != 0) {
                value = mSquares[i] / d;
                if (mInput.estimator == Poisson && value < 0)
                    value = 0;
                if (mInput.estimator == Standardized) {
                    // The weights are 1 here, so d is also the number of values summed. For 3 and
                    // 7 the mean is 5, the variance 58 / 2 - 25 = 4 and the value 8 / 4 = 2.
                    const double mean = mSums[i] / d;
                    const double variance = mSquaredSums[i] / d - mean * mean;
                    value = variance != 0 ? value / variance : 0;
                }
            }
            map.values[int(i)] = value;
            map.maxValue = std::max(map.maxValue, value);
        }
    }

private:
    const VariogramMapInput& mInput;
    double mBias;
    // Must stay declared before the vectors: members are initialized in this order, and the
    // constructor sizes the vectors with it.
    size_t mSize;
    std::vector<double> mSquares, mWeights, mSums, mSquaredSums;
    std::vector<int> mCounts;
};

bool Placed(const QVector<QPointF>& positions, int i)
{
    return i < positions.size() && std::isfinite(positions.at(i).x()) && std::isfinite(positions.at(i).y());
}

} // namespace

bool VariogramMapCalculation::Run(const VariogramMapInput& input, VariogramProgress* progress, VariogramMap& map)
{
    const int n = input.values.size();
    // Without second values Residuals equals Traditional, while Weighted and Poisson get no weight
    // and their cells stay 0.
    const bool second = EstimatorNeedsSecondDataset(input.estimator) && input.secondValues.size() == n;
    // The second value is read only when the estimator has its dataset; without one it is 0.
    auto w = [&](int i) { return second ? input.secondValues.at(i) : 0.0; };
    auto present = [&](int i) { return i < input.present.size() && input.present.at(i); };
    double bias = 0;
    if (second && input.estimator == Poisson) {
        QVector<bool> both(n);
        for (int i = 0; i < n; ++i)
            both[i] = present(i);
        bias =
            input.populationDenominator * VariogramRasterWindow::WeightedMean(input.values, input.secondValues, both);
    }
    Cells cells(input, bias);
    bool completed = true;
    if (input.binSize > 0 && input.columns > 0 && input.rows > 0) {
        const double inverse = 1.0 / input.binSize;
        if (!input.pixelOffsets) {
            for (int i = 0; i < n && completed; ++i) {
                if (!present(i) || !Placed(input.positions, i))
                    continue;
                const QPointF p = input.positions.at(i);
                for (int j = i + 1; j < n; ++j) {
                    if (!present(j) || !Placed(input.positions, j) || input.excluded.contains(VariogramPairKey(i, j)))
                        continue;
                    const QPointF q = input.positions.at(j);
                    // Map rows count against y, so dy is negated; the pixel branch needs no sign
                    // change, as its offset already counts rows.
                    cells.Add((q.x() - p.x()) * inverse, -(q.y() - p.y()) * inverse, input.values.at(i), w(i),
                              input.values.at(j), w(j));
                }
                if (progress && !progress->Continue(int(qint64(i) * 100 / n)))
                    completed = false;
            }
        } else {
            const int columns = input.gridColumns, rows = input.gridRows;
            const unsigned skip = input.skip > 1 ? unsigned(input.skip) : 1u;
            for (int c = 0; c < columns && completed; ++c)
                for (int r = 0; r < rows; ++r) {
                    // Thins only the first pixel of a pair: with skip 4 about one in four is kept,
                    // and its partners are not thinned. The draw precedes the presence test, so
                    // missing pixels use up random numbers too.
                    if (skip > 1 && ProgramRandom::Generator()() % skip != 0)
                        continue;
                    const int p = r * columns + c;
                    if (!present(p))
                        continue;
                    for (int k = 0; k < input.searchExtents.size() && c + k < columns; ++k) {
                        const int h = input.searchExtents.at(k);
                        if (h < 0)
                            break;
                        // In the pixel's own column only the rows below are taken, and other
                        // columns are searched only to the right, so a pair is met once and no
                        // pixel meets itself. With r = 2 and h = 5, k = 1 starts at -2, the grid's
                        // top row.
                        const qint64 first = std::max<qint64>(k == 0 ? 1 : -qint64(h), -r);
                        const qint64 last = std::min<qint64>(h, rows - r - 1);
                        for (qint64 o = first; o <= last; ++o) {
                            const int q = int((r + o) * columns + c + k);
                            if (!present(q) || input.excluded.contains(VariogramPairKey(p, q)))
                                continue;
                            cells.Add(k * input.cellWidth * inverse, o * input.cellHeight * inverse, input.values.at(p),
                                      w(p), input.values.at(q), w(q));
                        }
                    }
                    if (progress && !progress->Continue(int((c + double(r) / rows) * 100 / columns))) {
                        completed = false;
                        break;
                    }
                }
        }
    }
    // Runs after a cancel too: the map then holds the pairs seen so far, and the false result
    // tells the caller.
    cells.Finish(map);
    return completed;
}
