/*
 * Sorts the lines of a data file in one pass into number lists keyed by name and leftover rows,
 * which Named later filters by their first field; NearRelative then compares doubles. A file that
 * cannot be opened gives the same empty records as an empty one, so a caller notices it only by
 * absent entries.
 */
#pragma once
// The whitespace-separated records that the R scripts in tests/data/graphs printed, one a line: the
// first field names the record, "values" records give each named dataset's values.

#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <vector>

struct ReferenceRecords
{
    QMap<QString, std::vector<double>> values;
    QMap<QString, std::vector<int>> selections;
    QList<QStringList> other;

    static ReferenceRecords Read(const QString& name)
    {
        ReferenceRecords records;
        QFile file(TestPaths::Data(QStringLiteral("graphs/")) + name);
        if (!file.open(QIODevice::ReadOnly))
            return records;
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            // A blank line splits into one empty field; the skip also keeps fields[2] in range.
            if (fields.size() < 3)
                continue;
            const int count = fields[2].toInt();
            // "values v 2 1.5 2.5" has 2 + 3 fields; a row whose count disagrees goes to other.
            if (fields[0] == QLatin1String("values") && fields.size() == count + 3) {
                std::vector<double>& values = records.values[fields[1]];
                for (int i = 0; i < count; ++i)
                    values.push_back(fields[3 + i].toDouble());
            } else if (fields[0] == QLatin1String("selected") && fields.size() == count + 3) {
                std::vector<int>& selection = records.selections[fields[1]];
                for (int i = 0; i < count; ++i)
                    selection.push_back(fields[3 + i].toInt());
            } else {
                records.other << fields;
            }
        }
        return records;
    }

    QList<QStringList> Named(const char* kind) const
    {
        QList<QStringList> found;
        for (const QStringList& fields : other)
            if (fields[0] == QLatin1String(kind))
                found << fields;
        return found;
    }
};

// |actual - expected| within tolerance relative to |expected| (absolute below 1).
inline bool NearRelative(double actual, double expected, double tolerance)
{
    // With tolerance 1e-6, 200 allows 2e-4 and 0.01 allows 1e-6; NaN on either side fails.
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}
