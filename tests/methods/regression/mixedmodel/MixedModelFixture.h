#pragma once
// The reference fits that tests/data/mixed/mixed.R wrote with lme4, nlme and MASS (mixed.txt), and
// the data sets the script wrote as dBASE tables, imported into a headless project's point
// geography and read back through the interval loader into the per-subject model form.

#include "LocalStatsFixture.h"
#include "MixedModelData.h"
#include "MixedModelLoad.h"

#include <QFile>
#include <QMap>
#include <QTextStream>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <map>

// Every line of one case of mixed.txt by its key; a key may come on several lines.
struct MixedReference
{
    QMap<QString, QVector<QVector<double>>> lines;
    QVector<double> operator[](const QString& key) const { return lines.value(key).value(0); }
    double Value(const QString& key) const { return (*this)[key].value(0); }
};

inline const QMap<QString, MixedReference>& MixedReferences()
{
    static const QMap<QString, MixedReference> cases = [] {
        QMap<QString, MixedReference> out;
        QFile file(TestPaths::Data(QStringLiteral("mixed/mixed.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        QString current;
        while (!in.atEnd()) {
            const QStringList words = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty() || words[0].startsWith(QLatin1Char('#')))
                continue;
            if (words[0] == QLatin1String("case")) {
                current = words.value(1);
                continue;
            }
            QVector<double> values;
            for (int i = 1; i < words.size(); ++i)
                values << words[i].toDouble();
            out[current].lines[words[0]] << values;
        }
        return out;
    }();
    return cases;
}

inline const MixedReference& Reference(const char* name)
{
    const auto& cases = MixedReferences();
    EXPECT_TRUE(cases.contains(QString::fromLatin1(name))) << name;
    return *cases.find(QString::fromLatin1(name));
}

// The columns of a dBASE table as decimals, by field name.
inline QMap<QString, QVector<double>> ReadDbfTable(const QString& file)
{
    QMap<QString, QVector<double>> columns;
    DBFHandle dbf = DBFOpen(QFile::encodeName(TestPaths::Data(QStringLiteral("mixed/") + file)).constData(), "rb");
    EXPECT_TRUE(dbf != nullptr) << file.toStdString();
    if (!dbf)
        return columns;
    for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
        char name[12] = {};
        DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
        QVector<double>& column = columns[QString::fromLatin1(name)];
        for (int r = 0; r < DBFGetRecordCount(dbf); ++r)
            column << DBFReadDoubleAttribute(dbf, r, f);
    }
    DBFClose(dbf);
    return columns;
}

// A column of the design: the value of observation j.
using DesignColumn = std::function<double(const QMap<QString, QVector<double>>&, int)>;

inline DesignColumn Field(const char* name)
{
    const QString key = QString::fromLatin1(name);
    return [key](const QMap<QString, QVector<double>>& data, int j) { return data[key][j]; };
}

inline DesignColumn One()
{
    return [](const QMap<QString, QVector<double>>&, int) { return 1.0; };
}

// Builds the per-subject model from data read at one time: subjects in ascending order of their
// value, observations in object order.
inline MixedModelSubjects SubjectsOf(const QMap<QString, QVector<double>>& data, const QString& response,
                                     const QVector<double>& subject, const QVector<DesignColumn>& fixed,
                                     const QVector<DesignColumn>& random)
{
    std::map<double, QVector<int>> bySubject;
    for (int j = 0; j < subject.size(); ++j)
        bySubject[subject[j]] << j;
    MixedModelSubjects s;
    for (const auto& entry : bySubject) {
        const QVector<int>& rows = entry.second;
        velt_matrix X(rows.size(), fixed.size()), Z(rows.size(), random.size());
        velt_vector y(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < fixed.size(); ++c)
                X(r, c) = fixed[c](data, rows[r]);
            for (int c = 0; c < random.size(); ++c)
                Z(r, c) = random[c](data, rows[r]);
            y[r] = data[response][rows[r]];
        }
        s.X << X;
        s.Z << Z;
        s.y << y;
        s.subjectIds << rows;
    }
    return s;
}

// A headless project holding one of the script's tables as datasets of a point geography.
class MixedModelProject : public LocalStatsTest
{
protected:
    // Imports the table: one point per record, one decimal dataset per field over [0, 100].
    void Import(const QString& file)
    {
        mTable = ReadDbfTable(file);
        const int n = mTable.isEmpty() ? 0 : mTable.first().size();
        mGeography = Points(n);
        for (auto it = mTable.cbegin(); it != mTable.cend(); ++it)
            mIds[it.key()] = Dataset(mGeography, it.value(), 0, 100, it.key());
    }

    // The fields read back through the loader at time 50: the response and every other field as
    // a term, the subject field as the subject.
    QMap<QString, QVector<double>> Load(const QString& response, const QString& subject, QVector<double>& subjects)
    {
        QVector<MixedModelTermDatasets> terms;
        for (auto it = mIds.cbegin(); it != mIds.cend(); ++it)
            if (it.key() != response && it.key() != subject)
                terms << MixedModelTermDatasets { { it.value() }, {} };
        VELT_ConstDataContainer dependent;
        QMap<int, VELT_ConstDataContainer> first, second;
        VELT_MissingData missing;
        MixedModelGroupingValues grouping;
        char cancelled = 0;
        EXPECT_TRUE(LoadMixedModelIntervalData(mIds[response], 50, true, mIds[subject], -1, terms, dependent, first,
                                               second, missing, grouping, cancelled));
        QMap<QString, QVector<double>> data;
        for (auto it = mIds.cbegin(); it != mIds.cend(); ++it) {
            const VELT_ConstDataContainer& c = it.key() == response ? dependent : first.value(it.value());
            if (it.key() == subject)
                continue;
            QVector<double>& column = data[it.key()];
            for (int j = 0; j < c.count(); ++j)
                column << c.value(j);
        }
        subjects = grouping.subject;
        return data;
    }

    QMap<QString, QVector<double>> mTable;
    QMap<QString, int> mIds;
    int mGeography = -1;
};

// G = L L'.
inline velt_matrix ProductWithItsTranspose(const velt_matrix& L)
{
    velt_matrix G(L.rows(), L.rows());
    for (int i = 0; i < L.rows(); ++i)
        for (int j = 0; j < L.rows(); ++j)
            for (int k = 0; k < L.cols(); ++k)
                G(i, j) += L(i, k) * L(j, k);
    return G;
}

inline double RelativeDifference(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }
