#pragma once
// The problem files of the product's first generation: a count of problems, then two lines per
// problem: line A of 14 whole numbers (model type, group sizes, orders) and line B of names (the
// data set, the weight files without suffix, then the variables group by group). The whole file
// is read and checked before anything is imported; the data set and weight files are looked for
// beside it, by name and suffix in any case.

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

struct ProblemDefinition
{
    int modelType = 0;
    // 0 means the model has no intercept.
    int interceptNumber = 0;
    int trendOrder = 0;
    int expansionOrder = 0;
    QString dataSet;
    QStringList weightFiles;
    QString dependent;
    QString laggedDependent;
    QStringList explanatory;
    QStringList laggedExplanatory;
    QString structuralChange;
    QStringList expansion;
    QStringList heteroskedastic;
    QStringList instruments;
};

class ProblemFile
{
public:
    // The dialog offers files of 1 to 50 problems.
    static constexpr int largestProblemCount = 50;
    // No line of a problem file comes near this many characters (1 MiB).
    static constexpr int largestLineLength = 1 << 20;

    // True when line 1 counts fewer than one problem. The device is left where it was.
    static bool HoldsNoProblems(QIODevice& device);
    // All problems of the file, or false with a message that names the faulty line.
    static bool Read(QIODevice& device, QList<ProblemDefinition>& problems, QString& error);

    // The data set's file in the folder: name.DHT, else name.DAT; empty when there is none.
    static QString DataFile(const QString& folder, const QString& name);
    // The weight file in the folder: name.GAL, else name.GWT, else name.FMT; empty when none.
    static QString WeightFile(const QString& folder, const QString& name);
};
