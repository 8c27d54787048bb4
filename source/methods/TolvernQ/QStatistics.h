#pragma once
// A Q run from its prepared inputs to its results: the exposure restriction of the analysis
// intervals, the observed Qit, Qi, Qt and global Q, the randomizations and their P values, the
// result datasets, the log report and the tests of how many statistics are significant.

#include "NeighbourTable.h"
#include "PluginAPI.h"
#include "ResidentialHistory.h"

struct QDatasetIds
{
    int qi = -1;
    int qiP = -1;
    int meanQi = -1;
    int qt = -1;
    int qtP = -1;
    int qit = -1;
    int qitP = -1;
};

// The names a run's lines give its statistics: those of the Q statistics, or of the focus
// statistics Qf around the objects of a second geography.
struct QNames
{
    const char* method;
    const char* local;
    const char* temporal;
    const char* pointwise;
    const char* object;
};

extern const QNames QStatisticNames;
extern const QNames QfStatisticNames;

struct QStatisticsInputs
{
    // The focus statistics centre the neighbourhoods on this geography's objects; -1 for Q.
    int focusGeographyId = -1;
    const QNames* names = &QStatisticNames;
    int geographyId = -1;
    TimeFormat timeFormat = DateOnly;
    NeighbourRule neighbours;
    QDatasetIds outputs;
    // The interval the per-person results are stored for.
    Interval resultInterval;
    int randomizations = 99;
    double alpha = 0.05;
    bool caseWeighted = false;
    QVector<double> caseWeights;
    VELT_MissingData nonCases;
    QVector<Interval> times;
    QVector<IntervalEvents> events;
    QVector<History> histories;
    ExposureSettings exposure;
    QVector<qint64> diagnosisDates;
    qint64 timeUnit = 1;
    bool testNumbers = false;
    int numberRandomizations = 99;
    MethodReport* report = nullptr;
};

// The observed results without randomizations or datasets: the analysis intervals after the
// exposure restriction, the cases in person order and, per case, Qit per interval with its
// unweighted and weighted sums.
struct ObservedQ
{
    QVector<Interval> times;
    QVector<int> cases;
    QVector<double> qits;
    QVector<double> qis;
    QVector<double> meanQis;
    QVector<double> qts;
    double global = 0.0;
    double normalizedGlobal = 0.0;
};
ObservedQ ObservedQStatistics(QStatisticsInputs inputs);

// True when the run completed; false after a cancel (logged), a failed store or a refusal (warned).
bool CalculateQStatistics(QStatisticsInputs inputs);
