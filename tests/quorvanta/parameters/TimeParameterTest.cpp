// The time and time-step parameters: conversions around the 14 September 1752 epoch, texts,
// presets from the chosen data's span, relations, the rollover editor as a user steps it, and XML.

#include "ChooseItem.h"
#include "DatasetParameter.h"
#include "ProjectFixture.h"
#include "RolloverDateTimeEdit.h"
#include "ShellApplication.h"
#include "TimeParameter.h"
#include "TimeStepParameter.h"
#include "WidgetPanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's days_from_civil), written
// here independently of Qt's calendar.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year. For 1 March 2000 the year of the era and the day of the year are both 0,
    // and the result is 5 * 146097 - 719468 = 11017.
    y -= m <= 2;
    // Integer division truncates toward zero, so 399 is taken off negative years first to round
    // down: year -1 falls in era -1, not 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Counts days from 1 March. Adding -3 to an unsigned month wraps round to the right small
    // number: 14 September gives month 6, (153 * 6 + 2) / 5 = 184, and 184 + 13 = 197.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// Seconds from the start of 14 September 1752 to the start of the given day. The following day
// gives 86400, and earlier dates come out negative.
qint64 Seconds(qint64 y, unsigned m, unsigned d)
{
    return (DaysFromCivil(y, m, d) - DaysFromCivil(1752, 9, 14)) * 86400;
}

// A geography parameter (0) over the fixture with the given time bounds on Wells, and the widget (1).
template <class Widget>
class TimePanel : public WidgetPanel
{
public:
    // Only prepares the project and the widgets. Nothing is initialized yet, so a test can still
    // change the project or the widget until it calls Start.
    explicit TimePanel(const TimeStamp& bounds = TimeStamp(0, 0, true, true), TimeFormat format = DateOnly)
    {
        project.geographies[0].timeBounds = bounds;
        project.geographies[0].timeFormat = format;
        geography = Add<GeographyParameter>(0, QStringLiteral("Geography"));
        widget = Add<Widget>(1, QStringLiteral("Start"));
        // Ties the widget to the geography parameter by its id, 0; the choice made there then
        // decides the format and the presets that the tests check.
        widget->setAssParIdsList(QStringLiteral("0"));
    }
    void Start()
    {
        Initialize(project.geographies, project.datasets, project.nonConditional);
        list.show();
    }

    ProjectFixture project;
    GeographyParameter* geography;
    Widget* widget;
};

} // namespace

