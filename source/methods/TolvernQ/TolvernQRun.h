#pragma once
// One call of the Q method: the parameter vector read and checked, the case labels and weights,
// the analysis window, the dates that anchor the exposure periods, the age-indexed geography of an
// exposure by age, the residences' events, the seven result datasets and the computation.

#include "NewDatasetList.h"
#include "PositionalParameters.h"
#include "QParameterLayout.h"
#include "QStatistics.h"

class TolvernQRun
{
public:
    TolvernQRun(const QVector<MethodParameter>& values, MethodReport* report, const QParameterLayout& layout = QLayout);
    bool Run();
    // Everything before the result datasets: the inputs of the computation. False after a refusal.
    bool Prepare();
    const QStatisticsInputs& Inputs() const { return mInputs; }
    // The age-indexed geography a run by age made; -1 otherwise.
    int AgeIndexedGeography() const { return mAgeGeography; }

private:
    bool Focus() const { return L.focusGeography >= 0; }
    // Logs the cancel line; false.
    bool Canceled() const;
    bool ReadParameters();
    bool ReadFocusGeography();
    bool ReadCaseStatus();
    bool ReadCaseWeights();
    bool FixWindow();
    // The dates of a dataset of integer dates into dates, for the cases only or for everyone;
    // false when none is valid.
    bool ReadDates(int datasetId, bool casesOnly, QVector<qint64>& dates);
    bool ReadDiagnosisDates();
    bool ReadBirthDates();
    bool BuildAgeIndexedGeography();
    bool AddCaseStatusDataset();
    void CreateOutputs();
    QVector<History> ReadHistories(int geographyId) const;
    bool Refuse(const QString& title, const QString& text, const QString& logLine = QString()) const;

    const QParameterLayout& L;
    const QVector<MethodParameter> mValues;
    const PositionalParameters mParameters;
    MethodReport* mReport;
    NewDatasetList mList;
    QStatisticsInputs mInputs;
    QString mDescription;
    GeoProps mGeography;
    int mCaseDataset = -1;
    int mPersons = 0;
    bool mByAge = false;
    int mAgeGeography = -1;
    Interval mWindow;
    QVector<qint64> mBirthDates;
};

// A run of the Q (QLayout) or Qf (QfLayout) statistics that lets nothing pass: a failed check or
// exhausted memory ends the run with its datasets removed and the reason in the log.
bool RunQStatistics(const QVector<MethodParameter>& values, MethodReport* report, const QParameterLayout& layout);
