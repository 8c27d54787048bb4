// The time plot's properties dialog on a plot of four points of a date geography in its plain
// graph window: the time bounds shown as days and applied as midnights, the date format table both
// ways, the bounds it refuses with the plot left as it was, and Preview then Cancel giving back the
// plot to the pixel.

#include "DrawnGraph.h"
#include "WindowCommand.h"
#include "../mapcanvas/MapFixture.h"

#include "ModalAnswerer.h"
#include "base/ProgramServices.h"
#include "graphproperties/TimePlotPropertiesDlg.h"
#include "graphwindows/GraphDialogs.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "graphwindows/MGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MTimePlotWidget.h"
#include "plots/PolylineLayer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

// The tests drive the real dialog over a real plot, then read the plot, the window title and the
// collected warnings to see what got through. The fixture builds the geography, the dataset and
// the window in SetUp. Most tests then open the dialog through Open(), set its editors directly
// and press its buttons, while the last goes through the window's own command. State read before
// the dialog opens is the measure for what Cancel or a refusal must leave behind. GoogleTest owns
// and deletes the environment registered here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Seconds from 14 September 1752, by Python: (date(2001,3,1) - date(1752,9,14)).days * 86400, and
// the same for 5 March 2001 and 1 January 2001.
constexpr qint64 kMarch1 = 7840627200;
constexpr qint64 kMarch5 = 7840972800;
constexpr qint64 kJan2001 = 7835529600;
constexpr qint64 kDay = 86400;
// 365 days of 86,400 seconds, without leap days, so these are not calendar years: 1 March 2001 is
// 90,748 days from the origin, about 248.62 of them, while the calendar gives about 248.46.
constexpr double kYear = 31536000.0;

} // namespace

