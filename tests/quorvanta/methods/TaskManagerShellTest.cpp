// The task manager in the main window: the methods menu opens tabs in its dock, the program's
// ShowMethod draws tab keys, and changes of the project's data reach every tab and every plug-in.

#include "DatasetCreationAPI.h"
#include "MVectorDataSource.h"
#include "geography/MGeoVectorData.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodInfoDlg.h"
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

#include <QClipboard>
#include <QLibrary>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Registered during static initialisation, so the application that ShellApplication sets up is
// ready before a test starts; googletest owns the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Adds plug-ins, one registered method and lookups to the shell fixture. Tests call
// StartWithPlugins() first, since the other helpers need the controller and the widget kinds it
// sets up.
class TaskManagerShell : public ShellFixture
{
protected:
    // The names the plug-ins heard are dropped as soon as the plug-ins are unloaded: a name that
    // lay in a plug-in's image would be read here, in this test, and not in whichever test clears
    // the list next, once other libraries may have been loaded where the plug-in was.
    void TearDown() override
    {
        ShellFixture::TearDown();
        // An invalid QVariant removes the dynamic property altogether. It is kept on the
        // application object, so destroying the main window does not drop it.
        qApp->setProperty("heard", QVariant());
    }
    // The order matters: the method is registered before the menu is built, so that MenuAction()
    // finds it. The ASSERT inside leaves this helper only, not the calling test.
    void StartWithPlugins()
    {
        Start();
        qApp->setProperty("heard", QStringList());
        // Parameter() casts to TestParameter, which holds only if the factory makes that widget
        // for the method's parameter, so the kinds are registered before a tab opens.
        TestParameter::RegisterKinds();
        {
            // Closes a modal window that the scan may open, which would otherwise wait for input.
            // The inner scope ends the answerer with the scan, so a later test can answer and
            // count its own dialogs.
            ModalAnswerer clash([](QWidget* modal) { modal->close(); });
            controller->GetMethodsInterface()->ScanPlugins(TestPaths::TestPluginFolder());
        }
        StatsMethodInfo method;
        method.id = 300;
        method.key = QStringLiteral("Listen");
        method.name = QStringLiteral("Listening method");
        method.menuPath = QStringLiteral("Tests");
        method.parameters = { MethodParameterInfo("Value", ParType_String) };
        // Reports success without doing anything: the method is here to have tabs that hear
        // notices, not to compute.
        method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
        ASSERT_TRUE(controller->GetMethodsInterface()->RegisterMethod(method));
        controller->BuildMethodsMenu();
    }
    // Searches the controller's children at every depth and takes the first action with this text
    // that also carries data; an action with the same text but no data is passed over. Gives null
    // if there is none.
    QAction* MenuAction(const QString& name) const
    {
        for (QAction* action : controller->findChildren<QAction*>())
            if (action->text() == name && action->data().isValid())
                return action;
        return nullptr;
    }
    QWidget* Dock() const { return controller->GetTaskManager()->parentWidget(); }
    // Goes from the tab index to the page, its MethodWidget and that widget's first parameter. The
    // static_cast is unchecked, so use it only on tabs whose first parameter is of a kind from
    // RegisterKinds().
    TestParameter* Parameter(int tab) const
    {
        auto* page = qobject_cast<TaskTab*>(controller->GetTaskManager()->tabWidget()->widget(tab));
        return static_cast<TestParameter*>(page->findChild<MethodWidget*>()->findParameter(0));
    }
    // Gives a pointer to the list the plug-in itself keeps, so clear() through it empties the
    // plug-in's record. The pointer must not be used once the library is unloaded.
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
    // With one tab and a hidden dock, the next call only shows the dock and the count stays 1; the
    // call after that finds the dock visible and makes the second tab.
    Dock()->hide();
    controller->InvokeMenuMethod(action);
    EXPECT_EQ(tabs->count(), 1);
    controller->InvokeMenuMethod(action);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("Listening methodTab"));

    // Read before the call, because ShowMethod returns the key its new tab takes and moves the
    // counter on by one.
    const int key = MTaskManagerView::nextTaskTabKey();
    MethodParameter preset;
    preset.text = QStringLiteral("given");
    preset.unset = 0;
    EXPECT_EQ(controller->ShowMethod(-1, QStringLiteral(":Listen"), { preset }), key);
    EXPECT_EQ(tabs->count(), 3);
    // An unknown method key gives -1 and uses up no tab key, so the counter stands at key + 1
    // after one success and one failure.
    EXPECT_EQ(controller->ShowMethod(-1, QStringLiteral(":Nothing"), {}), -1);
    EXPECT_EQ(MTaskManagerView::nextTaskTabKey(), key + 1);
}

