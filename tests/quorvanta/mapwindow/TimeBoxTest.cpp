// The map window's time box as a user types into it: Ctrl+A selects the date, a typed date that
// reads is taken as typed and moves the map to it, and a partial, impossible or out-of-range date is
// refused on Return or on leaving the box, with the box showing the date it held and the map
// keeping its time. A typed date outlasts every other key a keyboard sends.

#include "../mapcanvas/MapFixture.h"

#include "ArtefactPicture.h"
#include "DateFieldKeys.h"
#include "frames/MAnimationToolBar.h"
#include "MapSettled.h"
#include "map/MMapWindow.h"
#include "RolloverDateTimeEdit.h"
#include "TimeAPI.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

qint64 Date(int year, int month, int day) { return TimeAPI::ConvertFromDate(QDate(year, month, day)); }

class TimeBox : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // Three squares that exist from 1 January 1970 to 31 December 2010.
        const timeRange years(double(Date(1970, 1, 1)), double(Date(2010, 12, 31)), true, true);
        VELTBuilder builder(RectInT(Rect2D { 0, 50, 0, 10 }, years), nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            builder.CreateChain({ new KRPolygon(Square(20 * i, 0, 10)) }, { years }, i);
        MGeoVectorData* counties = Register(builder, QStringLiteral("counties"));
        ASSERT_TRUE(counties);
        map = new MMapWindow(DateOnly);
        map->resize(700, 360);
        DataId none;
        ASSERT_TRUE(map->AddGeography(counties, QStringLiteral("counties"), &none, 0));
        map->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
        map->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(map));
        box = map->GetAnimationToolBar()->findChild<RolloverDateTimeEdit*>(QStringLiteral("mDateDisplay"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(box->isVisible());
        line = box->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
    }

    void TearDown() override
    {
        if (map)
            map->GetMapCanvas()->ShutDownLayers();
        delete map.data();
        MapFixture::TearDown();
    }

    // The map at 1 January 2001, as the slider or a step puts it there.
    void StartAt2001()
    {
        map->GoToTime(Date(2001, 1, 1), true, false);
        ASSERT_EQ(map->GetCurrentTime(), Date(2001, 1, 1));
        ASSERT_EQ(line->text(), QStringLiteral("1-1-2001"));
    }

    // Selects the whole date with Ctrl+A and types the text over it.
    void TypeOver(const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(line->selectedText(), line->text()) << "Ctrl+A selects the whole date";
        QTest::keyClicks(box, text);
    }

    QPointer<MMapWindow> map;
    RolloverDateTimeEdit* box = nullptr;
    QLineEdit* line = nullptr;
};

struct Typed
{
    const char* what;
    const char* typed;
    QDate taken; // invalid: refused
};

// Dates in the editor's form M-d-yyyy. The editor takes dates from 14 September 1752, the first
// day of the Gregorian calendar in Britain and its colonies, to 31 December 9999.
const Typed typedDates[] = {
    { "good", "6-1-1980", QDate(1980, 6, 1) },
    { "good, with leading zeros", "06-01-1980", QDate(1980, 6, 1) },
    { "good, a leap day", "2-29-1980", QDate(1980, 2, 29) },
    { "good, outside the squares' years", "7-4-1960", QDate(1960, 7, 4) },
    { "partial year", "6-1-19", QDate() },
    { "partial, no year", "6-1-", QDate() },
    { "partial, the month alone", "6", QDate() },
    { "impossible day", "2-30-1980", QDate() },
    { "impossible leap day", "2-29-1981", QDate() },
    { "impossible month", "13-1-1980", QDate() },
    { "other separators", "6/1/1980", QDate() },
    { "letters", "June 1980", QDate() },
    { "trailing letter", "6-1-1980x", QDate() },
    { "out of range, before 1752", "1-1-1700", QDate() },
    { "out of range, the day before the first", "9-13-1752", QDate() },
    { "out of range, a fifth year digit", "1-1-19800", QDate() },
};

} // namespace