TEST(TimeConversions, DatesAroundTheEpochAgainstACivilDayCount)
{
    struct Case
    {
        int y, m, d;
    };
    // Covers the epoch and the days on either side of it, plus both century rules: 1800 and 1900
    // have no 29 February, while 2000 has one.
    const Case dates[] = { { 1752, 9, 14 }, { 1752, 9, 15 }, { 1752, 9, 13 }, { 1752, 1, 1 }, { 1800, 3, 1 },
                           { 1900, 2, 28 }, { 1900, 3, 1 },  { 2000, 2, 29 }, { 2000, 3, 1 }, { 2024, 12, 31 } };
    for (const Case& c : dates) {
        SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
        const qint64 expected = Seconds(c.y, unsigned(c.m), unsigned(c.d));
        EXPECT_EQ(TimeAPI::ConvertFromDate(QDate(c.y, c.m, c.d)), expected);
        EXPECT_EQ(TimeAPI::ConvertToDate(expected), QDate(c.y, c.m, c.d));
        // 86399 is the last second of the day, so it must still give the same date, also for days
        // before the epoch, where the value is negative.
        EXPECT_EQ(TimeAPI::ConvertToDate(expected + 86399), QDate(c.y, c.m, c.d));
    }
    EXPECT_EQ(Seconds(1752, 9, 15), 86400);
    // 3661 is 3600 + 60 + 1, or 01:01:01. UTC is given explicitly so that the machine's time zone
    // cannot shift the expected value.
    EXPECT_EQ(TimeAPI::ConvertToDateTime(86400 + 3661), QDateTime(QDate(1752, 9, 15), QTime(1, 1, 1), Qt::UTC));
    EXPECT_EQ(TimeAPI::ConvertToTime(3661), QTime(1, 1, 1));
    // Division by floor: one second before the epoch is the evening before it.
    EXPECT_EQ(TimeAPI::ConvertToDateTime(-1), QDateTime(QDate(1752, 9, 13), QTime(23, 59, 59), Qt::UTC));
    // Exactly one whole day before the epoch, which must give the start of 13 September and not
    // slip a further day back.
    EXPECT_EQ(TimeAPI::ConvertToDateTime(-86400), QDateTime(QDate(1752, 9, 13), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(TimeAPI::ConvertFromDateTime(QDate(1752, 9, 15), QTime(1, 1, 1)), 90061);
}

TEST(TimeConversions, TextsOfTimesAndSteps)
{
    // The month name comes from the system's locale, so the expected texts hold on a machine set
    // to any language.
    const QString september = QLocale::system().monthName(9, QLocale::ShortFormat);
    TimePanel<TimeParameter> panel;
    panel.Start();
    TimeParameter* time = panel.widget;
    // No geography has been chosen yet, and the text then shows both the date and the time of day.
    time->setTime(86400);
    EXPECT_EQ(time->getValueString(), QStringLiteral("15 ") + september + QStringLiteral(" 1752 00:00:00"));
    ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Wells")); // a date geography
    // Set again because choosing a geography can replace the time with a preset taken from its
    // bounds.
    time->setTime(86400);
    EXPECT_EQ(time->getValueString(), QStringLiteral("15 ") + september + QStringLiteral(" 1752"));

    EXPECT_EQ(TimeParameter::TimeValueToText(86400, DateOnly),
              QStringLiteral("15 ") + september + QStringLiteral(" 1752"));
    EXPECT_EQ(TimeParameter::TimeValueToText(86400 + 3661, DateAndTime),
              QStringLiteral("15 ") + september + QStringLiteral(" 1752 01:01:01"));
    EXPECT_EQ(TimeParameter::TimeValueToText(3661, TimeOfDay), QStringLiteral("01:01:01"));
    EXPECT_EQ(TimeParameter::TimeValueToText(-42, PlainNumber), QStringLiteral("-42"));
    // 9 is not one of the four formats used here; such a code gives an empty text for times and,
    // further down, for steps.
    EXPECT_EQ(TimeParameter::TimeValueToText(1, 9), QString());

    TimeStep day;
    day.days = 1;
    day.exact = true;
    EXPECT_EQ(TimeParameter::TimeStepToText(day, DateOnly), QStringLiteral("[0y,0m,1d] (exact)"));
    TimeStep number;
    number.numericStep = 5;
    number.exact = true;
    // A plain number shows neither units nor the "(exact)" mark, although the flag is set.
    EXPECT_EQ(TimeParameter::TimeStepToText(number, PlainNumber), QStringLiteral("5"));
    EXPECT_EQ(TimeParameter::TimeStepToText(day, DateAndTime), QStringLiteral("[0y,0m,1d] [0h,0m,0s] (exact)"));
    EXPECT_EQ(TimeParameter::TimeStepToText(day, 9), QString());
}

TEST(TimeParameters, PresetsFromTheSpanOfTheChosenGeography)
{
    const qint64 d = Seconds(2001, 3, 1);
    const qint64 e = Seconds(2001, 6, 1);
    struct Case
    {
        TimeFormat format;
        TimeParameter::Usage usage;
        bool inclusive;
        qint64 expected;
    };
    // A bound that is not included moves the preset one unit inward: a day for dates, a second for
    // dates with times. The start moves up and the end moves down, an included bound is taken as
    // it is, and General behaves like a start. With dates, an open start of 1 March 2001 gives 2
    // March.
    const Case cases[] = {
        { DateOnly, TimeParameter::StartTime, false, d + 86400 }, { DateOnly, TimeParameter::StartTime, true, d },
        { DateAndTime, TimeParameter::StartTime, false, d + 1 },  { DateAndTime, TimeParameter::General, false, d + 1 },
        { DateOnly, TimeParameter::EndTime, false, e - 86400 },   { DateAndTime, TimeParameter::EndTime, true, e },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format) * 10 + c.usage);
        TimePanel<TimeParameter> panel(TimeStamp(d, e, c.inclusive, c.inclusive), c.format);
        panel.widget->setUsage(c.usage);
        panel.Start();
        // Created after Start and before the choice, so it counts only the signals that the choice
        // of geography causes.
        QSignalSpy changed(panel.widget, &CustomMethodParameter::parameterChanged);
        ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Wells"));
        EXPECT_EQ(panel.widget->timeFormat(), c.format);
        EXPECT_EQ(panel.widget->shownPage(), int(c.format));
        EXPECT_EQ(panel.widget->getTime(), c.expected);
        EXPECT_EQ(panel.widget->getMethodParameter().integer, c.expected);
        EXPECT_GE(changed.count(), 1);
    }
}

