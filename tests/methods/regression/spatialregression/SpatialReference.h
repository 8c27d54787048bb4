/*
 * Parses space-separated text into cases keyed by name, reading both files on the first request
 * and serving the same map from then on. A "case" line opens a record and the lines after it fill
 * it, so their order matters. A record hands back its raw figures for comparison and builds the
 * design matrix and response that go into a fit.
 */
#pragma once
// The reference fits that R's spatialreg, spdep, lmtest and tseries wrote to
// tests/data/spatialreg/spatialreg.txt (spatialreg.R), and the residual tests of moments.txt
// (moments.R): per case the design columns, the response and the figures by key, and the case's
// weights as the GWT file beside it.

#include "TestPaths.h"

#include "velt_matrix.h"
#include "velt_vector.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

struct SpatialReference
{
    QString name;
    QVector<QVector<double>> columns;
    QMap<QString, QVector<double>> figures;

    int n() const { return figures.value(QStringLiteral("y")).size(); }
    int k() const { return columns.size(); }
    QVector<double> Figure(const QString& key) const { return figures.value(key); }
    // A missing key or an index past the end gives 0.0, not an error.
    double Value(const QString& key, int i = 0) const { return figures.value(key).value(i); }
    QString GwtPath() const { return TestPaths::Data(QStringLiteral("spatialreg/%1.gwt").arg(name)); }
    velt_matrix X() const
    {
        velt_matrix x(n(), k());
        // Each column must hold at least n() values, n() being the length of "y".
        for (int j = 0; j < k(); ++j)
            for (int i = 0; i < n(); ++i)
                x(i, j) = columns[j][i];
        return x;
    }
    velt_vector Y() const
    {
        const QVector<double> values = Figure(QStringLiteral("y"));
        velt_vector v(values.size());
        for (int i = 0; i < values.size(); ++i)
            v[i] = values[i];
        return v;
    }
};

inline QMap<QString, SpatialReference> ReadSpatialReferences(const QString& fileName)
{
    QMap<QString, SpatialReference> read;
    QFile file(TestPaths::Data(QStringLiteral("spatialreg/") + fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return read;
    QTextStream in(&file);
    SpatialReference* current = nullptr;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        if (fields[0] == QLatin1String("case")) {
            // The pointer stays valid while later cases are added, since QMap does not move its
            // nodes on insertion.
            current = &read[fields[1]];
            current->name = fields[1];
            continue;
        }
        if (!current)
            continue;
        QVector<double> values;
        for (int i = 1; i < fields.size(); ++i)
            values << fields[i].toDouble();
        // Design columns keep file order: "x1 4 5" appends {4, 5} to columns, while a bare "x" is
        // stored as a figure.
        if (fields[0].startsWith(QLatin1Char('x')) && fields[0] != QLatin1String("x"))
            current->columns << values;
        else
            current->figures.insert(fields[0], values);
    }
    return read;
}

// Both reference files; case names differ between them.
inline const QMap<QString, SpatialReference>& SpatialReferences()
{
    // Built once and kept until exit, so references to its cases can be held across tests.
    static const QMap<QString, SpatialReference> cases = [] {
        QMap<QString, SpatialReference> all = ReadSpatialReferences(QStringLiteral("spatialreg.txt"));
        const QMap<QString, SpatialReference> moments = ReadSpatialReferences(QStringLiteral("moments.txt"));
        for (auto it = moments.begin(); it != moments.end(); ++it)
            all.insert(it.key(), it.value());
        return all;
    }();
    return cases;
}
