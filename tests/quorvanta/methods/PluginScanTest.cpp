// Loading the method plug-ins: the registry, ids given to user methods, the libraries that are
// reported and skipped, and the id clash.

#include "ModalAnswerer.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <QLibrary>
#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThreadPool>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct SeenBox
{
    QString title;
    QString text;
};

class PluginScan : public ::testing::Test
{
protected:
    // Scans with an answerer in place, because the id clash among the test plug-ins opens a modal
    // box that would otherwise wait for a user. Boxes add up over repeated scans; a modal widget
    // that is no message box is noted with an empty text.
    void Scan()
    {
        ModalAnswerer answerer([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            boxes.append({ modal->windowTitle(), box ? box->text() : QString() });
            modal->close();
        });
        host.ScanPlugins(TestPaths::TestPluginFolder());
    }
    QString Log() const { return controller.log.join(QLatin1Char('\n')); }

    RecordingController controller;
    MethodsInterface host { &controller };
    QList<SeenBox> boxes;
};

// Asks a loaded test plug-in for its record of calls through an exported function. The function is
// code of the library, so call this only while the library is loaded. A library without the export
// gives null.
QStringList* PluginCalls(QLibrary* library)
{
    using CallsFunction = QStringList* (*)();
    auto calls = reinterpret_cast<CallsFunction>(library->resolve("TestPluginCalls"));
    return calls ? calls() : nullptr;
}

} // namespace

TEST_F(PluginScan, GoodLibrariesAreKeptAndBrokenOnesReportedAndSkipped)
{
    Scan();
    // The keys are sorted with capitals before small letters, hence alphaClash at the end. A
    // library stays when one of its methods is refused (MissingExport) or when it offers none
    // (NoMethods); only those that fail to load or to set up are dropped.
    EXPECT_EQ(host.GetStatsModules().keys(),
              (QStringList { "BetaClash", "Good", "MissingExport", "NoMethods", "alphaClash" }));
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("The method library NotALibrary.so could not be loaded (")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("The method library Unresolved.so could not be loaded (")))
        << qPrintable(log);
    // The undefined symbol has to surface while the library is loaded, with its name in the log,
    // and not at the first call into it.
    EXPECT_TRUE(log.contains(QStringLiteral("qv_value_that_nobody_defines"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("The method library Throws.so failed while it was set up (no records "
                                            "today) and was unloaded.")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("The method Method without entry point in the method library "
                                            "MissingExport.so was not loaded because the library has no export named "
                                            "NotExported.")))
        << qPrintable(log);
    // Three libraries and one method make four entries. The id clash is reported in a box and adds
    // none.
    EXPECT_EQ(controller.log.size(), 4) << qPrintable(log);
    EXPECT_TRUE(controller.allNow);

    // A single entry shows that the scan initialized the library once.
    EXPECT_EQ(*PluginCalls(host.GetStatsModules().value("Good")), QStringList { "InitializeDLL" });
    EXPECT_EQ(*PluginCalls(host.GetStatsModules().value("NoMethods")), QStringList { "InitializeDLL" });
}