TEST(TimeParameters, TimelessDataHidesTheParameter)
{
    TimePanel<TimeParameter> panel;
    // Position 1 is Counties. The flag has to be set before Start, which passes the project on to
    // the parameters.
    panel.project.geographies[1].isStatic = true;
    panel.Start();
    ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Counties"));
    EXPECT_FALSE(panel.widget->isActive());
    EXPECT_EQ(panel.widget->shownPage(), 4);
    // Going back to a geography with times must bring the parameter back, so the hiding is not
    // permanent.
    ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_TRUE(panel.widget->isActive());
    EXPECT_EQ(panel.widget->shownPage(), int(DateOnly));
}

TEST(TimeParameters, AStartMustComeBeforeAShownEnd)
{
    WidgetPanel panel;
    auto* start = panel.Add<TimeParameter>(0, QStringLiteral("Start"));
    auto* end = panel.Add<TimeParameter>(1, QStringLiteral("End"));
    // The relation is declared on both sides, each naming the other by its id. Each parameter
    // therefore reports the error in its own words.
    start->setLTParameter(1);
    end->setGTParameter(0);
    panel.Initialize();
    start->setTime(1000);
    // Equal times break the relation, since it is strict; moving the end to 1001 is enough to
    // satisfy it.
    end->setTime(1000);
    EXPECT_FALSE(start->isValid());
    // While the relation is broken, the value text is the error message in place of the time.
    EXPECT_EQ(start->getValueString(),
              QStringLiteral("<font color=\"red\">*Time must be &#060; parameter, \"End\"</font>"));
    EXPECT_EQ(end->getValueString(),
              QStringLiteral("<font color=\"red\">*Time must be &#062; parameter, \"Start\"</font>"));
    end->setTime(1001);
    EXPECT_TRUE(start->isValid());
    EXPECT_TRUE(end->isValid());
    end->setTime(999);
    // The end is now 999, before the start at 1000, but a disabled parameter is left out of the
    // comparison and the start counts as valid.
    end->setParameterEnabled(false);
    EXPECT_TRUE(start->isValid());
}

TEST(TimeParameters, TheTimeTravelsThroughTheXml)
{
    WidgetPanel first;
    // 86399 seconds into the day is 23:59:59, so a path through the XML that kept only the date
    // would be noticed.
    first.Add<TimeParameter>(0)->setTime(Seconds(1999, 12, 31) + 86399);
    first.Initialize();
    const QString xml = first.list.getSettingsXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("time=\"%1\"").arg(Seconds(1999, 12, 31) + 86399))) << xml.toStdString();
    WidgetPanel second;
    auto* time = second.Add<TimeParameter>(0);
    second.Initialize();
    QSignalSpy changed(time, &CustomMethodParameter::parameterChanged);
    EXPECT_TRUE(second.list.restoreFromXml(xml));
    EXPECT_EQ(time->getTime(), Seconds(1999, 12, 31) + 86399);
    EXPECT_GE(changed.count(), 1);
    // A missing time reads as 0, the epoch.
    EXPECT_TRUE(time->restoreValue(Element(QStringLiteral("time=\"x\""))));
    // The attribute was there but held no number. Restoring still reported success, and the 1999
    // time was replaced rather than kept.
    EXPECT_EQ(time->getTime(), 0);
}

