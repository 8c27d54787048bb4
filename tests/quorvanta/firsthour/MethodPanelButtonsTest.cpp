// The task manager's buttons under the pointer: a user who clicks Next and clicks again at the same
// place goes one more page on and never starts the run instead, because no page of the method
// panel moves Back, Next and Run or widens the task manager's dock.

#include "FirstHourFixture.h"

#include <QPushButton>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class MethodPanelButtons : public FirstHourFixture
{
protected:
    struct Places
    {
        QPoint back, next, run;
        int dockWidth = 0;
    };

    Places Now() const
    {
        const auto centre = [](QWidget* button) { return button->mapToGlobal(button->rect().center()); };
        return { centre(TaskManager()->backButton()), centre(TaskManager()->nextButton()),
                 centre(TaskManager()->runButton()), TaskManager()->parentWidget()->width() };
    }

    // The page the panel shows, by its title.
    QString Page() const
    {
        MethodWidget* panel = CurrentPanel();
        return panel ? panel->itemText(panel->currentIndex()) : QString();
    }

    void KeepPage() const
    {
        KeepScreenshot(controller->grab().toImage(),
                       QStringLiteral("method-panel-") + Page().toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    // A click at the place on the screen, received by whatever the main window shows there; then the
    // layout the click caused is settled.
    void ClickAt(const QPoint& place) const
    {
        QWidget* under = controller->childAt(controller->mapFromGlobal(place));
        ASSERT_TRUE(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(place));
        Settle();
    }

    static void Settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    void ExpectSamePlaces(const Places& first, const QString& page) const
    {
        const Places now = Now();
        const auto text = [](const QPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
        EXPECT_EQ(text(now.back), text(first.back)) << "Back moved on " << page.toStdString();
        EXPECT_EQ(text(now.next), text(first.next)) << "Next moved on " << page.toStdString();
        EXPECT_EQ(text(now.run), text(first.run)) << "Run moved on " << page.toStdString();
        EXPECT_EQ(now.dockWidth, first.dockWidth) << "the dock's width changed on " << page.toStdString();
    }
};

} // namespace

TEST_P(MethodPanelButtons, NextBackAndRunStayWhereTheyAreOnEveryPage)
{
    ASSERT_TRUE(ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus")));
    QAction* entry = MethodEntry(QStringLiteral("Univariate local Moran"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPanel() != nullptr; }, 5000));
    MethodWidget* panel = CurrentPanel();
    ASSERT_GE(panel->count(), 3);
    Settle();
    const Places first = Now();
    KeepPage();

    // Next clicked again and again at the place it was first seen, as far as the panel goes.
    QStringList pages { Page() };
    QPushButton* next = TaskManager()->nextButton();
    for (int guard = 0; guard < 20 && next->isEnabled(); ++guard) {
        ClickAt(first.next);
        ASSERT_NE(Page().toStdString(), pages.last().toStdString()) << "a click where Next was did not go on";
        pages << Page();
        ExpectSamePlaces(first, Page());
        KeepPage();
    }
    EXPECT_EQ(pages.last().toStdString(), "Review settings");
    EXPECT_EQ(pages.size(), panel->count());

    // Back, at its place, all the way to the first page again.
    QPushButton* back = TaskManager()->backButton();
    for (int guard = 0; guard < 20 && back->isEnabled(); ++guard) {
        ClickAt(first.back);
        ExpectSamePlaces(first, Page());
    }
    EXPECT_EQ(Page().toStdString(), pages.first().toStdString());
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, MethodPanelButtons, ::testing::Values(QSize(1024, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