class TimePlotProperties : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // Collects warnings as "title: text" instead of showing a box, so the tests can compare
        // title and message as one string. The lambda holds this fixture, which is why TearDown
        // resets it.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphDialogs::Install();
        ProgramGraphKinds::Register();
        GraphWindowSetup::InstallPropertiesDialogs();
        // Four points alive through 2001, with a value each day from 1 January to 9 March.
        const timeRange life(kJan2001, kJan2001 + 364 * kDay, true, true);
        VELTBuilder builder(RectInT(Rect2D { 0, 30, 0, 1 }, life), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(10 * i, 0.5) }, { life }, i);
        days = Register(builder, QStringLiteral("days"));
        ASSERT_TRUE(days);
        MVectorDataSource* source = days->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("level"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // Each slice ends one second before the next begins, so no two share an instant. Day 0 is
        // 1 January and day 67 is 9 March. The first point cycles through 1, 2, 3, the second and
        // third stay at 2 and 3, and the last alternates between 4 and 5, so the values span 1 to
        // 5.
        for (int d = 0; d < 68; ++d)
            EXPECT_TRUE(source->AddTimeSliceValues(
                id, 0, TimeStamp(kJan2001 + d * kDay, kJan2001 + (d + 1) * kDay - 1, true, true),
                QVector<double> { 1.0 + d % 3, 2, 3, 4.0 + d % 2 }, {}, true, true));
        level = DataId(id);
        window = new MGraphWindow;
        window->InitializeWindow();
        window->resize(520, 420);
        ASSERT_TRUE(MGraphWindow::SetupTimePlot(level, QString(), window, days));
        plot = dynamic_cast<MTimePlotWidget*>(window->GetGraphWidget());
        ASSERT_TRUE(plot);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        // The window goes before the map fixture that holds its data. A fatal failure in SetUp
        // skips the test body but still runs TearDown, so the pointer may be null here, and
        // deleting null does nothing.
        delete window.data();
        GraphDialogs::Uninstall();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // The caller owns the dialog and must let it go before TearDown deletes the window, its
    // parent. The exposure check is an EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    std::unique_ptr<TimePlotPropertiesDlg> Open()
    {
        auto dialog = std::make_unique<TimePlotPropertiesDlg>(plot, window);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    QImage Picture() const { return DrawnGraph(plot); }
    QRectF World() const { return plot->GetLayerCanvas()->GetWorldRect(); }

    MGeoVectorData* days = nullptr;
    DataId level;
    QPointer<MGraphWindow> window;
    // Taken from the window's graph widget and not deleted here; unlike the window's pointer, it
    // does not become null when its object goes.
    MTimePlotWidget* plot = nullptr;
    QStringList warnings;
};

// Noon of 1 March to noon of 5 March opens as 3-1-2001 and 3-5-2001 and, applied unchanged, spans
// from midnight of 1 March to midnight of 5 March: the plot's years of 365 days are seconds / 31,536,000.
TEST_F(TimePlotProperties, TimeBoundsOpenAsDaysAndApplyAsMidnights)
{
    // The rectangle goes in as seconds but World() gives years of 365 days: noon of 1 March,
    // 7,840,670,400 seconds, reads back as about 248.626. The checks below therefore multiply by
    // kYear to compare in seconds.
    plot->SetWorldRect(QRectF(double(kMarch1 + kDay / 2), 0, double(4 * kDay), 5));
    EXPECT_NEAR(World().x(), (kMarch1 + kDay / 2) / kYear, 1e-12);
    auto dialog = Open();
    EXPECT_EQ(dialog->mWidgetStack->currentIndex(), 0);
    EXPECT_EQ(dialog->mStartDateEdit->text(), QStringLiteral("3-1-2001"));
    EXPECT_EQ(dialog->mEndDateEdit->text(), QStringLiteral("3-5-2001"));
    EXPECT_TRUE(dialog->mTimeFormatComboBox->isEnabled());
    // The editors keep to the geography's days.
    EXPECT_EQ(dialog->mStartDateEdit->minimumDate(), QDate(2001, 1, 1));
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    EXPECT_NEAR(World().x() * kYear, double(kMarch1), 1e-3);
    EXPECT_NEAR((World().x() + World().width()) * kYear, double(kMarch5), 1e-3);
    // The bounds were already applied, so rejecting has to undo them and not merely drop the
    // edits.
    dialog->reject();
    EXPECT_NEAR(World().x() * kYear, double(kMarch1 + kDay / 2), 1e-3) << "Cancel gives back the noons";
}

// "d MMM yyyy" opens as "31 Dec 2001"; each item sets its format.
TEST_F(TimePlotProperties, TheDateFormatsGoBothWays)
{
    // The two lists run in parallel: the item at an index shows 31 December 2001 in the format at
    // that index. A day above 12 makes the day-first and month-first items tell apart.
    const QStringList formats = { "d MMM yyyy", "M/d/yyyy", "M/d/yy", "d/M/yyyy", "d/M/yy" };
    const QStringList items = { "31 Dec 2001", "12/31/2001", "12/31/01", "31/12/2001", "31/12/01" };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TimePlotPropertiesDlg::DateFormatOfItem(i), formats[i]);
        EXPECT_EQ(TimePlotPropertiesDlg::ItemOfDateFormat(formats[i]), i);
    }
    EXPECT_EQ(TimePlotPropertiesDlg::ItemOfDateFormat(QStringLiteral("yyyy")), -1);
    auto dialog = Open();
    EXPECT_EQ(dialog->mTimeFormatComboBox->currentText(), QStringLiteral("31 Dec 2001"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dialog->mTimeFormatComboBox->itemText(i), items[i]);
    // Item 4 is "d/M/yy". Apply must set it on the plot, and Cancel must then bring back the
    // format from before the dialog opened.
    dialog->mTimeFormatComboBox->setCurrentIndex(4);
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_EQ(plot->GetDateFormat(), QStringLiteral("d/M/yy"));
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(plot->GetDateFormat(), QStringLiteral("d MMM yyyy"));
}

