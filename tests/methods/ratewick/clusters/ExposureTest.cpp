// The Janus and Vesta exposure statistics on three objects in a chain (0 - 1 - 2), worked by hand
// from calendar dates, and the values they refuse.

#include "ClusterFixture.h"

#include "ExposureWindows.h"
#include "TimeConversionAPI.h"

namespace {
constexpr double Year = 31536000.0;
constexpr qint64 Day = 86400;

qint64 Date(int year, int month, int day) { return VELT_ConstructTime(DateOnly, year, month, day, 0, 0, 0); }

QVector<MethodParameter> JanusValues(int dates, double exposureFrom, double exposureTo, qint64 exposureStep,
                                     double latencyFrom, double latencyTo, qint64 latencyStep, qint64 runs, int weights)
{
    return { IntegerValue(dates),        TextValue(QStringLiteral("No")), IntegerValue(-1),
             DecimalValue(exposureFrom), DecimalValue(exposureTo),        IntegerValue(exposureStep),
             DecimalValue(latencyFrom),  DecimalValue(latencyTo),         IntegerValue(latencyStep),
             IntegerValue(runs),         IntegerValue(weights),           TextValue(QStringLiteral("J")) };
}

QVector<MethodParameter> VestaValues(int events, double exposure, double latency, qint64 runs, int weights)
{
    return { IntegerValue(events),   TextValue(QStringLiteral("No")), IntegerValue(-1),
             DecimalValue(exposure), DecimalValue(latency),           IntegerValue(runs),
             IntegerValue(weights),  TextValue(QStringLiteral("V")) };
}
} // namespace

class ExposureTest : public ClusterTest
{
protected:
    // Three points observed over the given times, their event values, and chain neighbours.
    void Chain(qint64 start, qint64 end, const QVector<double>& events, TimeFormat format = DateOnly)
    {
        ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(-10, -10, 20, 20), start, end, -1));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(i, 0), Span(start, end)));
        geography = VELT_FinishVectorGeography(QStringLiteral("chain"), QStringLiteral("by a test"), format);
        ASSERT_GE(geography, 0);
        eventsId = VELT_NewVectorDataset(geography, QStringLiteral("events"), MVectorDataset::TimeSlice,
                                         DataTypeCode::Integer, 1, QString());
        QVector<int> values;
        for (double v : events)
            values << int(v);
        EXPECT_TRUE(VELT_AddDataValues(eventsId, 0, Span(start, end), values, QSet<int>(), true, true));
        // Chain neighbours read from GWT text (objects numbered from 1) for the whole period.
        const QString path = mDir.filePath(QStringLiteral("chain.gwt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 0 test id\n1 2 1\n2 1 1\n2 3 1\n3 2 1\n");
        file.close();
        MVectorData* vector = VectorGeography(geography);
        QString error;
        chain = AddGwtWeightSet(*vector, path, QStringLiteral("chain"), TimeStamp(start, end, true, true), error);
        ASSERT_GE(chain, 0) << error.toStdString();
    }

    QVector<double> At(int datasetId, qint64 time) const { return Values(datasetId, time); }

    int geography = -1, eventsId = -1, chain = -1;
};

// Events on 1 Jan 1995, 1997 and 1999, observed over 1990 to 2000 (one evaluation interval). With
// exposure 5 years and latency 0 each window is the 1825 days before the event: 0 and 1 overlap by
// 1825 - 731 days, 1 and 2 by 1825 - 730. With 10 years every window reaches back before 1990, so
// the overlaps start on 1 Jan 1990 and end at the earlier event.
TEST_F(ExposureTest, JanusSumsTheOverlapOfNeighbourWindows)
{
    const qint64 start = Date(1990, 1, 1), end = Date(2000, 1, 1);
    Chain(start, end, { 19950101, 19970101, 19990101 });
    ASSERT_TRUE(Run("Bollocks", JanusValues(eventsId, 5, 10, 5, 0, 0, 1, 0, chain)));
    ASSERT_EQ(4, report.datasetIds.size());
    const QStringList names = DatasetNames(geography);
    for (const char* name : { "J: Janus (exp=5, lat=0)", "J: Janus (exp=5, lat=0) P value", "J: Janus (exp=10, lat=0)",
                              "J: Janus (exp=10, lat=0) P value" })
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;

    const double a = (1825 - 731) * Day, b = (1825 - 730) * Day;
    const QVector<double> five = At(report.datasetIds[0], start);
    EXPECT_EQ((QVector<double> { a, a + b, b }), five);
    const double c = (Date(1995, 1, 1) - start), d = (Date(1997, 1, 1) - start);
    EXPECT_EQ((QVector<double> { c, c + d, d }), At(report.datasetIds[2], start));
    // Without runs every P value is 1.
    for (int id : { report.datasetIds[1], report.datasetIds[3] })
        EXPECT_EQ((QVector<double> { 1, 1, 1 }), At(id, start));
    EXPECT_TRUE(LogHas(QStringLiteral("Global Janus with latency duration=0 years, exposure=5 years: %1. P value: "
                                      "1.000000")
                           .arg(QString::number(2 * (a + b) / Year, 'f', 6))));
}

