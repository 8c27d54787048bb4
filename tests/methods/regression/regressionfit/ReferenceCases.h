#pragma once
// The reference fits that R's lm, glm and car wrote to tests/data/regression/fits.txt (fits.R), and
// the selections of leaps and MASS in selection.txt (selection.R):
// each case's design matrix as model.matrix gave it, response, weights, term columns and R's figures.

#include "TestPaths.h"

#include "velt_diagonal_matrix.h"
#include "velt_matrix.h"
#include "velt_vector.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

struct ReferenceCase
{
    QString name;
    QString type;
    bool zeroIntercept = false;
    QStringList columnNames;
    QVector<QVector<double>> columns;
    QVector<double> y;
    QVector<double> w;
    QStringList termNames;
    QVector<QVector<int>> termColumns;
    QMap<QString, QVector<double>> figures;

    int n() const { return y.size(); }
    int k() const { return columns.size(); }
    velt_matrix X() const
    {
        velt_matrix x(n(), k());
        for (int j = 0; j < k(); ++j)
            for (int i = 0; i < n(); ++i)
                x(i, j) = columns[j][i];
        return x;
    }
    velt_vector Y() const
    {
        velt_vector v(n());
        for (int i = 0; i < n(); ++i)
            v[i] = y[i];
        return v;
    }
    velt_diagonal_matrix W() const
    {
        velt_diagonal_matrix d(n());
        for (int i = 0; i < n(); ++i)
            d(i) = w[i];
        return d;
    }
    QVector<double> Figure(const QString& key) const { return figures.value(key); }
    double Value(const QString& key) const { return figures.value(key).value(0); }
};

// Lines that follow a case and are not its design belong to it as figures; a figure line before
// any case (the correlation line after columbus_wlm) goes to the case before it.
inline QMap<QString, ReferenceCase> ReadReferenceCases(const QString& name = QStringLiteral("regression/fits.txt"))
{
    QMap<QString, ReferenceCase> cases;
    QFile file(TestPaths::Data(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    ReferenceCase* current = nullptr;
    const auto numbers = [](const QStringList& fields, int from) {
        QVector<double> values;
        for (int i = from; i < fields.size(); ++i)
            values.append(fields[i] == QLatin1String("Inf") ? qInf() : fields[i].toDouble());
        return values;
    };
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields[0].startsWith(QLatin1Char('#')))
            continue;
        const QString key = fields[0];
        if (key == QLatin1String("case")) {
            current = &cases[fields[1]];
            current->name = fields[1];
            current->type = fields[2];
            current->zeroIntercept = fields[3] == QLatin1String("1");
        } else if (!current) {
            continue;
        } else if (key == QLatin1String("col")) {
            current->columnNames.append(fields[1]);
            current->columns.append(numbers(fields, 2));
        } else if (key == QLatin1String("y")) {
            current->y = numbers(fields, 1);
        } else if (key == QLatin1String("w")) {
            current->w = numbers(fields, 1);
        } else if (key == QLatin1String("term")) {
            current->termNames.append(fields[1]);
            QVector<int> columns;
            for (double c : numbers(fields, 2))
                columns.append(int(c));
            current->termColumns.append(columns);
        } else {
            current->figures[key] = numbers(fields, 1);
        }
    }
    return cases;
}