// Each refused input: its message, the plot as it was to the pixel, the dialog open.
TEST_F(TimePlotProperties, RefusedBoundsLeaveThePlotAsItWas)
{
    const QString vertical =
        QStringLiteral("Invalid parameters: The lower vertical bound must be less than the upper bound.");
    const QString time = QStringLiteral("Invalid parameters: The lower time bound must be less than the upper bound.");
    // One refused input: enter puts it into a freshly opened dialog, warning is the whole message
    // expected, and name labels a failure.
    struct Case
    {
        const char* name;
        std::function<void(TimePlotPropertiesDlg&)> enter;
        QString warning;
    };
    // Equal bounds are refused as well as reversed ones. Text that gives no finite number draws
    // the same vertical message: "1e" and "-" are unfinished numbers, and 1e400 is beyond the
    // largest double, about 1.8e308. setText is not held back by a validator, so such text reaches
    // the field whether or not it could be typed.
    const Case cases[] = {
        { "equal days", [](TimePlotPropertiesDlg& d) { d.mEndDateEdit->setDate(d.mStartDateEdit->date()); }, time },
        { "days in the wrong order",
          [](TimePlotPropertiesDlg& d) {
              d.mStartDateEdit->setDate(QDate(2001, 3, 9));
              d.mEndDateEdit->setDate(QDate(2001, 2, 1));
          },
          time },
        { "equal values", [](TimePlotPropertiesDlg& d) { d.mYMaxLineEdit->setText(d.mYMinLineEdit->text()); }, vertical },
        { "empty", [](TimePlotPropertiesDlg& d) { d.mYMinLineEdit->setText(QString()); }, vertical },
        { "1e", [](TimePlotPropertiesDlg& d) { d.mYMaxLineEdit->setText(QStringLiteral("1e")); }, vertical },
        { "-", [](TimePlotPropertiesDlg& d) { d.mYMinLineEdit->setText(QStringLiteral("-")); }, vertical },
        { "1e400", [](TimePlotPropertiesDlg& d) { d.mYMaxLineEdit->setText(QStringLiteral("1e400")); }, vertical },
        { "letters", [](TimePlotPropertiesDlg& d) { d.mYMaxLineEdit->setText(QStringLiteral("high")); }, vertical },
    };
    // Taken once for all cases, so a change leaking from one case would also show in those after
    // it.
    const QImage before = Picture();
    const QRectF world = World();
    for (const Case& c : cases) {
        auto dialog = Open();
        c.enter(*dialog);
        // These edits are valid in themselves. They go in beside the bad bound to show that a
        // refusal applies nothing, rather than everything except the bounds.
        dialog->mTitleLineEdit->setText(QStringLiteral("changed"));
        dialog->mXLabelLineEdit->setText(QStringLiteral("changed"));
        warnings.clear();
        dialog->OKButton->click();
        // Comparing the whole list also requires that exactly one warning came up.
        EXPECT_EQ(warnings, QStringList { c.warning }) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Time plot: level (days)")) << c.name;
        EXPECT_EQ(World(), world) << c.name;
        EXPECT_EQ(Picture(), before) << c.name;
        dialog->done(QDialog::Rejected);
    }
}

// Preview changes titles, widths, joins, ticks and bounds; Cancel gives back the plot.
TEST_F(TimePlotProperties, PreviewThenCancelRestoresThePlot)
{
    const QImage before = Picture();
    const QRectF world = World();
    auto dialog = Open();
    EXPECT_TRUE(dialog->mConnectCheckBox->isChecked());
    dialog->mTitleLineEdit->setText(QStringLiteral("Levels"));
    dialog->mXLabelLineEdit->setText(QStringLiteral("When"));
    dialog->mLineWidthSpinBox->setValue(4);
    dialog->mSelectedWidthSpinBox->setValue(6);
    dialog->mConnectCheckBox->setChecked(false);
    dialog->mXTicksSpinBox->setValue(6);
    // Exponent notation is accepted when complete: "12e1" is 120, the upper bound checked below.
    dialog->mYMaxLineEdit->setText(QStringLiteral("12e1"));
    dialog->mStartDateEdit->setDate(QDate(2001, 2, 1));
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Levels"));
    EXPECT_FALSE(plot->GetConnectObservations());
    EXPECT_EQ(plot->GetTimePlotLayer()->LineWidth(), 4);
    EXPECT_EQ(World().bottom(), 120);
    // Without a visible change here, the equal pictures after Cancel would prove nothing.
    EXPECT_NE(Picture(), before);
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Time plot: level (days)"));
    EXPECT_TRUE(plot->GetConnectObservations());
    EXPECT_EQ(plot->GetTimePlotLayer()->LineWidth(), 1);
    // 1e-9 of a 365-day year is about 0.03 seconds.
    EXPECT_NEAR(World().x(), world.x(), 1e-9);
    EXPECT_NEAR(World().width(), world.width(), 1e-9);
    // Polls for up to five seconds while events are processed, so that pending layout and painting
    // can finish before the pictures are compared.
    QTRY_VERIFY_WITH_TIMEOUT(Picture() == before, 5000);
}

// The plain window's properties command opens the dialog over its time plot.
TEST_F(TimePlotProperties, TheWindowsPropertiesCommandOpensTheDialog)
{
    QString opened;
    // Set up before the command is triggered, since a modal dialog would otherwise wait for an
    // answer. The class name is noted first; the rejection is queued so that it runs after this
    // callback returns, and calling it by name needs no cast to the dialog's type.
    ModalAnswerer answer([&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    TriggerWindowCommand(window, QStringLiteral("Properties"));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(opened, QStringLiteral("TimePlotPropertiesDlg"));
}
