// The variogram model dialog's Map and Cloud pages dragged out into windows of their own, on meuse
// log(zinc), and closed each way a user closes them: the window's own close button, which gives the
// page back to the dialog, or the dialog's Cancel with the windows still open, which takes the
// windows with the dialog. Either way nothing crashes and the geography's values stay as they were.

#include "MeuseDialogFixture.h"
#include "ShellApplication.h"
#include "TabDrag.h"
#include "UserKeys.h"
#include "variogram/VariogramCloudWidget.h"
#include "variogram/VariogramMapWidget.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <tuple>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

enum class Page { Map, Cloud };
enum class Way { WindowCloseButton, DialogCancel };

class DetachedPagesClosing : public MeuseDialogFixture, public ::testing::WithParamInterface<std::tuple<Page, Way>>
{
protected:
    // The page's tab dragged to the right of the pages; its window.
    static VariogramGraphTabWidget* DragOut(VariogramModelDlg& dialog, const QString& tab)
    {
        QTabBar* bar = dialog.mGraphTabWidget->tabBar();
        int index = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == tab)
                index = i;
        EXPECT_GE(index, 0) << tab.toStdString();
        TabDrag::DragTab(bar, index, QPoint(dialog.mGraphTabWidget->width() + 300, bar->height() / 2));
        return TabDrag::WindowTitled(QStringLiteral("Variogram ") + tab);
    }

    void ExpectZincIntact() const
    {
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(VELT_GetDataValues(zincId, 0, 10, values, missing));
        EXPECT_EQ(values, zinc);
        EXPECT_TRUE(missing.isEmpty());
    }
};

} // namespace

TEST_P(DetachedPagesClosing, TheWindowGoesAndTheDialogOrItsPagesStay)
{
    const Page page = std::get<0>(GetParam());
    const Way way = std::get<1>(GetParam());
    auto dialog = Open();
    UserKeys::Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    const QString tab = page == Page::Map ? QStringLiteral("Map") : QStringLiteral("Cloud");
    QWidget* pageWidget = page == Page::Map ? static_cast<QWidget*>(dialog->mMapWidget) : dialog->mCloudWidget;
    QPointer<VariogramGraphTabWidget> window = DragOut(*dialog, tab);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    ASSERT_EQ(window->GetPage(), pageWidget);
    // The other page out as well: the dialog then has windows of both kinds when it goes.
    QPointer<VariogramGraphTabWidget> other =
        DragOut(*dialog, page == Page::Map ? QStringLiteral("Cloud") : QStringLiteral("Map"));
    ASSERT_TRUE(other);
    ASSERT_EQ(dialog->mGraphTabWidget->count(), 1);

    if (way == Way::WindowCloseButton) {
        // What the window manager's close button sends.
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
        ASSERT_EQ(dialog->mGraphTabWidget->count(), 2);
        EXPECT_TRUE(other);
        QTabBar* bar = dialog->mGraphTabWidget->tabBar();
        const int back = dialog->mGraphTabWidget->indexOf(pageWidget);
        ASSERT_GE(back, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(back).center());
        QTRY_VERIFY_WITH_TIMEOUT(pageWidget->isVisible(), 5000);
        EXPECT_TRUE(dialog->isVisible());
    } else {
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        // The dialog goes once its run returns, and the windows with it.
        dialog.reset();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull() && other.isNull(), 5000);
    }
    ExpectZincIntact();
}

INSTANTIATE_TEST_SUITE_P(BothPagesBothWays, DetachedPagesClosing,
                         ::testing::Combine(::testing::Values(Page::Map, Page::Cloud),
                                            ::testing::Values(Way::WindowCloseButton, Way::DialogCancel)),
                         [](const ::testing::TestParamInfo<std::tuple<Page, Way>>& info) {
    return std::string(std::get<0>(info.param) == Page::Map ? "Map" : "Cloud") + "_"
           + (std::get<1>(info.param) == Way::WindowCloseButton ? "WindowClose" : "DialogCancel");
});