TEST_F(PluginScan, FixedIdsStayUserIdsCountFromTheirBaseAndDisabledOnesAreLeftOut)
{
    Scan();
    const int first = MethodsInterface::FirstUserMethodId;
    // This is 2 to the power of 30. Methods that declare no id of their own are numbered upwards
    // from here, far above the fixed ids such as 650 and 700.
    EXPECT_EQ(first, 1073741824);
    EXPECT_EQ(host.GetMethods().keys(), (QList<int> { 650, 651, 652, 700, first, first + 1 }));
    EXPECT_EQ(host.GetMethodInfo(first).key, QStringLiteral("UserOne"));
    EXPECT_EQ(host.GetMethodInfo(first).id, -1); // the record keeps the declared id
    EXPECT_EQ(host.GetMethodInfo(first + 1).key, QStringLiteral("UserTwo"));
    EXPECT_EQ(host.GetMethodInfo(700).name, QStringLiteral("Alpha regression"));
    EXPECT_EQ(host.GetMethodLibrary(650), host.GetStatsModules().value("Good"));
    EXPECT_EQ(host.GetMethodLibrary(12345), nullptr);
    // An unknown id yields an empty record and, for the library, a null pointer; neither lookup
    // fails harder than that.
    EXPECT_EQ(host.GetMethodInfo(12345).key, QString());

    struct Case
    {
        int id;
        const char* identifier;
        int expected;
    };
    // A negative id, also the lowest int, is resolved by the identifier, which needs its colon:
    // ":UserTwo" is found, "UserTwo" is not. Any other id counts alone: 700 is found whatever the
    // text says, and 701 is not found although ":Fixed" would lead to 650.
    const Case cases[] = { { -1, ":UserTwo", first + 1 }, { -1, ":Nothing", -1 },   { int(0x80000000u), ":Fixed", 650 },
                           { -1, "UserTwo", -1 },         { 700, "anything", 700 }, { 701, ":Fixed", -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(host.FindMethodId(c.id, QString::fromLatin1(c.identifier)), c.expected) << c.identifier;
    EXPECT_EQ(host.GetMethodName(-1, ":UserOne"), QStringLiteral("First user method"));

    // A second scan gives the same ids to the same plug-ins.
    Scan();
    EXPECT_EQ(host.GetMethods().keys(), (QList<int> { 650, 651, 652, 700, first, first + 1 }));
    EXPECT_EQ(host.GetMethodInfo(first + 1).key, QStringLiteral("UserTwo"));
}

TEST_F(PluginScan, AnIdClashKeepsTheFirstRegistrationAndWarnsOnce)
{
    Scan();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Method parameters"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("<b>Warning:</b> The external method, Beta regression, in the method DLL, "
                                            "BetaClash.so, could not be loaded because its id conflicts with an "
                                            "existing method's id.\nCustom methods should use MethodInfo::UserMethodId "
                                            "as their id.\n"));
    // The alphaClash library was registered first and keeps id 700, although its name sorts last
    // in the key list above; the method from BetaClash is turned away.
    EXPECT_EQ(host.GetMethodInfo(700).key, QStringLiteral("AlphaRegression"));
}

TEST_F(PluginScan, AFolderWithoutPluginsLeavesTheRegistryAsItWas)
{
    Scan();
    host.ScanPlugins(TestPaths::TestPluginFolder(QStringLiteral("no such folder")));
    // Four fixed and two user methods from the first scan are still there; only UnloadPlugins()
    // empties the registry, the methods together with their libraries.
    EXPECT_EQ(host.GetMethods().size(), 6);
    host.UnloadPlugins();
    EXPECT_TRUE(host.GetMethods().isEmpty());
    EXPECT_TRUE(host.GetStatsModules().isEmpty());
}

TEST_F(PluginScan, UnloadingWaitsForWorkAPluginLeftOnTheThreadPool)
{
    Scan();
    QLibrary* good = host.GetStatsModules().value(QStringLiteral("Good"));
    ASSERT_TRUE(good) << host.GetStatsModules().keys().join(QLatin1Char(' ')).toStdString();
    auto start = reinterpret_cast<void (*)(int)>(good->resolve("StartLingeringTask"));
    ASSERT_TRUE(start);
    start(300);
    // Unloaded at once, the pool thread would come back from its sleep into unmapped code.
    host.UnloadPlugins();
    EXPECT_TRUE(host.GetStatsModules().isEmpty());
    // A timeout of 0 does not wait, it only tells whether the pool is idle. True here means that
    // UnloadPlugins() itself waited for the task.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
}