TEST_F(TimeBox, TypedDatesAreTakenAsTypedOrRefusedOnReturn)
{
    for (const Typed& t : typedDates) {
        SCOPED_TRACE(std::string(t.what) + ": " + t.typed);
        StartAt2001();
        TypeOver(QString::fromLatin1(t.typed));
        EXPECT_EQ(line->text(), QString::fromLatin1(t.typed)) << "the box shows what was typed";
        QTest::keyClick(box, Qt::Key_Return);
        if (t.taken.isValid()) {
            EXPECT_EQ(line->text(), t.taken.toString(QStringLiteral("M-d-yyyy")));
            EXPECT_EQ(map->GetCurrentTime(), TimeAPI::ConvertFromDate(t.taken));
            EXPECT_EQ(box->date(), t.taken);
        } else {
            EXPECT_EQ(line->text(), QStringLiteral("1-1-2001")) << "a refused date leaves the box as it was";
            EXPECT_EQ(map->GetCurrentTime(), Date(2001, 1, 1)) << "the map keeps its time";
        }
    }
}

TEST_F(TimeBox, LeavingTheBoxTakesOrRefusesTheTypedDateAlike)
{
    for (const Typed& t : typedDates) {
        SCOPED_TRACE(std::string(t.what) + ": " + t.typed);
        StartAt2001();
        TypeOver(QString::fromLatin1(t.typed));
        map->GetAnimationToolBar()->GetSlider()->setFocus();
        ASSERT_FALSE(box->hasFocus());
        EXPECT_EQ(map->GetCurrentTime(), t.taken.isValid() ? TimeAPI::ConvertFromDate(t.taken) : Date(2001, 1, 1));
        EXPECT_EQ(line->text(),
                  t.taken.isValid() ? t.taken.toString(QStringLiteral("M-d-yyyy")) : QStringLiteral("1-1-2001"));
    }
}

TEST_F(TimeBox, TheYearTypedOverTheYearAlone)
{
    StartAt2001();
    box->setFocus();
    // A double click selects the year, the field under the pointer.
    const QPoint year(line->width() - line->fontMetrics().horizontalAdvance(QStringLiteral("001")) - 4,
                      line->height() / 2);
    QTest::mouseDClick(line, Qt::LeftButton, {}, year);
    ASSERT_EQ(line->selectedText(), QStringLiteral("2001"));
    QTest::keyClicks(box, QStringLiteral("1980"));
    EXPECT_EQ(line->text(), QStringLiteral("1-1-1980"));
    EXPECT_EQ(map->GetCurrentTime(), Date(2001, 1, 1)) << "nothing is taken while typing";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(map->GetCurrentTime(), Date(1980, 1, 1));
    EXPECT_EQ(line->text(), QStringLiteral("1-1-1980"));

    // Tab from the slider enters the box with the month selected; the separators typed step from
    // field to field.
    QSlider* slider = map->GetAnimationToolBar()->GetSlider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    ASSERT_EQ(line->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(box, QStringLiteral("7-4-1976"));
    EXPECT_EQ(line->text(), QStringLiteral("7-4-1976"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(map->GetCurrentTime(), Date(1976, 7, 4));
    EXPECT_EQ(map->GetAnimationToolBar()->GetSlider()->value(),
              map->GetAnimationToolBar()->SliderPosition(Date(1976, 7, 4)));
    QTRY_VERIFY_WITH_TIMEOUT(MapSettled(map), 5000);
    KeepArtefactPicture(map->grab().toImage(), QStringLiteral("mapwindow"), QStringLiteral("time-box-typed-date"));
}

TEST_F(TimeBox, ARefusedDateSaysWhyAndEscapeGivesTheDateBack)
{
    StartAt2001();
    TypeOver(QStringLiteral("2-30-1980"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(map->GetCurrentTime(), Date(2001, 1, 1));
    // The reason shows at the box.
    QWidget* tip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tip =
                                  [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                return widget;
        return static_cast<QWidget*>(nullptr);
                             }())
                             != nullptr,
                             2000);
    const QString reason = tip->property("text").toString();
    EXPECT_EQ(reason,
              QStringLiteral("\"2-30-1980\" was not taken: type a date as M-d-yyyy, from 9-14-1752 to 12-31-9999."));

    TypeOver(QStringLiteral("6-1-1980"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(line->text(), QStringLiteral("1-1-2001"));
    EXPECT_EQ(map->GetCurrentTime(), Date(2001, 1, 1));
}

TEST_F(TimeBox, ATypedDateOutlastsEveryOtherKeyAndMovesTheMap)
{
    StartAt2001();
    const QString typed[] = { QStringLiteral("6-1-1980"), QStringLiteral("7-4-1976") };
    const qint64 times[] = { Date(1980, 6, 1), Date(1976, 7, 4) };
    DateFieldKeys::PressEach(box, typed, [&](int which) { EXPECT_EQ(map->GetCurrentTime(), times[which]); });
    EXPECT_TRUE(map->isVisible());
}
