// The task manager in the main window: the methods menu opens tabs in its dock, the program's
// ShowMethod draws tab keys, and changes of the project's data reach every tab and every plug-in.

#include "DatasetCreationAPI.h"
#include "MVectorDataSource.h"
#include "geography/MGeoVectorData.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodWidget.h"
#include "methods/MethodsInterface.h"
#include "ModalAnswerer.h"
#include "MVectorDataset.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "methods/TaskTab.h"
#include "TestParameter.h"
#include "TestPaths.h"

#include <QLibrary>
#include <QTabWidget>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class TaskManagerShell : public ShellFixture
{
protected:
    void StartWithPlugins()
    {
        Start();
        // Names that an earlier test's plug-ins heard may point into libraries unloaded since.
        qApp->setProperty("heard", QStringList());
        TestParameter::RegisterKinds();
        {
            ModalAnswerer clash([](QWidget* modal) { modal->close(); });
            controller->GetMethodsInterface()->ScanPlugins(TestPaths::TestPluginFolder());
        }
        StatsMethodInfo method;
        method.id = 300;
        method.key = QStringLiteral("Listen");
        method.name = QStringLiteral("Listening method");
        method.menuPath = QStringLiteral("Tests");
        method.parameters = { MethodParameterInfo("Value", ParType_String) };
        method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
        ASSERT_TRUE(controller->GetMethodsInterface()->RegisterMethod(method));
        controller->BuildMethodsMenu();
    }
    QAction* MenuAction(const QString& name) const
    {
        for (QAction* action : controller->findChildren<QAction*>())
            if (action->text() == name && action->data().isValid())
                return action;
        return nullptr;
    }
    QWidget* Dock() const { return controller->GetTaskManager()->parentWidget(); }
    TestParameter* Parameter(int tab) const
    {
        auto* page = qobject_cast<TaskTab*>(controller->GetTaskManager()->tabWidget()->widget(tab));
        return static_cast<TestParameter*>(page->findChild<MethodWidget*>()->findParameter(0));
    }
    static QStringList* PluginCalls(QLibrary* library)
    {
        return reinterpret_cast<QStringList* (*)()>(library->resolve("TestPluginCalls"))();
    }
};

} // namespace

TEST_F(TaskManagerShell, AHiddenTaskManagerBringsBackTheTabAVisibleOneOpensAnother)
{
    StartWithPlugins();
    QAction* action = MenuAction(QStringLiteral("Listening method"));
    ASSERT_NE(action, nullptr);
    QTabWidget* tabs = controller->GetTaskManager()->tabWidget();
    ASSERT_FALSE(Dock()->isVisible());
    controller->InvokeMenuMethod(action);
    EXPECT_TRUE(Dock()->isVisible());
    EXPECT_EQ(tabs->count(), 1);
    Dock()->hide();
    controller->InvokeMenuMethod(action);
    EXPECT_EQ(tabs->count(), 1);
    controller->InvokeMenuMethod(action);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("Listening methodTab"));

    const int key = MTaskManagerView::nextTaskTabKey();
    MethodParameter preset;
    preset.text = QStringLiteral("given");
    preset.unset = 0;
    EXPECT_EQ(controller->ShowMethod(-1, QStringLiteral(":Listen"), { preset }), key);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(controller->ShowMethod(-1, QStringLiteral(":Nothing"), {}), -1);
    EXPECT_EQ(MTaskManagerView::nextTaskTabKey(), key + 1);
}

TEST_F(TaskManagerShell, DataChangesReachEveryTabThenEveryPluginInBaseNameOrder)
{
    StartWithPlugins();
    controller->InvokeMenuMethod(MenuAction(QStringLiteral("Listening method")));
    controller->InvokeMenuMethod(MenuAction(QStringLiteral("Listening method")));
    QLibrary* good = controller->GetMethodsInterface()->GetStatsModules().value("Good");
    PluginCalls(good)->clear();

    ProgramGeographies geographies;
    const int geography = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("Wells"));
    ASSERT_GE(geography, 0);
    EXPECT_EQ(Parameter(0)->heard, QStringList { QStringLiteral("geography %1 0 0").arg(geography) });
    EXPECT_EQ(Parameter(1)->heard, Parameter(0)->heard);
    EXPECT_EQ(*PluginCalls(good), QStringList { QStringLiteral("VELTGeographyChanged %1 0 0").arg(geography) });

    qApp->setProperty("heard", QStringList());
    const int dataset = VELT_NewVectorDataset(geography, QStringLiteral("depth"), MVectorDataset::TimeSeries,
                                              DataTypeCode::Decimal, 1, QString());
    ASSERT_GE(dataset, 0);
    ASSERT_TRUE(VELT_NewDatasetsCreated({ dataset }));
    EXPECT_EQ(Parameter(1)->heard.last(), QStringLiteral("datasets %1 1 0").arg(geography));
    EXPECT_EQ(PluginCalls(good)->last(),
              QStringLiteral("VELTDatasetsChanged %1 [%2] 0").arg(geography).arg(QString::number(dataset, 16)));
    // "Good" sorts before "alphaClash": capitals first.
    EXPECT_EQ(qApp->property("heard").toStringList(), (QStringList { "Good", "alphaClash" }));

    controller->RemoveGeography(geography);
    EXPECT_EQ(Parameter(0)->heard.last(), QStringLiteral("geography %1 0 1").arg(geography));
    EXPECT_EQ(PluginCalls(good)->last(), QStringLiteral("VELTGeographyChanged %1 0 1").arg(geography));
}

// A notice that also names a dataset the geography does not hold (it arrives inside a signal)
// reaches the tabs and the plug-ins with the datasets that exist, and the program goes on.
TEST_F(TaskManagerShell, ADatasetNoticeNamingAnUnknownDatasetPassesOnTheKnownOnes)
{
    StartWithPlugins();
    controller->InvokeMenuMethod(MenuAction(QStringLiteral("Listening method")));
    QLibrary* good = controller->GetMethodsInterface()->GetStatsModules().value("Good");

    ProgramGeographies geographies;
    const int geography = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("Wells"));
    ASSERT_GE(geography, 0);
    const int dataset = VELT_NewVectorDataset(geography, QStringLiteral("depth"), MVectorDataset::TimeSeries,
                                              DataTypeCode::Decimal, 1, QString());
    ASSERT_GE(dataset, 0);
    ASSERT_TRUE(VELT_NewDatasetsCreated({ dataset }));
    PluginCalls(good)->clear();

    const DataId unknown((geography << 16) | 77);
    controller->GetVectorGeography(geography)->GetVectorDataSource()->RemoveDatasets({ unknown, DataId(dataset) });
    EXPECT_EQ(Parameter(0)->heard.last(), QStringLiteral("datasets %1 1 1").arg(geography));
    EXPECT_EQ(*PluginCalls(good),
              QStringList {
                  QStringLiteral("VELTDatasetsChanged %1 [%2] 1").arg(geography).arg(QString::number(dataset, 16)) });
}
