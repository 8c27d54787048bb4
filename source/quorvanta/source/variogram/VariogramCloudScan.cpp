/*
 * Walks the pairs of a cloud on the calling thread and hands each one to a sink as it is found,
 * with its distance and full squared difference, not halved; nothing is stored here. Run chooses
 * between two walks. Pixels reads distances and angles from offset tables and visits only cells
 * within the search extents, while Objects measures each pair from its positions. Both filter
 * through InWindow, which works in radians, and both return false only when the progress asked to
 * stop.
 */
#include "variogram/VariogramCloudScan.h"

#include "ProgramRandom.h"
#include "EmpiricalVariogramCalculation.h"

#include <algorithm>

namespace {

constexpr double twoPi = 2.0 * M_PI;

bool Placed(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Asks the progress only when the percentage moved: each question lets the dialog's events run.
class ProgressSteps
{
public:
    explicit ProgressSteps(VariogramProgress* progress) : mProgress(progress) {}
    bool Continue(int percent)
    {
        if (!mProgress || percent == mLast)
            return true;
        mLast = percent;
        return mProgress->Continue(percent);
    }

private:
    VariogramProgress* mProgress;
    // Below any real percentage, so the first call, at 0, is passed on.
    int mLast = -1;
};

bool Objects(const VariogramCloudScanInput& input, VariogramProgress* progress,
             const VariogramCloudScan::PairSink& sink)
{
    const int count = std::min({ input.values.size(), input.present.size(), input.positions.size() });
    // The grid order is used only when columns times rows matches the object count exactly; the
    // product is widened so that it cannot overflow. Otherwise pairs come in plain index order.
    const bool rasterOrder =
        input.raster && input.columns > 0 && input.rows > 0 && qint64(input.columns) * input.rows == count;
    const double reach = input.maximumDistance;
    ProgressSteps steps(progress);
    auto tryPair = [&](int ego, int j) {
        if (!input.present.at(j) || !Placed(input.positions.at(j)))
            return;
        const QPointF d = input.positions.at(j) - input.positions.at(ego);
        const double distance = std::hypot(d.x(), d.y());
        // Written as a negation so that a reach that is not a number rejects the pair.
        if (!(distance <= reach))
            return;
        if (!VariogramCloudScan::InWindow(std::atan2(d.y(), d.x()), input.direction, input.tolerance, false))
            return;
        const double difference = input.values.at(j) - input.values.at(ego);
        sink(ego, j, distance, difference * difference);
    };
    for (int ego = 0; ego < count; ++ego) {
        if (input.present.at(ego) && Placed(input.positions.at(ego))) {
            if (!rasterOrder) {
                for (int j = ego + 1; j < count; ++j)
                    tryPair(ego, j);
            } else {
                const int column = ego % input.columns;
                const int row = ego / input.columns;
                // Visits the cells below the ego in its own column, then the whole of each column
                // to the right, so each pair still comes once. The neighbour may have the lower
                // index: in a grid of 3 columns and 2 rows, ego 3 meets 1, 4, 2 and 5.
                for (int c = column; c < input.columns; ++c)
                    for (int r = c == column ? row + 1 : 0; r < input.rows; ++r)
                        tryPair(ego, r * input.columns + c);
            }
        }
        if (!steps.Continue(int(qint64(ego) * 100 / count)))
            return false;
    }
    return true;
}

bool Pixels(const VariogramCloudScanInput& input, VariogramProgress* progress, const VariogramCloudScan::PairSink& sink)
{
    const int columns = input.columns;
    const int rows = input.rows;
    const qint64 cells = qint64(columns) * rows;
    // Inputs that do not fit the grid yield no pairs but still count as completed, since false
    // would mean a stop.
    if (columns <= 0 || rows <= 0 || input.values.size() != cells || input.present.size() != cells
        || input.offsetAngles.size() != cells || input.offsetDistances.size() != cells)
        return true;
    const QVector<int>& extents = input.searchExtents;
    const unsigned skip = input.skip > 1 ? unsigned(input.skip) : 1u;
    ProgressSteps steps(progress);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Makes a pixel an ego with a chance of about one in skip; a passed-over pixel can
            // still be a neighbour. The draw comes before the test for a value, so missing pixels
            // use up random numbers too. With skip at 1 or less the generator is not touched.
            if (skip > 1 && ProgramRandom::Generator()() % skip != 0)
                continue;
            const int ego = j * columns + i;
            if (!input.present.at(ego))
                continue;
            const double egoValue = input.values.at(ego);
            for (int k = 0; k < extents.size(); ++k) {
                if (i + k >= columns || extents.at(k) < 0)
                    break;
                // Entry k is the largest row offset at k columns to the right. In the ego's own
                // column only lower rows are taken, so no pair comes twice. Away from the edges,
                // extents of 2 and 1 give two neighbours in the own column and three in the next.
                const int reach = extents.at(k);
                const int low = std::max(k == 0 ? 1 : -reach, -j);
                const int high = int(std::min<qint64>(reach, qint64(rows) - 1 - j));
                for (int m = low; m <= high; ++m) {
                    const int neighbour = (j + m) * columns + i + k;
                    if (!input.present.at(neighbour))
                        continue;
                    // The tables are indexed by the absolute row offset, so one entry serves the
                    // neighbours above and below; the sign of the angle tells them apart.
                    const int x = std::abs(m) * columns + k;
                    // Rows grow southwards: a neighbour in a lower row lies below the ego.
                    const double angle = m > 0 ? -double(input.offsetAngles.at(x)) : double(input.offsetAngles.at(x));
                    if (!VariogramCloudScan::InWindow(angle, input.direction, input.tolerance, true))
                        continue;
                    const double difference = input.values.at(neighbour) - egoValue;
                    sink(ego, neighbour, double(input.offsetDistances.at(x)), difference * difference);
                }
                if (!steps.Continue(int(100.0 * (i + double(j) / rows) / columns)))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

// Tries the angle and its opposite, as a pair has no front end. A direction of 170 degrees with
// tolerance 20 starts at 150; an angle of -175 lies 35 beyond that, within the width of 40. The
// pixel form leaves out the lower edge and includes the upper, the other form the reverse, so a
// tolerance of 0 accepts nothing in either.
bool VariogramCloudScan::InWindow(double angle, double direction, double tolerance, bool pixelForm)
{
    const double opposite = angle >= 0.0 ? angle - M_PI : angle + M_PI;
    const double low = direction - tolerance;
    for (const double theta : { angle, opposite }) {
        // Both ways round: a window reaching past -pi or pi holds the angles on the far side too.
        double u = std::fmod(theta - low, twoPi);
        if (u < 0.0)
            u += twoPi;
        if (pixelForm ? (u > 0.0 && u <= 2.0 * tolerance) : u < 2.0 * tolerance)
            return true;
    }
    return false;
}

double VariogramCloudScan::DirectionFromDegrees(double degrees)
{
    // Angles above a half turn move down by one full turn: 270 degrees becomes -90.
    const double direction = degrees * 0.017453292519943295;
    return direction > M_PI ? direction - twoPi : direction;
}

double VariogramCloudScan::ToleranceFromDegrees(double degrees) { return degrees * 0.017453292519943295; }

bool VariogramCloudScan::Run(const VariogramCloudScanInput& input, VariogramProgress* progress, const PairSink& sink)
{
    // Needs both flags; a raster without pixel offsets goes through Objects, where the flag
    // affects only the visiting order.
    if (input.raster && input.pixelOffsets)
        return Pixels(input, progress, sink);
    return Objects(input, progress, sink);
}