TEST(RolloverEditors, SteppingPastTheEndOfAUnitCarriesOver)
{
    RolloverDateTimeEdit editor(nullptr);
    // An editor can make only a displayed section current, so the format has to contain each
    // section that the cases step through.
    editor.setDisplayFormat(QStringLiteral("M-d-yyyy h:mm:ss AP"));
    editor.show();
    struct Case
    {
        QDateTime from;
        QDateTimeEdit::Section section;
        Qt::Key key;
        QDateTime to;
    };
    // One case for each carry: a minute that runs on through hour, day, month and year, a day into
    // the next month, a second back into 28 February because 2001 is no leap year, and a month
    // into the next year.
    const Case cases[] = {
        { QDateTime(QDate(2001, 12, 31), QTime(23, 59, 0), Qt::UTC), QDateTimeEdit::MinuteSection, Qt::Key_Up,
          QDateTime(QDate(2002, 1, 1), QTime(0, 0, 0), Qt::UTC) },
        { QDateTime(QDate(2001, 1, 31), QTime(12, 0), Qt::UTC), QDateTimeEdit::DaySection, Qt::Key_Up,
          QDateTime(QDate(2001, 2, 1), QTime(12, 0), Qt::UTC) },
        { QDateTime(QDate(2001, 3, 1), QTime(0, 0, 0), Qt::UTC), QDateTimeEdit::SecondSection, Qt::Key_Down,
          QDateTime(QDate(2001, 2, 28), QTime(23, 59, 59), Qt::UTC) },
        { QDateTime(QDate(2001, 12, 15), QTime(8, 0), Qt::UTC), QDateTimeEdit::MonthSection, Qt::Key_Up,
          QDateTime(QDate(2002, 1, 15), QTime(8, 0), Qt::UTC) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        editor.setDateTime(c.from);
        editor.setCurrentSection(c.section);
        QTest::keyClick(&editor, c.key);
        EXPECT_EQ(editor.dateTime(), c.to);
    }
}

TEST(TimeStepParameters, TheFormatOfTheGeographyGivesTheStepAUse)
{
    TimePanel<TimeStepParameter> panel;
    panel.project.geographies[3].timeFormat = TimeOfDay;
    panel.Start();
    EXPECT_EQ(panel.widget->stepText()->text(), QStringLiteral("[1y,0m,0d] [0h,0m,0s]"));
    ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Grid"));
    // The step starts as one year, which means nothing for a time of day, so the hours become 1 to
    // keep it from being empty. The year is kept but no longer shown.
    EXPECT_EQ(panel.widget->getTimeStep().hours, 1);
    EXPECT_EQ(panel.widget->getTimeStep().years, 1);
    EXPECT_EQ(panel.widget->stepText()->text(), QStringLiteral("[1h,0m,0s]"));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("[1h,0m,0s]"));
    EXPECT_TRUE(panel.widget->isValid());
    const MethodParameter value = panel.widget->getMethodParameter();
    // Slot 0 carries the years and slot 3 the hours, so the hidden year still goes out with the
    // method parameter.
    EXPECT_EQ(value.timeStep[0], 1);
    EXPECT_EQ(value.timeStep[3], 1);
}

TEST(TimeStepParameters, TheExactFlagTravelsThroughTheXml)
{
    WidgetPanel first;
    auto* step = first.Add<TimeStepParameter>(0);
    first.Initialize();
    TimeStep exact;
    exact.days = 7;
    exact.exact = true;
    step->setTimeStep(exact);
    const QString xml = first.list.getSettingsXml();
    WidgetPanel second;
    auto* restored = second.Add<TimeStepParameter>(0);
    second.Initialize();
    EXPECT_TRUE(second.list.restoreFromXml(xml)) << xml.toStdString();
    EXPECT_EQ(restored->getTimeStep().days, 7);
    // A new parameter starts at one year, so a 0 here shows that stored zeros replace the initial
    // counts.
    EXPECT_EQ(restored->getTimeStep().years, 0);
    EXPECT_TRUE(restored->getTimeStep().exact);
    EXPECT_EQ(restored->stepText()->text(), QStringLiteral("[0y,0m,7d] [0h,0m,0s] (exact)"));
    // A file written without the flag keeps the current one.
    EXPECT_TRUE(restored->restoreValue(Element(QStringLiteral("units=\"3\""))));
    EXPECT_TRUE(restored->getTimeStep().exact);
    EXPECT_EQ(restored->getTimeStep().numericStep, 3);
    EXPECT_TRUE(restored->restoreValue(Element(QString())));
    // An element without any counts is accepted by restoreValue, yet leaves the parameter invalid;
    // a successful restore does not mean a usable step.
    EXPECT_FALSE(restored->isValid());
}