TEST_F(TaskManagerShell, DataChangesReachEveryTabThenEveryPluginInBaseNameOrder)
{
    StartWithPlugins();
    controller->InvokeMenuMethod(MenuAction(QStringLiteral("Listening method")));
    controller->InvokeMenuMethod(MenuAction(QStringLiteral("Listening method")));
    QLibrary* good = controller->GetMethodsInterface()->GetStatsModules().value("Good");
    // Drops what the plug-in recorded up to here, so that the comparison with a one-entry list
    // below proves a single call.
    PluginCalls(good)->clear();

    ProgramGeographies geographies;
    const int geography = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("Wells"));
    ASSERT_GE(geography, 0);
    // The numbers are the geography's id, its count of datasets and the change: a new geography
    // has 0 datasets, and change 0 stands for an addition, 1 for a removal.
    EXPECT_EQ(Parameter(0)->heard, QStringList { QStringLiteral("geography %1 0 0").arg(geography) });
    EXPECT_EQ(Parameter(1)->heard, Parameter(0)->heard);
    EXPECT_EQ(*PluginCalls(good), QStringList { QStringLiteral("VELTGeographyChanged %1 0 0").arg(geography) });

    // Emptied after the geography's notice, so the list compared below holds the names from the
    // dataset's notice alone, one per plug-in.
    qApp->setProperty("heard", QStringList());
    const int dataset = VELT_NewVectorDataset(geography, QStringLiteral("depth"), MVectorDataset::TimeSeries,
                                              DataTypeCode::Decimal, 1, QString());
    ASSERT_GE(dataset, 0);
    ASSERT_TRUE(VELT_NewDatasetsCreated({ dataset }));
    EXPECT_EQ(Parameter(1)->heard.last(), QStringLiteral("datasets %1 1 0").arg(geography));
    // A tab's entry holds only the number of datasets, while the plug-in's entry lists their ids
    // in hexadecimal.
    EXPECT_EQ(PluginCalls(good)->last(),
              QStringLiteral("VELTDatasetsChanged %1 [%2] 0").arg(geography).arg(QString::number(dataset, 16)));
    // "Good" sorts before "alphaClash": capitals first.
    EXPECT_EQ(qApp->property("heard").toStringList(), (QStringList { "Good", "alphaClash" }));

    controller->RemoveGeography(geography);
    // The removal notice carries 0 datasets although "depth" was created in this geography.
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

    // A dataset id holds the geography in the bits above the low 16 and the dataset's number
    // below: for geography 1, (1 << 16) | 77 is 65613, or 0x1004d. Number 77 was not created here.
    const DataId unknown((geography << 16) | 77);
    // The unknown id comes first, so a notice that stopped at it would lose the known one as well.
    controller->GetVectorGeography(geography)->GetVectorDataSource()->RemoveDatasets({ unknown, DataId(dataset) });
    // One dataset is counted, not two, and the change is 1 for a removal.
    EXPECT_EQ(Parameter(0)->heard.last(), QStringLiteral("datasets %1 1 1").arg(geography));
    EXPECT_EQ(*PluginCalls(good),
              QStringList {
                  QStringLiteral("VELTDatasetsChanged %1 [%2] 1").arg(geography).arg(QString::number(dataset, 16)) });
}

// What a method without a page of its own says of itself, shown by the task manager's Help button:
// clicked into, a typed key, Backspace, Enter, a paste and a cut leave it as it was; Ctrl+A and
// Ctrl+C copy it; Escape closes the dialog.
TEST_F(TaskManagerShell, AMethodsInformationIsSelectedAndCopiedButNeverTypedIntoAndEscapeClosesIt)
{
    StartWithPlugins();
    QAction* action = MenuAction(QStringLiteral("First user method"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    MTaskManagerView* manager = controller->GetTaskManager();
    ASSERT_EQ(manager->tabWidget()->count(), 1);

    const QString description = QStringLiteral("Counts the wells of a geography.");
    QString heading, typedInto, copied;
    QWidget* owner = nullptr;
    // Runs while the click on Help further down is still in progress. It fills the locals it
    // captures by reference, which are therefore declared before it and checked after that click.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<MethodInfoDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "unexpected window " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\"";
            // An unexpected window is closed too, or the test would hang in it instead of failing.
            modal->close();
            return;
        }
        heading = dialog->mInfoLabel->text();
        owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        QTextEdit* text = dialog->mInfoTextEdit;
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // Put on the clipboard before the keys are sent: a paste that worked would show in the
        // text, and a copy that did not would leave "pasted" in the final comparison.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClicks(text, QStringLiteral("xY"));
        for (const auto& [key, modifiers] :
             { std::pair { Qt::Key_Backspace, Qt::NoModifier }, std::pair { Qt::Key_Delete, Qt::NoModifier },
               std::pair { Qt::Key_Return, Qt::NoModifier }, std::pair { Qt::Key_V, Qt::ControlModifier },
               std::pair { Qt::Key_X, Qt::ControlModifier } })
            QTest::keyClick(text, key, modifiers);
        typedInto = text->toPlainText();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        // Sent to the text, which has the focus, and not to the dialog: the text must let Escape
        // through for the dialog to close.
        QTest::keyClick(text, Qt::Key_Escape);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Escape left the dialog open";
            // Closes the dialog after the failure is noted, so that the click on Help can return.
            dialog->reject();
        }
    });
    QTest::mouseClick(manager->helpButton(), Qt::LeftButton);
    EXPECT_EQ(answerer.Count(), 1);
    // The heading names the method by UserOne, not by the menu text "First user method".
    EXPECT_EQ(heading.toStdString(), "Information on method UserOne:");
    EXPECT_EQ(owner, controller.get());
    EXPECT_EQ(typedInto.toStdString(), description.toStdString());
    EXPECT_EQ(copied.toStdString(), description.toStdString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
