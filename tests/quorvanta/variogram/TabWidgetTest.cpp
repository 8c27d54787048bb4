// The variogram pages' tab widget as a user drags its tabs: a tab dropped outside goes into a
// window titled by its page, closing the windows in either order gives back "Plot", "Map",
// "Cloud"; a drop inside the tabs, or a drag with one tab left, changes nothing.

#include "ShellApplication.h"
#include "TabDrag.h"
#include "variogram/VariogramGraphTabWidget.h"
#include "variogram/VariogramTabWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "QtWaitsFailTests.h"

using TabDrag::DragTab;
using TabDrag::WindowTitled;

namespace {

// Each test drags the tabs of a freshly built three-page widget, then reads the outcome from the
// tab texts left, the list of detached pages and the top-level windows found by title. Detached
// windows are held through QPointer, which turns null once its window is deleted, so a test can
// wait for a closed window to be gone before it looks at the tabs again.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QStringList Tabs(const QTabWidget& tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs.count(); ++i)
        texts << tabs.tabText(i);
    return texts;
}

class TabWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog owns the tab widget as its parent, so no teardown is needed; a test may still
        // delete it early, since a deleted child leaves its parent's list.
        tabs = new VariogramTabWidget(&dialog);
        for (const char* page : { "Plot", "Map", "Cloud" }) {
            auto* widget = new QWidget;
            widget->setObjectName(QString::fromLatin1(page));
            tabs->addTab(widget, QString::fromLatin1(page));
        }
        dialog.resize(400, 300);
        tabs->resize(400, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        bar = tabs->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
    }

    // Far to the right of the dialog.
    QPoint Outside() const { return QPoint(tabs->width() + 300, bar->height() / 2); }

    QWidget dialog;
    VariogramTabWidget* tabs = nullptr;
    QTabBar* bar = nullptr;
};

} // namespace

TEST_F(TabWidgetTest, DetachedPagesComeBackInTheirOrderWhicheverWindowClosesFirst)
{
    // The second round reuses the same widget, so it also relies on the first having restored all
    // three tabs.
    for (const bool mapFirst : { true, false }) {
        DragTab(bar, 1, Outside());
        QPointer<VariogramGraphTabWidget> map = WindowTitled(QStringLiteral("Variogram Map"));
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetPage()->objectName(), QStringLiteral("Map"));
        EXPECT_EQ(Tabs(*tabs), (QStringList { "Plot", "Cloud" }));
        // With Map out, the bar holds Plot at 0 and Cloud at 1.
        DragTab(bar, 0, Outside());
        QPointer<VariogramGraphTabWidget> plot = WindowTitled(QStringLiteral("Variogram Plot"));
        ASSERT_TRUE(plot);
        EXPECT_EQ(Tabs(*tabs), QStringList { "Cloud" });
        EXPECT_EQ(tabs->GetDetachedPages().size(), 2);
        // One tab left: it stays.
        DragTab(bar, 0, Outside());
        EXPECT_EQ(Tabs(*tabs), QStringList { "Cloud" });
        EXPECT_FALSE(WindowTitled(QStringLiteral("Variogram Cloud")));

        (mapFirst ? map : plot)->close();
        QTRY_VERIFY_WITH_TIMEOUT(!(mapFirst ? map : plot), 5000);
        // Map was tab 1 of three, but with Plot still out it has to land at 0; reinserting it at
        // its old index would give Cloud, Map.
        const QStringList half = mapFirst ? QStringList { "Map", "Cloud" } : QStringList { "Plot", "Cloud" };
        EXPECT_EQ(Tabs(*tabs), half) << mapFirst;
        (mapFirst ? plot : map)->close();
        QTRY_VERIFY_WITH_TIMEOUT(!(mapFirst ? plot : map), 5000);
        EXPECT_EQ(Tabs(*tabs), (QStringList { "Plot", "Map", "Cloud" })) << mapFirst;
        EXPECT_TRUE(tabs->GetDetachedPages().isEmpty());
        EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("Map"));
    }
}

TEST_F(TabWidgetTest, ADropInsideTheTabsLeavesThePageAndTakesTheBandAway)
{
    // At 400 by 300 this is (200, 150) from the bar's corner: below the bar but still over the
    // page area.
    DragTab(bar, 2, QPoint(tabs->width() / 2, tabs->height() / 2));
    EXPECT_EQ(Tabs(*tabs), (QStringList { "Plot", "Map", "Cloud" }));
    EXPECT_TRUE(tabs->GetDetachedPages().isEmpty());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QRubberBand*>(widget) && widget->isVisible());
}

TEST_F(TabWidgetTest, TheTabWidgetGoingFirstTakesItsDetachedPagesWithIt)
{
    DragTab(bar, 2, Outside());
    QPointer<VariogramGraphTabWidget> cloud = WindowTitled(QStringLiteral("Variogram Cloud"));
    ASSERT_TRUE(cloud);
    QPointer<QWidget> page = cloud->GetPage();
    delete tabs;
    EXPECT_FALSE(page);
    ASSERT_TRUE(cloud);
    EXPECT_FALSE(cloud->GetPage());
    // The window outlives the tab widget and its page, so the test deletes it itself.
    delete cloud.data();
}
