#pragma once
// Where a regression run keeps the numbers of its reports for the dialog that started it: the
// full model's tables, the rows of the selection summaries and final models, and each interval's
// covariance of the estimates. A run started without one keeps its own for the run's length.

#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

struct RegressionResultRow
{
    int number = 0;
    QString label;
    QVector<double> values;
};

// One result table of the multivariate methods: its title and the numbers of each row by label.
struct ModelProperties
{
    QString title;
    QMap<QString, QVector<double>> rows;
};

struct RegressionWorkspace
{
    // Table number -> values: 1 model statistics, 2 analysis of variance or likelihood figures,
    // 3 the parameter rows, 4 the correlations.
    QMap<qint64, QVector<double>> tables;
    // Copies of the tables and rows, keyed by the start time of their interval.
    QMap<qint64, QMap<qint64, QVector<double>>> tablesByInterval;
    QMap<qint64, QVector<RegressionResultRow>> rowsByInterval;
    // The covariance of the estimates row by row, keyed by the interval's start time.
    QMap<qint64, QVector<QVector<double>>> covariances;
    QVector<RegressionResultRow> rows;
    // The principal components' covariance or correlation matrix row after row, by the
    // interval's representative time, and one table of eigenpairs per decomposed interval.
    QMap<qint64, QVector<double>> variableMatrices;
    QVector<ModelProperties> modelProperties;
    // The mixed-model report's tables and advice text, keyed by the interval's start time.
    QMap<qint64, QVector<ModelProperties>> mixedTablesByInterval;
    QMap<qint64, QString> adviceByInterval;
};
