#pragma once
// The problem files of the product's first generation: a count of problems, then two lines per
// problem: line A of 14 whole numbers (model type, group sizes, orders) and line B of names (the
// data set, the weight files without suffix, then the variables group by group; names missing at
// the end of line B read as empty). The file is read problem by problem, so that the problems
// before a damaged one can be used; the data set and weight files are looked for beside it, by
// name and suffix in any case.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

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

    // Reads the device's lines as text from where it stands.
    explicit ProblemFile(QIODevice& device);

    // True when line 1 counts fewer than one problem. The device is left where it was.
    static bool HoldsNoProblems(QIODevice& device);
    // All problems of the file, or false with a message that names the faulty line; the problems
    // before that line are then in the list.
    static bool Read(QIODevice& device, QList<ProblemDefinition>& problems, QString& error);

    // Line 1: the number of problems, 1 to 50; false with a message that names the line.
    bool ReadCount(int& count, QString& error);
    // True when the file ends before the next problem.
    bool AtEnd() const;
    // The next problem's two lines, or false with a message that names the faulty line. Once a
    // read failed, every later read fails with the same message.
    bool ReadProblem(ProblemDefinition& problem, QString& error);

    // The data set's file in the folder: name.DHT, else name.DAT; empty when there is none.
    static QString DataFile(const QString& folder, const QString& name);
    // The weight file in the folder: name.GAL, else name.GWT, else name.FMT; empty when none.
    static QString WeightFile(const QString& folder, const QString& name);

private:
    // The next line, at most one character past the bound; a longer line fails the reader.
    bool NextLine(QString& text);
    bool Fail(const QString& error, QString& out);

    QTextStream mStream;
    int mLineNumber = 0;
    QString mError;
};
