#pragma once
// Runs of the Q statistic from bin/Methods, and of its pieces compiled into the test, on residential
// histories built in the test: the baltim persons of tests/data/qstat or small hand-made ones.

#include "LocalStatsFixture.h"

#include "QStatData.h"
#include "RecordedQtWarnings.h"
#include "TolvernQRun.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

// The parameter vector of the Q dialog, with its defaults and a few things to set.
struct QParameters
{
    int caseDataset = -1;
    bool caseWeighted = false;
    int weightDataset = -1;
    int randomizations = 99;
    double alpha = 0.05;
    bool kNearest = true;
    int k = 5;
    double range = 1000;
    qint64 start = 0;
    qint64 end = 0;
    bool testNumbers = false;
    int numberRandomizations = 99;
    QString exposure = QStringLiteral("Continuous");
    bool diagnosisFromLast = true;
    int diagnosisDataset = -1;
    double exposureYears = 10;
    double latencyYears = 10;
    bool birthFromFirst = true;
    int birthDataset = -1;
    int startAge = 10;
    int endAge = 20;
    qint64 startDate = 0;
    qint64 endDate = 0;
    QString folder = QStringLiteral("Q(Continuous)");

    QVector<MethodParameter> Values() const
    {
        const auto yesNo = [](bool yes) { return TextValue(yes ? QStringLiteral("Yes") : QStringLiteral("No")); };
        return { IntegerValue(caseDataset),
                 TextValue(caseWeighted ? QStringLiteral("Use case-weight dataset") : QStringLiteral("Id shuffling")),
                 IntegerValue(weightDataset),
                 IntegerValue(randomizations),
                 DecimalValue(alpha),
                 TextValue(kNearest ? QStringLiteral("k nearest neighbors") : QStringLiteral("Distance")),
                 IntegerValue(k),
                 DecimalValue(range),
                 IntegerValue(start),
                 IntegerValue(end),
                 yesNo(testNumbers),
                 IntegerValue(numberRandomizations),
                 TextValue(exposure),
                 yesNo(diagnosisFromLast),
                 IntegerValue(diagnosisDataset),
                 DecimalValue(exposureYears),
                 DecimalValue(latencyYears),
                 yesNo(birthFromFirst),
                 IntegerValue(birthDataset),
                 IntegerValue(startAge),
                 IntegerValue(endAge),
                 IntegerValue(startDate),
                 IntegerValue(endDate),
                 TextValue(folder) };
    }

    // The vector of the focus statistics: the focus geography second, no exposure by age.
    QVector<MethodParameter> FocusValues(int focusGeographyId) const
    {
        QVector<MethodParameter> values = Values();
        values.remove(17, 4);
        values.insert(1, IntegerValue(focusGeographyId));
        return values;
    }
};

class QStatTest : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        LocalStatsTest::SetUp();
        VELT_SetRandomSeed(20261220);
    }

    static QStringList& Warnings() { return RecordedQtWarnings::Lines(); }
    bool Warned(const QString& text) const { return RecordedQtWarnings::Have(text); }
    bool LogHas(const QString& text) const { return recorder.log.join(QLatin1Char('\n')).contains(text); }

    // The residential geography; its span becomes the time of the datasets made afterwards.
    int Residences(const QVector<ResidenceRow>& rows) { return PointChains(rows, mStart, mEnd); }

    // An integer dataset over the geography's time, one value per person; values below missingBelow
    // are missing.
    int IntegerDataset(int geographyId, const QVector<qint64>& values, const QString& name,
                       qint64 missingBelow = std::numeric_limits<qint64>::min())
    {
        const int id =
            VELT_NewVectorDataset(geographyId, name, MVectorDataset::TimeSlice, DataTypeCode::Integer, 1, QString());
        QVector<int> ints;
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i) {
            ints.append(int(values[i]));
            if (values[i] < missingBelow)
                missing.insert(i);
        }
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(mStart, mEnd), ints, missing, true, true));
        return id;
    }

    int DecimalDataset(int geographyId, const QVector<double>& values, const QString& name)
    {
        return Dataset(geographyId, values, mStart, mEnd, name);
    }

    // The baltim persons of tests/data/qstat with their case status and dates of diagnosis, over
    // their whole time.
    QParameters BaltimParameters()
    {
        const int geography = Residences(BaltimResidences());
        QVector<qint64> status;
        QVector<qint64> diagnosis;
        for (const QStringList& row : QStatRows(QStringLiteral("status.csv"))) {
            status.append(row[1].toLongLong());
            diagnosis.append(row[2].toLongLong());
        }
        QParameters p;
        p.caseDataset = IntegerDataset(geography, status, QStringLiteral("case"));
        p.diagnosisDataset = IntegerDataset(geography, diagnosis, QStringLiteral("diagnosis"));
        p.start = mStart;
        p.end = mEnd;
        return p;
    }

    bool RunQ(const QParameters& parameters) { return RunMethod("TolvernQ", parameters.Values()); }
    bool RunQf(const QParameters& parameters, int focusGeographyId)
    {
        return RunMethod("TolvernQf", parameters.FocusValues(focusGeographyId));
    }
    bool RunMethod(const char* key, const QVector<MethodParameter>& values)
    {
        report = MethodReport();
        globals.clear();
        report.globalResults = &globals;
        const MethodFunction method = plugin.Method(key);
        EXPECT_TRUE(method) << key;
        return method && method(values, &report);
    }

    // The result dataset of the last run with the name, or with the name and the number that keeps
    // it apart from an earlier run's.
    int Result(const QString& name) const
    {
        for (int id : report.datasetIds) {
            const QString actual = VELT_GetDatasetProperties(id).name;
            if (actual == name || (actual.startsWith(name) && actual.mid(name.size()).trimmed().toInt() > 0))
                return id;
        }
        return -1;
    }

public:
    static double Value(int datasetId, int object, qint64 time)
    {
        double value = std::numeric_limits<double>::quiet_NaN();
        VELT_GetDataValue(datasetId, 0, unsigned(object), time, value);
        return value;
    }

protected:
    qint64 mStart = 0;
    qint64 mEnd = 0;
    RecordedQtWarnings mWarnings;
    MethodPlugin plugin { "TolvernQ" };
    MethodReport report;
    QMap<qint64, QVector<double>> globals;
};
