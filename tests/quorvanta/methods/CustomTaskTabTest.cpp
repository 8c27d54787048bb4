// A task tab whose widget a plug-in makes: the entry points it is called through, paging a tool
// box that is no parameter panel, and the plug-in's settings in the tab section.

#include "ModalAnswerer.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include <QBuffer>
#include <QDataStream>
#include <QLibrary>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBox>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QStringList* PluginCalls(QLibrary* library)
{
    return reinterpret_cast<QStringList* (*)()>(library->resolve("TestPluginCalls"))();
}

} // namespace

TEST(CustomTaskTab, ThePluginMakesPagesAndTakesItsWidgetBackBeforeTheTabGoes)
{
    RecordingController controller;
    MethodsInterface host(&controller);
    {
        ModalAnswerer clash([](QWidget* modal) { modal->close(); });
        host.ScanPlugins(TestPaths::TestPluginFolder());
    }
    QStringList* calls = PluginCalls(host.GetStatsModules().value("Good"));
    calls->clear();
    MTaskManagerView manager(&host, nullptr);
    MTaskManagerView::nextTaskTabKey() = 40;
    auto* tab = qobject_cast<CustomTaskTab*>(manager.ShowTaskTab(652, false));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(*calls, QStringList { "CreateMethodTabWidget 652 40" });
    auto* box = qobject_cast<QToolBox*>(tab->pluginWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), tab);

    EXPECT_FALSE(manager.backButton()->isEnabled());
    EXPECT_TRUE(manager.nextButton()->isEnabled());
    manager.nextButton()->click();
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(manager.backButton()->isEnabled());
    EXPECT_FALSE(manager.runButton()->isEnabled()); // not a parameter panel: never run from here
    tab->run();
    EXPECT_EQ(calls->last(), QStringLiteral("RunTabMethod 40"));

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        manager.SaveToStream(out);
    }
    manager.RemoveAllTaskTabs();
    EXPECT_EQ(calls->last(), QStringLiteral("DeleteMethodTabWidget 40 alive"));

    // The plug-in has no RestoreMethodDialogSettings: the tab counts as restored, with no warning.
    int boxes = 0;
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        ++boxes;
        modal->close();
    });
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    manager.RestoreFromStream(in, 150000);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(manager.tabWidget()->count(), 1);
    EXPECT_EQ(static_cast<TaskTab*>(manager.tabWidget()->widget(0))->tabKey(), 40);
    EXPECT_EQ(boxes, 0);
    manager.RemoveAllTaskTabs();
}