TEST(TimeStepParameters, TheSetButtonTakesTheCountsOfTheFormat)
{
    // The editor is a static callback shared by all step parameters, so it is cleared first to
    // start without one. The Set button is then disabled.
    TimeStepParameter::setStepEditor({});
    TimePanel<TimeStepParameter> panel;
    panel.Start();
    EXPECT_FALSE(panel.widget->setButton()->isEnabled());
    QList<TimeFormat> asked;
    bool accept = false;
    // The callback writes into the step it is handed and returns whether the user accepted. It
    // captures local variables by reference, so it must be removed before the test returns.
    TimeStepParameter::setStepEditor([&](TimeFormat format, TimeStep* step) {
        asked.append(format);
        step->days = 3;
        step->hours = 5;
        step->exact = true;
        return accept;
    });
    TimePanel<TimeStepParameter> ready;
    ready.Start();
    ChooseItem(ready.geography->geographyCombo(), QStringLiteral("Wells")); // a date geography
    ASSERT_TRUE(ready.widget->setButton()->isEnabled());
    QSignalSpy changed(ready.widget, &CustomMethodParameter::parameterChanged);
    QTest::mouseClick(ready.widget->setButton(), Qt::LeftButton);
    // The callback changed the step but returned false, so the edits are dropped and no change is
    // signalled.
    EXPECT_EQ(ready.widget->stepText()->text(), QStringLiteral("[1y,0m,0d]"));
    EXPECT_EQ(changed.count(), 0);
    accept = true;
    QTest::mouseClick(ready.widget->setButton(), Qt::LeftButton);
    EXPECT_EQ(asked, (QList<TimeFormat> { DateOnly, DateOnly }));
    // Only the counts that belong to the format are taken over: the year stays at 1, the days
    // become 3, and the 5 hours are ignored.
    EXPECT_EQ(ready.widget->stepText()->text(), QStringLiteral("[1y,0m,3d] (exact)"));
    EXPECT_EQ(ready.widget->getTimeStep().hours, 0); // not a count of dates
    EXPECT_EQ(changed.count(), 1);
    TimeStepParameter::setStepEditor({});
}

TEST(TimeParameters, PlainNumbersShowWithoutGroupSeparatorsInAnyLanguage)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end so that later tests are not affected.
    const QLocale before;
    // German groups digits with a dot, so a grouped 12345 would read "12.345". The locale is
    // changed before the panel is built, so its editors are created under it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TimePanel<TimeParameter> panel(TimeStamp(12345, 99999, true, true), PlainNumber);
    panel.Start();
    ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Wells"));
    EXPECT_EQ(panel.widget->numberEditor()->text(), QStringLiteral("12345"));
    EXPECT_EQ(panel.widget->getValueString(), QStringLiteral("12345"));
    panel.widget->numberEditor()->selectAll();
    // The typed dot is refused while the digits around it are accepted, which leaves 1000.
    QTest::keyClicks(panel.widget->numberEditor(), QStringLiteral("1.000"));
    EXPECT_EQ(panel.widget->numberEditor()->text(), QStringLiteral("1000"));
    QLocale::setDefault(before);
}

TEST(TimeParameters, ExtremeStoredValuesAreTakenWithoutHarm)
{
    for (TimeFormat format : { DateOnly, TimeOfDay, DateAndTime, PlainNumber }) {
        SCOPED_TRACE(int(format));
        TimePanel<TimeParameter> panel(TimeStamp(0, 0, true, true), format);
        panel.Start();
        ChooseItem(panel.geography->geographyCombo(), QStringLiteral("Wells"));
        // The largest and smallest 64-bit values, then a number too large for 64 bits. Each must
        // be accepted by restoreValue in all four formats.
        for (const char* text : { "9223372036854775807", "-9223372036854775808", "99999999999999999999" }) {
            EXPECT_TRUE(panel.widget->restoreValue(Element(QStringLiteral("time=\"%1\"").arg(QLatin1String(text)))));
            // The result is not compared; the call only makes the parameter build a text from the
            // extreme value.
            panel.widget->getValueString();
        }
        // Times the editors cannot show leave them where they were, or at their ends.
        EXPECT_TRUE(panel.widget->isValid());
    }
    TimeStepParameter step(nullptr);
    EXPECT_TRUE(step.restoreValue(Element(QStringLiteral("years=\"2147483647\" days=\"-2147483648\" units=\"x\""))));
    // Both ends of the int range come through unchanged, with no overflow or clamping, and the
    // unreadable units do not stop the other counts from being restored.
    EXPECT_EQ(step.stepText()->text(), QStringLiteral("[2147483647y,0m,-2147483648d] [0h,0m,0s]"));
}