// P values of relabelled runs are (c + 1)/(R + 1) for a count c of the R runs.
TEST_F(ExposureTest, JanusPValuesComeFromTheRuns)
{
    const qint64 start = Date(1990, 1, 1), end = Date(2000, 1, 1);
    Chain(start, end, { 19950101, 19970101, 19990101 });
    const int runs = 19;
    ASSERT_TRUE(Run("Bollocks", JanusValues(eventsId, 5, 5, 1, 0, 0, 1, runs, chain)));
    for (double p : At(report.datasetIds[1], start)) {
        EXPECT_GE(p, 1.0 / (runs + 1));
        EXPECT_LE(p, 1.0);
        const double c = p * (runs + 1) - 1;
        EXPECT_NEAR(std::round(c), c, 1e-9);
    }
}

// A date of 31 February and a bare year are no dates to the Janus statistic: their windows are
// [0, 0], so the objects next to them overlap nobody; the Vesta statistic reads 1990 as 1 Jan 1990.
TEST_F(ExposureTest, InvalidDatesGiveEmptyWindows)
{
    const qint64 start = Date(1980, 1, 1), end = Date(2000, 1, 1);
    Chain(start, end, { 19950231, 19970101, 1990 });
    ASSERT_TRUE(Run("Bollocks", JanusValues(eventsId, 5, 5, 1, 0, 0, 1, 0, chain)));
    EXPECT_EQ((QVector<double> { 0, 0, 0 }), At(report.datasetIds[0], start));

    EXPECT_EQ(Date(1990, 1, 1), GetExposureWindowsByTimeFormat({ 1990 }, {}, 0, 0, DateOnly).value(0).endTime);
    EXPECT_EQ(0, GetExposureWindows({ 1990 }, {}, 0, 0).value(0).endTime);
}

// Event decoding by time format, with the windows of exposure 3 and latency 1 time units.
TEST_F(ExposureTest, WindowsByTimeFormat)
{
    struct Case
    {
        qint64 value;
        TimeFormat format;
        qint64 event;
    };
    const qint64 noon = 12 * 3600 + 30 * 60 + 15;
    for (const Case& c :
         { Case { 199002, DateOnly, Date(1990, 2, 1) }, Case { 19900215, DateOnly, Date(1990, 2, 15) },
           Case { 123015, TimeOfDay, noon }, Case { 250000, TimeOfDay, -1 },
           Case { 20040715123015LL, DateAndTime, VELT_ConstructTime(DateAndTime, 2004, 7, 15, 12, 30, 15) },
           Case { 17, PlainNumber, 17 } })
        EXPECT_EQ(c.event, EventTime(c.value, c.format)) << c.value;
    // A date-and-time value needs all 64 bits: 1 Jan 2004 is about 7.9e9 seconds after the origin.
    EXPECT_GT(EventTime(20040101000000LL, DateAndTime), qint64(7000000000LL));
    const Interval window = GetExposureWindowsByTimeFormat({ 10 }, {}, 3, 1, PlainNumber).value(0);
    EXPECT_EQ(6, window.startTime);
    EXPECT_EQ(9, window.endTime);
    // Ends that fall before the origin are clamped to it.
    const Interval early = GetExposureWindowsByTimeFormat({ 2 }, {}, 3, 1, PlainNumber).value(0);
    EXPECT_EQ(0, early.startTime);
    EXPECT_EQ(1, early.endTime);
}