TEST_F(PluginScan, AnItemRowAPluginsPanelShowedIsForgottenWhenThePluginIsUnloaded)
{
    Scan();
    QLibrary* good = host.GetStatsModules().value(QStringLiteral("Good"));
    ASSERT_TRUE(good);
    // The plug-in lays out a row through the style with a text of its own, which the style may
    // keep after the call.
    auto layOut = reinterpret_cast<void (*)(const QRect&)>(good->resolve("LayOutItemRow"));
    ASSERT_TRUE(layOut);
    const QRect rect(0, 0, 160, 20);
    layOut(rect);
    host.UnloadPlugins();
    // A row like it is compared with the one the style remembers, text included: a remembered text
    // in the unloaded library would be read here.
    QStyleOptionViewItem row;
    row.features = QStyleOptionViewItem::HasDisplay;
    // The same rectangle as in the plug-in's call, so that a difference here does not settle the
    // comparison before the text is looked at.
    row.rect = rect;
    row.text = QStringLiteral("A row of the program's view");
    EXPECT_FALSE(QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &row, nullptr).isEmpty());
}

TEST_F(PluginScan, DatasetsInUseAsksEveryPlugin)
{
    Scan();
    // The two calls differ only in 0x10002, so that id makes the answer true. One dataset in use
    // is enough for the whole list.
    EXPECT_TRUE(host.AreDatasetsInUse({ 0x10001, 0x10002 }));
    EXPECT_FALSE(host.AreDatasetsInUse({ 0x10001 }));
}

// Records whose keys name exports of other types: the host binds no key whose export the plug-in
// did not check against the method type. A method with a panel of the program's is refused at
// load with the reason in the log; a tab method is kept for its tab, and a call by id reaches no
// export. Only the checked export is ever called.
TEST_F(PluginScan, AKeyNamingAnExportOfAnotherTypeIsNeverCalledAsAMethod)
{
    host.ScanPlugins(TestPaths::ForeignKeysPluginFolder());
    QLibrary* library = host.GetStatsModules().value(QStringLiteral("ForeignKeys"));
    ASSERT_TRUE(library) << qPrintable(Log());
    EXPECT_TRUE(boxes.isEmpty());
    // 670 and 672 are refused at load. 671 runs from its own tab and is kept, and 673 has the
    // checked entry point.
    EXPECT_EQ(host.GetMethods().keys(), (QList<int> { 671, 673 }));
    const struct
    {
        const char* name;
        const char* key;
    } refused[] = { { "Panel run of its own arguments", "PanelRun" }, { "Unchecked method", "UncheckedRun" } };
    for (const auto& method : refused)
        EXPECT_TRUE(Log().contains(QStringLiteral("<b>Warning:</b> The method %1 in the method library "
                                                  "ForeignKeys.so was not loaded because its export %2 is not "
                                                  "declared as a method entry point; the program does not call an "
                                                  "export whose type it cannot check.")
                                       .arg(QLatin1String(method.name), QLatin1String(method.key))))
            << qPrintable(Log());
    // The tab method stays registered without a function, so a call by id has nothing it could
    // jump to.
    EXPECT_EQ(host.GetMethodInfo(671).methodFunction, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(host.GetMethodInfo(673).methodFunction), library->resolve("CheckedRun"));

    controller.log.clear();
    MethodReport report;
    // Two default values; their number comes back in the plug-in's record as "CheckedRun 2".
    const QVector<MethodParameter> values(2);
    EXPECT_FALSE(host.ExecuteMethod(671, values, &report));
    // Method 671 is known, so its refusal is explained in the log.
    EXPECT_EQ(controller.log.value(0), QStringLiteral("<b>Method error:</b> Tab run of its own arguments runs from its "
                                                      "own tab and takes no parameter values."));
    EXPECT_TRUE(host.ExecuteMethod(673, values, &report));
    EXPECT_FALSE(host.ExecuteMethod(670, values, &report));
    EXPECT_FALSE(host.ExecuteMethod(672, values, &report));
    // The record is compared as a whole: after four attempts the one call that reached the library
    // is that of the checked export.
    EXPECT_EQ(*PluginCalls(library), QStringList { QStringLiteral("CheckedRun 2") });
}
