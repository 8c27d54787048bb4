#pragma once
// The reference tables of tests/data/variogram (written by empirical_variogram.R there) and the
// small builders the empirical variogram tests share.

#include "TestPaths.h"
#include "EmpiricalVariogramCalculation.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>

namespace VariogramReference {

// The rows of a whitespace-separated table, comment lines left out.
inline QVector<QStringList> Rows(const QString& name)
{
    QVector<QStringList> rows;
    QFile file(TestPaths::Data(QStringLiteral("variogram/") + name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            rows.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

// Points with a value and a second value (trend, or population) from columns 0 .. 3.
inline VariogramPairInput Points(const QString& name)
{
    VariogramPairInput input;
    for (const QStringList& row : Rows(name)) {
        input.positions.append(QPointF(row.at(0).toDouble(), row.at(1).toDouble()));
        input.values.append(row.at(2).toDouble());
        input.secondValues.append(row.at(3).toDouble());
        input.present.append(true);
    }
    return input;
}

// Contiguous bins [k lag, (k + 1) lag].
inline VariogramBounds Bins(double lag, int count)
{
    VariogramBounds bins;
    for (int k = 0; k < count; ++k)
        bins.append({ lag * k, lag * (k + 1) });
    return bins;
}

inline double Radians(double degrees) { return degrees * M_PI / 180.0; }

// One class around the direction (degrees counter-clockwise from east) with the tolerance.
inline QPair<double, double> Direction(double degrees, double tolerance)
{
    return { Radians(degrees - tolerance), Radians(degrees + tolerance) };
}

// Every direction: from -90 to 90 degrees, which with the opposite directions covers the circle.
inline QPair<double, double> AllDirections() { return Direction(0, 90); }

struct Outcome
{
    bool completed = false;
    QVector<int> counts;
    QVector<QPair<double, double>> values;
    VELT_MissingData missing;
    QString problem;
};

// A progress that asks to stop once the percentage reaches the given one.
class StopAt : public VariogramProgress
{
public:
    explicit StopAt(int percent) : mPercent(percent) {}
    bool Continue(int percent) override { return percent < mPercent; }

private:
    int mPercent;
};

inline Outcome Compute(const VariogramPairInput& input, VariogramProgress* progress = nullptr)
{
    Outcome outcome;
    outcome.missing = VELT_MissingData(QSet<int>());
    outcome.completed = EmpiricalVariogramCalculation::Run(input, progress, outcome.counts, outcome.values,
                                                           outcome.missing, &outcome.problem);
    return outcome;
}

} // namespace VariogramReference