// Plain numbers 10, 12 and 50 with exposure 3 and latency 1: windows [6, 9], [8, 11] and [46, 49].
// In every evaluation interval that meets an object's window, the neighbours whose window holds the
// interval's reference time count 1.
TEST_F(ExposureTest, VestaCountsNeighboursExposedAtTheReferenceTime)
{
    Chain(0, 100, { 10, 12, 50 }, PlainNumber);
    ASSERT_TRUE(Run("Cohones", VestaValues(eventsId, 3, 1, 9, chain)));
    ASSERT_EQ(2, report.datasetIds.size());
    EXPECT_TRUE(DatasetNames(geography).contains(QStringLiteral("V: Vesta (exp=3, lat=1)")));
    EXPECT_TRUE(DatasetNames(geography).contains(QStringLiteral("V: Vesta (exp=3, lat=1) P value")));
    QVector<Interval> times;
    ASSERT_TRUE(VELT_GetAllDatasetTimes(report.datasetIds[0], 0, times));
    const QVector<Interval> windows { Span(6, 9), Span(8, 11), Span(46, 49) };
    const auto meets = [](const Interval& a, const Interval& w) {
        return !(a.endTime < w.startTime || (a.endTime == w.startTime && !a.inclusiveEnd))
               && !(w.endTime < a.startTime || (w.endTime == a.startTime && !a.inclusiveStart));
    };
    const auto open = [](const Interval& w, qint64 r) { return w.startTime <= r && r <= w.endTime; };
    const QVector<QVector<int>> neighbours { { 1 }, { 0, 2 }, { 1 } };
    double total = 0;
    bool someCount = false;
    for (const Interval& interval : times) {
        const qint64 r = interval.inclusiveStart ? interval.startTime
                         : interval.inclusiveEnd ? interval.endTime
                                                 : (interval.startTime + interval.endTime) / 2;
        const QVector<double> values = At(report.datasetIds[0], r);
        for (int f = 0; f < 3; ++f) {
            double expected = 0;
            if (meets(interval, windows[f]))
                for (int q : neighbours[f])
                    expected += open(windows[q], r) ? 1 : 0;
            EXPECT_EQ(expected, values[f]) << "object " << f << " at " << r;
            total += expected;
            someCount = someCount || expected > 0;
        }
        for (double p : At(report.datasetIds[1], r))
            EXPECT_NEAR(std::round(p * 10 - 1), p * 10 - 1, 1e-9);
    }
    EXPECT_TRUE(someCount);
    // The global value is the observed total per run.
    EXPECT_TRUE(LogHas(QStringLiteral("Global Vesta with latency duration=1 years, exposure=3 years: %1.")
                           .arg(QString::number(total / 9, 'f', 6))));
}

TEST_F(ExposureTest, RefusedValuesLeaveNothing)
{
    const qint64 start = Date(1990, 1, 1), end = Date(2000, 1, 1);
    Chain(start, end, { 19950101, 19970101, 19990101 });
    QVector<MethodParameter> shortJanus = JanusValues(eventsId, 5, 10, 5, 0, 0, 1, 9, chain);
    shortJanus.resize(11);
    QVector<MethodParameter> shortVesta = VestaValues(eventsId, 5, 0, 9, chain);
    shortVesta.resize(7);
    struct Case
    {
        const char* key;
        QVector<MethodParameter> values;
        const char* message;
    };
    for (const Case& c :
         { Case { "Bollocks", JanusValues(eventsId, 5, 10, 0, 0, 0, 1, 9, chain),
                  "Janus: the exposure and latency steps" },
           Case { "Bollocks", JanusValues(eventsId, 5, 10, 5, 0, 0, -1, 9, chain),
                  "Janus: the exposure and latency steps" },
           // Seconds of this step would overflow 64 bits.
           Case { "Bollocks", JanusValues(eventsId, 5, 10, qint64(1) << 62, 0, 0, 1, 9, chain),
                  "Janus: the exposure and latency steps" },
           Case { "Bollocks", JanusValues(eventsId, 0, 1e9, 1, 0, 0, 1, 9, chain),
                  "Janus: the exposure and latency bounds" },
           Case { "Bollocks", shortJanus, "<b>Janus:</b> incorrect number of input parameters (11 instead of 12)" },
           Case { "Bollocks", JanusValues(eventsId, 10, 5, 5, 0, 0, 1, 9, chain),
                  "Janus completed but could not create any valid (non-empty) datasets" },
           Case { "Cohones", VestaValues(eventsId, 5, 0, 0, chain), "Vesta: the number of randomizations must be" },
           Case { "Cohones", shortVesta, "<b>Vesta:</b> incorrect number of input parameters (7 instead of 8)" } }) {
        recorder.log.clear();
        EXPECT_FALSE(Run(c.key, c.values)) << c.message;
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.message))) << c.message << "\n" << recorder.log.join('\n').toStdString();
        EXPECT_EQ(QStringList({ QStringLiteral("events") }), DatasetNames(geography));
    }
}
