/*
 * Formats kriging systems and their solutions as tab-separated text for checking by eye or in a
 * spreadsheet. The three writers append to the caller's string, so the order of calls is the order
 * of the blocks in the text. The two matrix writers share Title for the heading and Rows for the
 * numbers, while the weights table streams its own columns.
 */
#include "KrigingReport.h"

#include <QTextStream>

namespace {
const QLatin1String LineEnd("\r\n");

// Several destinations can share one system, so the heading takes a list of ids and switches to
// the plural unless there is exactly one. A failed solve adds a note but does not stop the callers
// from writing the matrices they were given.
void Title(const KrigingSettings& k, bool solved, int count, const int* ids, QString& text)
{
    if (count == 1) {
        text += QStringLiteral("Kriging matrix for destination object id: %1").arg(ids[0]);
    } else {
        text += QLatin1String("Kriging matrix for destination object ids: ");
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += QLatin1String(", ");
            text += QString::number(ids[i]);
        }
    }
    text += QLatin1Char('.');
    text += LineEnd;
    if (!solved) {
        text += QLatin1String("Note: This matrix was found to be non-invertible or ill-conditioned; estimation was "
                              "skipped at this location");
        text += LineEnd;
    }
    QString interval;
    VELT_GetIntervalString(k.srcGeoProps.timeFormat, k.interval.toInterval(), interval);
    text += QLatin1String("in the interval, ") + interval + QLatin1Char(':') + LineEnd;
}

void Rows(const velt_matrix& m, QString& text)
{
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) {
            text += QLatin1Char('\t');
            // Six significant digits with an exponent where needed: 1234567 is written as
            // 1.23457e+06.
            text += QString::number(m(r, c), 'g', 6);
        }
        text += LineEnd;
    }
}
} // namespace

void WriteKrigingMatrixReport(const KrigingSettings& k, bool solved, const QVector<int>& neighbors,
                              const velt_matrix& krigingMatrix, const velt_matrix& rhs, const velt_matrix& solution,
                              const QVector<int>& destinations, QString& text)
{
    Title(k, solved, destinations.size(), destinations.constData(), text);
    // The first columns belong to the neighbours, in the order of the list; further columns of the
    // system get an empty cell so that the header stays as wide as the matrix. With 5 neighbours
    // and 6 columns, the last heading is blank.
    for (int c = 0; c < krigingMatrix.cols(); ++c)
        text += c < neighbors.size() ? QStringLiteral("\tId: %1").arg(neighbors[c]) : QStringLiteral("\t");
    text += LineEnd;
    Rows(krigingMatrix, text);
    text += LineEnd;
    text += QLatin1String("Right-hand side vector:\n");
    Rows(rhs, text);
    text += LineEnd;
    text += QLatin1String("Weights vector:\n");
    Rows(solution, text);
    text += LineEnd;
}

void WriteKrigingMatrixText(const KrigingSettings& k, bool solved, const velt_matrix& matrix, int destinationCount,
                            const int* destinations, QString& text)
{
    Title(k, solved, destinationCount, destinations, text);
    Rows(matrix, text);
    text += LineEnd;
}

void WriteKrigingWeightsReport(const QString& title, const KrigingSettings& k, int destination, const QPointF& location,
                               const QVector<int>& neighbors, const velt_vector& rhs, const velt_vector& weights,
                               QString& text)
{
    // Append mode keeps the blocks already in the text.
    QTextStream out(&text, QIODevice::Append | QIODevice::WriteOnly);
    const bool population = k.populationAdjustment != 0;
    const bool localMean = k.krigingType == LocalMeanKriging;
    const bool drift = k.krigingType == ExternalDriftKriging;
    out << title << " for destination object, " << destination << " at (" << location.x() << ", " << location.y()
        << "):" << LineEnd;
    // The heading takes two lines, and the four leading tabs put R.H.S. above vector, the fourth
    // column after Id, x and y. Optional columns follow in the order population, local mean,
    // drift; both heading lines and the data rows have to keep that order.
    out << "\t\t\t\tR.H.S.\tkriging\tdataset";
    if (population)
        out << "\tPop";
    if (localMean)
        out << "\tLocal";
    if (drift)
        for (int d = 0; d < k.srcDriftData.size(); ++d)
            out << "\tDrift " << d + 1;
    out << LineEnd << "\tId\tx\ty\tvector\tweights\tvalue";
    if (population)
        out << "\tvalue";
    if (localMean)
        out << "\tmean";
    if (drift)
        for (int d = 0; d < k.srcDriftData.size(); ++d)
            out << "\tvalue";
    out << LineEnd;
    for (int i = 0; i < neighbors.size(); ++i) {
        // The loop position i selects the right-hand side and weight, while the id selects the
        // source data. Both vectors therefore need at least one entry per neighbour, in the same
        // order; entries beyond the neighbours are not printed.
        const int id = neighbors[i];
        const QPointF p = k.srcPoints.value(id);
        out << '\t' << id << '\t' << p.x() << '\t' << p.y() << '\t' << rhs[i] << '\t' << weights[i] << '\t'
            << k.srcData.value(id) << '\t';
        if (population)
            out << k.populationData.value(id) << '\t';
        if (localMean)
            out << k.srcLocalMeanData.value(id) << '\t';
        if (drift)
            for (const VELT_ConstDataContainer& d : k.srcDriftData)
                out << d.value(id) << '\t';
        out << LineEnd;
    }
    out << LineEnd;
}
