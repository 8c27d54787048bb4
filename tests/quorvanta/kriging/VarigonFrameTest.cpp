// The geostatistics plug-in in the method host: its five method records in order, its tab
// dialogs created, saved, restored and deleted through the host's task tabs, its notifications
// reaching the open dialogs in ascending tab order, a method table's records and the dialogs it
// makes by method id, and calls of the kriging method with bad input refused with their messages
// before anything is created.

#include "KrigingInputChecks.h"
#include "KrigingSettings.h"
#include "KrigingWidget.h"
#include "MethodRow.h"
#include "ReadKrigingArguments.h"
#include "TabDialogs.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "HostedVarigon.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "ModalAnswerer.h"
#include "TestPaths.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include <QBuffer>
#include <QDataStream>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the plug-in at three levels: through the host and its task manager, through exports
// called directly, and on its classes alone. Tests on VarigonHost work with the loaded library and
// read the outcome from the controller's log and the method report. The plain tests need no
// library; the registry and row tests use RecordingDialog in place of real dialogs, so that the
// order of calls can be compared as text. KrigingValues supplies the parameter list that the
// kriging tests then spoil or fill in one place at a time.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class VarigonHost : public HostedVarigon
{
protected:
    void TearDown() override
    {
        // The manager holds a pointer to the host, so it is destroyed while the host is still
        // there.
        manager.reset();
        HostedVarigon::TearDown();
    }
    // Made on first use, so tests that open no tab never build a task manager. Later calls in the
    // same test return the same one, with its tabs.
    MTaskManagerView& Manager()
    {
        if (!manager)
            manager = std::make_unique<MTaskManagerView>(host.get(), nullptr);
        return *manager;
    }

    std::unique_ptr<MTaskManagerView> manager;
};

// What a method's record should hold. Texts are plain Latin-1 literals and are turned into QString
// for the comparison.
struct ExpectedRecord
{
    int id;
    const char* key;
    const char* menuPath;
    const char* name;
    const char* helpPath;
    bool useTab;
    bool showInMenu;
};

// The order matters, since each row is compared with the record at the same index. The two
// simulations have a tab but no menu entry, while the smoothing methods have a menu entry but no
// tab.
const ExpectedRecord expectedRecords[] = {
    { 800, "UnivariateKriging", "", "Kriging", "Statistics/Kriging/Perform_Univariate_Kriging.htm", true, true },
    { 810, "SGS", "Kriging", "Sequential Gaussian simulation", "", true, false },
    { 510, "PoissonSmoothing", "Smoothing", "Poisson smoother", "Statistics/Smoothing/Poisson_Smoother.htm", false,
      true },
    { int(0x80000000u), "NoiseFiltering", "Smoothing", "Noise filtering", "", false, true },
    { 815, "PField", "Kriging", "P-field simulation", "", true, false },
};

} // namespace

TEST_F(VarigonHost, ListsItsFiveMethodsInOrderAndTheHostRegistersAllButNoiseFiltering)
{
    const std::vector<StatsMethodInfo> records = Export<GetStatsMethodsFunction>("GetStatsMethods")();
    // Fatal, because the loop uses the record's index in a table of five rows.
    ASSERT_EQ(records.size(), 5u);
    for (size_t i = 0; i < records.size(); ++i) {
        const ExpectedRecord& expected = expectedRecords[i];
        const StatsMethodInfo& record = records[i];
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(record.id, expected.id);
        EXPECT_EQ(record.key, QString::fromLatin1(expected.key));
        EXPECT_EQ(record.menuPath, QString::fromLatin1(expected.menuPath));
        EXPECT_EQ(record.name, QString::fromLatin1(expected.name));
        EXPECT_EQ(record.helpPath, QString::fromLatin1(expected.helpPath));
        EXPECT_TRUE(record.description.isEmpty());
        EXPECT_EQ(record.useTab, expected.useTab);
        EXPECT_EQ(record.showInMenu, expected.showInMenu);
        // The record carries no function pointer; the method is found in the library by its key
        // instead.
        EXPECT_EQ(record.function, nullptr);
        // Bound by key, so every record's export exists.
        EXPECT_NE(library->resolve(expected.key), nullptr);
    }
    for (int id : { 800, 810, 510, 815 }) {
        EXPECT_TRUE(host->GetMethods().contains(id)) << id;
        EXPECT_EQ(host->GetMethodLibrary(id), library) << id;
    }
    // This method is listed and exported, yet the host leaves it out of its methods.
    EXPECT_FALSE(host->GetMethods().contains(int(0x80000000u)));
    EXPECT_NE(library->resolve("NoiseFiltering"), nullptr);
    // UniKriging is an export without a record of its own; it takes ready-made arguments instead
    // of a parameter list.
    EXPECT_NE(library->resolve("UniKriging"), nullptr);
    // These names must not resolve, so the library offers none of these entry points.
    for (const char* absent :
         { "InitializeDLL", "UninitializeDLL", "SaveDLLState", "RestoreDLLState", "VELTDatasetsInUse" })
        EXPECT_EQ(library->resolve(absent), nullptr) << absent;
}

// SGS and P-field simulation take argument lists of their own: the host keeps their records for
// their tabs but binds neither export as a method, so a call of 810 or 815 by id reaches neither
// and creates nothing; the methods whose exports are method entry points are bound to them.
TEST_F(VarigonHost, SimulationsAreNotCalledThroughTheMethodEntryPoint)
{
    for (const char* key : { "UnivariateKriging", "PoissonSmoothing" }) {
        // The text searched for is a colon followed by the key, such as ":PoissonSmoothing".
        const int id = host->FindMethodId(-1, QStringLiteral(":") + QLatin1String(key));
        ASSERT_GE(id, 0) << key;
        // Compared as plain addresses: the function bound by the host must be the very export
        // found under the key.
        EXPECT_EQ(reinterpret_cast<void*>(host->GetMethodInfo(id).methodFunction), library->resolve(key)) << key;
    }
    const struct
    {
        int id;
        const char* name;
    } simulations[] = { { 810, "Sequential Gaussian simulation" }, { 815, "P-field simulation" } };
    for (const auto& simulation : simulations) {
        SCOPED_TRACE(simulation.id);
        ASSERT_TRUE(host->GetMethods().contains(simulation.id));
        EXPECT_EQ(host->GetMethodInfo(simulation.id).methodFunction, nullptr);
        controller.log.clear();
        MethodReport report;
        // The list is filled on purpose, so the refusal can't be put down to missing values.
        QVector<MethodParameter> values(58);
        for (MethodParameter& value : values)
            value.integer = 1;
        EXPECT_FALSE(host->ExecuteMethod(simulation.id, values, &report));
        // value(0) returns an empty string for an empty log, so a missing message shows up as a
        // failed comparison.
        EXPECT_EQ(controller.log.value(0), QStringLiteral("<b>Method error:</b> %1 runs from its own tab and takes no "
                                                          "parameter values.")
                                               .arg(QLatin1String(simulation.name)));
        EXPECT_TRUE(report.datasetIds.isEmpty());
    }
}

TEST_F(VarigonHost, TabsOfItsDialogsAreCreatedSavedRestoredAndDeletedThroughTheHost)
{
    // Holds the kriging tab's record for the rest of the loop. Method 800 has to come first,
    // because the other two are offered this record and must refuse it.
    QByteArray saved;
    for (int method : { 800, 810, 815 }) {
        SCOPED_TRACE(method);
        auto* tab = qobject_cast<CustomTaskTab*>(Manager().ShowTaskTab(method, true));
        ASSERT_NE(tab, nullptr);
        // A QPointer turns null when its widget is destroyed, which is how the end of the loop
        // sees that closing the tab deleted the panel.
        QPointer<QWidget> panel = tab->pluginWidget();
        ASSERT_FALSE(panel.isNull());
        // Each of the three has its parameter panel.
        EXPECT_EQ(panel->objectName(), QStringLiteral("mToolBox"));
        EXPECT_EQ(panel->parentWidget(), tab);

        QByteArray bytes;
        {
            // The writing stream ends with this block, before the bytes are read back.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            tab->saveSettings(out);
        }
        EXPECT_FALSE(bytes.isEmpty());
        QDataStream in(bytes);
        // A freshly opened tab must accept its own record, even though nothing has been filled in.
        EXPECT_TRUE(tab->restoreSettings(in, in.version()));
        if (method == 800) {
            saved = bytes;
        } else {
            // A record of another method's tab is not taken.
            QDataStream other(saved);
            EXPECT_FALSE(tab->restoreSettings(other, other.version()));
        }
        // Truncated: refused, not read past its end.
        QDataStream empty(QByteArray {});
        EXPECT_FALSE(tab->restoreSettings(empty, empty.version()));

        // As the tab's close button does.
        QTabWidget* tabs = Manager().tabWidget();
        // CloseCurrentTab closes whichever tab is in front, so this one has to be it.
        ASSERT_EQ(tabs->currentWidget(), tab);
        Manager().CloseCurrentTab();
        // The panel must be gone as soon as the call returns, not at some later turn of the event
        // loop.
        EXPECT_TRUE(panel.isNull());
    }
}

TEST_F(VarigonHost, TabEntryPointsActOnlyOnTheirMethodsAndRegisteredTabs)
{
    using Create = QWidget* (*)(int, int, const QList<GeoProps>&, const QMap<int, QMap<int, DatasetProps>>&,
                                const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>&);
    // An export is looked up by name alone, so the compiler can't compare these function types
    // with the library's. They have to be changed together with the exports' signatures.
    auto create = Export<Create>("CreateMethodTabWidget");
    auto run = Export<bool (*)(int)>("RunTabMethod");
    auto restore = Export<bool (*)(QDataStream&, int, int)>("RestoreMethodDialogSettings");
    auto save = Export<void (*)(QDataStream&, int)>("SaveMethodDialogSettings");
    auto remove = Export<void (*)(int)>("DeleteMethodTabWidget");
    // The first two ids belong to methods that have no tab; the other three belong to no method in
    // the plug-in's list. All of them give a null widget.
    for (int method : { 510, int(0x80000000u), 0, 801, -1 })
        EXPECT_EQ(create(method, 9001, {}, {}, {}, {}), nullptr) << method;
    EXPECT_FALSE(run(9001));
    // The length is passed because the data begins with zero bytes, which would otherwise end the
    // text at once.
    QByteArray bytes("\x00\x00\x03\x20", 4);
    QDataStream in(bytes);
    // Restoring an unregistered tab counts as success but must leave the stream where it was, so
    // that the caller can go on from the same position.
    EXPECT_TRUE(restore(in, 9001, in.version()));
    EXPECT_EQ(in.device()->pos(), 0) << "an unregistered tab reads nothing";
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        save(out, 9001);
    }
    // Saving an unregistered tab adds no bytes, not even an empty record.
    EXPECT_TRUE(written.isEmpty());
    remove(9001); // ignored

    // The same tab number twice keeps the second dialog; its panel goes with it.
    QPointer<QWidget> first = create(800, 9002, {}, {}, {}, {});
    // Creating under a number already in use destroys the earlier dialog along with its panel, so
    // the first pointer turns null while the second stays valid.
    QPointer<QWidget> second = create(815, 9002, {}, {}, {}, {});
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(first.isNull());
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        save(out, 9002);
    }
    QDataStream back(record);
    qint32 method = 0;
    // A record starts with the method id as a 32-bit integer, so reading just that tells which of
    // the two dialogs was kept.
    back >> method;
    EXPECT_EQ(method, 815);
    remove(9002);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(run(9002));
}

namespace {

// A dialog that writes what it hears into one shared list, by its tab.
class RecordingDialog : public KrigingWidget
{
public:
    // The list belongs to the test and must outlive the dialog. The number passed as method is
    // only a label here: the registry test passes one that also tells the order of creation.
    RecordingDialog(QStringList* heard, int method) : mHeard(heard), mMethod(method) {}

    void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>&,
                    const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>& presets) override
    {
        // Written without the colon that Hear adds. The two counts show that the lists given to
        // Create arrive: "init 8150 1 1" means one geography and one preset value.
        mHeard->append(QStringLiteral("init %1 %2 %3").arg(mMethod).arg(geographies.size()).arg(presets.size()));
    }
    void OnGeographyChanged(const GeoProps& g, const QMap<int, DatasetProps>&, int change) override
    {
        Hear(QStringLiteral("geography %1 %2").arg(g.id).arg(change));
    }
    void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& d, int change) override
    {
        Hear(QStringLiteral("datasets %1 %2 %3").arg(geographyId).arg(d.size()).arg(change));
    }
    void OnWeightSetChanged(const GeoProps& g) override { Hear(QStringLiteral("weights %1").arg(g.id)); }
    void OnVariogramModelChanged(const DatasetProps&) override { Hear(QStringLiteral("model")); }
    void SaveSettings(QDataStream& stream) const override { stream << qint32(mMethod); }
    bool RestoreSettings(QDataStream&, int) override { return false; }
    // Returns true so that a test can tell a run that reached a dialog from one for a tab number
    // without a dialog, which gives false.
    bool Run() override { return true; }
    // There is no panel to show; these tests look only at the calls a dialog receives.
    QWidget* GetWidget() const override { return nullptr; }

private:
    // Puts the label before each notification, as in "8001: model", so one shared list shows both
    // who heard it and in what order.
    void Hear(const QString& what) { mHeard->append(QStringLiteral("%1: %2").arg(mMethod).arg(what)); }

    QStringList* mHeard;
    int mMethod;
};

} // namespace

TEST(KrigingTabDialogs, NotificationsReachEveryOpenDialogInAscendingTabOrder)
{
    QStringList heard;
    int made = 0;
    // The label is the method id times ten plus the number of dialogs made so far. Made in the
    // order 815, 800, 810, the dialogs get 8150, 8001 and 8102. An id outside these three gets no
    // dialog and doesn't advance the count.
    TabDialogs<KrigingWidget> registry([&](int method) -> std::unique_ptr<KrigingWidget> {
        if (method != 800 && method != 810 && method != 815)
            return nullptr;
        return std::make_unique<RecordingDialog>(&heard, method * 10 + made++);
    });
    GeoProps geography;
    geography.id = 4;
    registry.GeographyChanged(geography, {}, 2); // no dialog: nothing happens
    EXPECT_TRUE(heard.isEmpty());

    // Opened out of tab order; the registry walks by tab number.
    registry.Create(815, 30, { geography }, {}, {}, { MethodParameter() });
    registry.Create(800, 10, {}, {}, {}, {});
    registry.Create(810, 20, {}, {}, {}, {});
    // Each dialog is initialized while it is being created, so these entries stand in the order of
    // creation and not by tab number.
    EXPECT_EQ(heard, (QStringList { "init 8150 1 1", "init 8001 0 0", "init 8102 0 0" }));
    heard.clear();
    registry.GeographyChanged(geography, {}, 2);
    registry.DatasetsChanged(4, { DatasetProps(), DatasetProps() }, 1);
    registry.WeightSetChanged(geography);
    registry.VariogramModelChanged(DatasetProps());
    // Now the order is by tab number: tab 10 is 8001, tab 20 is 8102 and tab 30 is 8150. Each
    // notification reaches all three before the next one starts.
    EXPECT_EQ(heard,
              (QStringList { "8001: geography 4 2", "8102: geography 4 2", "8150: geography 4 2",
                             "8001: datasets 4 2 1", "8102: datasets 4 2 1", "8150: datasets 4 2 1", "8001: weights 4",
                             "8102: weights 4", "8150: weights 4", "8001: model", "8102: model", "8150: model" }));
    // Tab 20 has a dialog whose Run returns true; no dialog is registered under 21, so the answer
    // is false.
    EXPECT_TRUE(registry.Run(20));
    EXPECT_FALSE(registry.Run(21));
    // The middle tab is removed, so the last check shows that the other two are still reached and
    // keep their order.
    registry.Delete(20);
    EXPECT_EQ(registry.Count(), 2);
    heard.clear();
    registry.VariogramModelChanged(DatasetProps());
    EXPECT_EQ(heard, (QStringList { "8001: model", "8150: model" }));
}

namespace {

// Sets only the id and the key, which is all that the row test compares; the rest keeps its
// defaults.
StatsMethodInfo Record(int id, const char* key)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromLatin1(key);
    return method;
}
// A row holds a function that returns the record, not the record itself, so each method gets a
// small function here.
StatsMethodInfo KrigingRecord() { return Record(800, "Kriging"); }
StatsMethodInfo PanelRecord() { return Record(510, "Panel"); }
StatsMethodInfo DisabledRecord() { return Record(MethodInfo::DisabledMethodId, "Disabled"); }
StatsMethodInfo PFieldRecord() { return Record(815, "PField"); }

// The dialogs made from the rows have no other way to reach a test's list, since their makers take
// no arguments. The list lives on between calls and has to be cleared before each use.
QStringList& MadeHeard()
{
    static QStringList heard;
    return heard;
}
// The id is a template argument because a row's maker is called without arguments and could not be
// told it otherwise.
template <int Method>
std::unique_ptr<KrigingWidget> MakeRecording()
{
    return std::make_unique<RecordingDialog>(&MadeHeard(), Method);
}

// Rows as the plug-in keeps them: tab methods with dialogs, a panel method and a disabled one without.
const MethodRow<KrigingWidget> Rows[] = {
    { KrigingRecord, MakeRecording<800> },
    { PanelRecord, nullptr },
    { DisabledRecord, nullptr },
    { PFieldRecord, MakeRecording<815> },
};

} // namespace

TEST(KrigingTabDialogs, MethodRowsListTheirRecordsInOrderAndMakeTheDialogOfTheRowOfAnId)
{
    QStringList keys;
    // The panel method and the disabled one appear here too: a row without a dialog still lists
    // its record.
    for (const StatsMethodInfo& record : MethodRecords(Rows))
        keys.append(QStringLiteral("%1 %2").arg(record.key).arg(record.id));
    EXPECT_EQ(keys, (QStringList { "Kriging 800", "Panel 510",
                                   QStringLiteral("Disabled %1").arg(MethodInfo::DisabledMethodId), "PField 815" }));

    // What a new dialog of the id hears when it opens; nothing for an id without one.
    const auto opened = [](int methodId) {
        MadeHeard().clear();
        // The pointer is null for an id without a dialog, so nothing is heard. Otherwise the
        // dialog lives only for this statement.
        if (const std::unique_ptr<KrigingWidget> dialog = MakeMethodDialog(Rows, methodId))
            dialog->Initialize({}, {}, {}, {});
        // The lambda returns a copy, so clearing the shared list on the next call leaves this
        // result as it is.
        return MadeHeard();
    };
    // There are two ways to get no dialog: 510 and the disabled id have rows with a null maker,
    // while 810, 0 and -1 match no row here.
    const struct
    {
        int methodId;
        QStringList heard;
    } cases[] = { { 800, { "init 800 0 0" } },
                  { 815, { "init 815 0 0" } },
                  { 510, {} },
                  { MethodInfo::DisabledMethodId, {} },
                  { 810, {} },
                  { 0, {} },
                  { -1, {} } };
    for (const auto& c : cases)
        EXPECT_EQ(opened(c.methodId), c.heard) << c.methodId;
}

namespace {

// Builds a parameter list of any length with every integer at -1, then sets the few that a valid
// call needs. Tests override single values afterwards, so a refusal can be traced to the value
// they changed.
QVector<MethodParameter> KrigingValues(int count)
{
    QVector<MethodParameter> values(count);
    for (MethodParameter& value : values)
        value.integer = -1;
    // The highest index written below is 21, so a list needs at least 22 values for it. Shorter
    // ones, down to the empty list, are returned with -1 throughout.
    if (count < 22)
        return values;
    values[3].integer = 1; // centroids
    // The same setting for the destination; index 3 is the source's.
    values[12].integer = 1;
    values[20].integer = 0; // no secondary information
    values[21].integer = 1; // ordinary
    return values;
}

} // namespace

TEST_F(VarigonHost, TheKrigingMethodRefusesBadCallsWithTheirMessagesAndCreatesNothing)
{
    auto univariate = Export<MethodFunction>("UnivariateKriging");
    struct Case
    {
        const char* what;
        int count;
        qint64 estimationType;
        const char* message;
    };
    // The counts 66 and 68 lie on either side of the required 67, and the types -1 and 2 on either
    // side of the valid 0 and 1.
    const Case cases[] = {
        { "66 values", 66, 0, "<b>Kriging:</b> incorrect number of input parameters (66 instead of 67)" },
        { "68 values", 68, 0, "<b>Kriging:</b> incorrect number of input parameters (68 instead of 67)" },
        { "no values", 0, 0, "<b>Kriging:</b> incorrect number of input parameters (0 instead of 67)" },
        { "estimation type 2", 67, 2, "<b>Kriging:</b> Invalid estimation type" },
        { "estimation type -1", 67, -1, "<b>Kriging:</b> Invalid estimation type" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.log.clear();
        QVector<MethodParameter> values = KrigingValues(c.count);
        // The list without values has no index 20 to write to, so the estimation type is set only
        // where there is room for it.
        if (c.count > 20)
            values[20].integer = c.estimationType;
        MethodReport report;
        EXPECT_FALSE(univariate(values, &report));
        EXPECT_TRUE(report.datasetIds.isEmpty());
        // Fatal, because first() must not be called on an empty list.
        ASSERT_FALSE(controller.log.isEmpty());
        EXPECT_EQ(controller.log.first(), QString::fromLatin1(c.message));
    }
}

TEST(KrigingArguments, ReadsEachValueFromItsFieldAndTimesWithAllSixtyFourBits)
{
    QVector<MethodParameter> values = KrigingValues(67);
    // The id needs more than sixteen bits, so a narrower read would lose its upper part.
    values[0].integer = 0x00050003;
    values[1].integer = 2; // any non-zero integer is a set flag
    values[22].decimal = 4.5;
    // Two neighbouring flags get opposite values, so reading from one position too far or too near
    // would show.
    values[25].integer = 0;
    values[26].integer = 1;
    values[45].decimal = 1200.0;
    values[49].text = QStringLiteral("Normal score");
    // The lower 32 bits of this time are all zero and those of the end time hold just 7, so a
    // 32-bit read would give 0 and 7. The cast comes before the shift because an int can't be
    // shifted that far.
    values[59].integer = -(qint64(1) << 40);
    values[60].integer = (qint64(3) << 33) + 7;
    // Index 66 is the last of the 67 values, so this also shows that the list is read to its end.
    values[66].text = QStringLiteral("variance");
    KrigingArguments a;
    ASSERT_TRUE(ReadKrigingArguments(values, a));
    EXPECT_EQ(a.srcDatasetId, 0x00050003);
    EXPECT_TRUE(a.srcCustomCentroids);
    EXPECT_EQ(a.globalMean, 4.5);
    EXPECT_FALSE(a.trendXX);
    EXPECT_TRUE(a.trendXY);
    EXPECT_EQ(a.majorRadius, 1200.0);
    EXPECT_EQ(a.backTransformFunction, QStringLiteral("Normal score"));
    EXPECT_EQ(a.startTime, -(qint64(1) << 40));
    EXPECT_EQ(a.endTime, (qint64(3) << 33) + 7);
    EXPECT_EQ(a.varianceName, QStringLiteral("variance"));
    EXPECT_TRUE(a.logNewDatasets);
}

TEST(KrigingSettings, DerivesTheKrigingTypeSupportsAndFlagsFromTheArguments)
{
    GeoProps polygons;
    polygons.id = 1;
    polygons.geoType = GeoProps::Polygons;
    // A copy that differs only in its id, yet it must count as another geography: kriging onto it
    // isn't cross-validation.
    GeoProps otherPolygons = polygons;
    otherPolygons.id = 3;
    GeoProps raster;
    raster.id = 2;
    raster.geoType = GeoProps::Raster;
    // With 3 columns and 4 rows the cells measure 30 / 3 = 10 by 20 / 4 = 5, the sizes expected
    // below for a raster source.
    raster.bounds = QRectF(0, 0, 30, 20);
    raster.rows = 4;
    raster.columns = 3;
    // One row of the table: the inputs come first, up to the population adjustment, and the
    // settings expected from them follow.
    struct Case
    {
        const char* what;
        // With estimation type 0 the basic type decides: 0 stays 0, 1 stays 1, and another number
        // such as 7 becomes 2. With estimation type 1 the basic type is 0 in both rows and the
        // result is 3, or 4 when external drifts are used.
        int estimationType, basicKrigingType, useExternalDrifts;
        // Schemes 0 and 1 give support 0, a point. Scheme 3 gives 1 in a raster and 2 in polygons,
        // and scheme 2 gives 2 in polygons.
        int srcScheme, destScheme;
        bool rasterSource, sameGeography, outputTrend, factorial;
        int populationAdjustment;
        // In these rows the support case adds 2 for a source that isn't a point and 1 for such a
        // destination: raster to point is 2, point to polygons is 1, and blocks on both sides make
        // 3.
        int krigingType, srcSupport, destSupport, supportCase;
        // The mean is estimated when exactly one of trend output and factorial kriging is asked
        // for; with both or neither it is not. Cross-validation needs the same geography on both
        // sides, and in these rows a population adjustment or factorial kriging turns it off.
        bool estimateMean, crossValidation;
    };
    const Case cases[] = {
        { "simple", 0, 0, 0, 1, 1, false, false, false, false, 0, 0, 0, 0, 0, false, false },
        { "ordinary", 0, 1, 0, 1, 1, false, false, false, false, 0, 1, 0, 0, 0, false, false },
        { "trend from any other type", 0, 7, 0, 1, 1, false, false, false, false, 0, 2, 0, 0, 0, false, false },
        { "local means", 1, 0, 0, 1, 1, false, false, false, false, 0, 3, 0, 0, 0, false, false },
        { "external drift", 1, 0, 3, 1, 1, false, false, false, false, 0, 4, 0, 0, 0, false, false },
        { "random points in a raster", 0, 1, 0, 3, 1, true, false, false, false, 0, 1, 1, 0, 2, false, false },
        { "random points in polygons", 0, 1, 0, 1, 3, false, false, false, false, 0, 1, 0, 2, 1, false, false },
        { "blocks both sides", 0, 1, 0, 2, 2, false, false, false, false, 0, 1, 2, 2, 3, false, false },
        { "scheme 0 is a point", 0, 1, 0, 0, 0, true, false, false, false, 0, 1, 0, 0, 0, false, false },
        { "onto itself", 0, 1, 0, 1, 1, false, true, false, false, 0, 1, 0, 0, 0, false, true },
        { "onto itself with rates", 0, 1, 0, 1, 1, false, true, false, false, 1, 1, 0, 0, 0, false, false },
        { "onto itself, factorial", 0, 1, 0, 1, 1, false, true, false, true, 0, 1, 0, 0, 0, true, false },
        { "trend output only", 0, 7, 0, 1, 1, false, false, true, false, 0, 2, 0, 0, 0, true, false },
        { "trend output and factorial", 0, 7, 0, 1, 1, false, false, true, true, 0, 2, 0, 0, 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KrigingArguments a;
        a.estimationType = c.estimationType;
        a.basicKrigingType = c.basicKrigingType;
        a.useExternalDrifts = c.useExternalDrifts;
        a.globalMean = 2.5;
        a.srcDiscScheme = c.srcScheme;
        a.destDiscScheme = c.destScheme;
        a.outputTrendCoefficients = c.outputTrend;
        a.factorial = c.factorial;
        a.populationAdjustment = c.populationAdjustment;
        // Set in every case, so the term numbers 1 and 4 are expected whatever the kriging type,
        // simple kriging included.
        a.trendY = a.trendYY = true;
        const GeoProps& source = c.rasterSource ? raster : polygons;
        const GeoProps& destination = c.sameGeography ? source : otherPolygons;
        KrigingSettings k;
        QString error;
        ASSERT_TRUE(FillKrigingSettings(a, source, destination, k, error));
        EXPECT_EQ(k.krigingType, c.krigingType);
        EXPECT_EQ(k.srcSupport, c.srcSupport);
        EXPECT_EQ(k.destSupport, c.destSupport);
        EXPECT_EQ(k.supportCase, c.supportCase);
        EXPECT_EQ(k.estimateMean, c.estimateMean);
        EXPECT_EQ(k.crossValidation, c.crossValidation);
        // The given mean of 2.5 is kept for simple kriging only; the other types get 0.
        EXPECT_EQ(k.globalMean, c.krigingType == 0 ? 2.5 : 0.0);
        EXPECT_EQ(k.trendCoefficients, (QVector<int> { 1, 4 }));
        EXPECT_EQ(k.srcCellWidth, c.rasterSource ? 10.0 : 0.0);
        EXPECT_EQ(k.srcCellHeight, c.rasterSource ? 5.0 : 0.0);
    }
    // Both geographies are valid here, so the estimation type is the only thing to refuse. The
    // error comes back as bare text, without the "Kriging:" heading that the log lines have.
    KrigingArguments bad;
    bad.estimationType = 2;
    KrigingSettings k;
    QString error;
    EXPECT_FALSE(FillKrigingSettings(bad, polygons, polygons, k, error));
    EXPECT_EQ(error, QStringLiteral("Invalid estimation type"));
}

TEST_F(VarigonHost, CallsWithoutLocationsPointsOrModelAreRefusedBeforeAnythingIsMade)
{
    auto univariate = Export<MethodFunction>("UnivariateKriging");
    const int points = PointGeography({ { 0, 0 }, { 1, 0 }, { 0, 1 } });
    const int lines = BuildGeography(QRectF(-10, -10, 20, 20), 0, 100, [] {
        return VELT_AddLineToChain(unsigned(VELT_CreateNewObjectChain()), { { { 0, 0 }, { 1, 1 } } }, Span(0, 100));
    });
    ASSERT_GE(points, 0);
    ASSERT_GE(lines, 0);
    // Makes a dataset with one value of 1.0 for each object, so the same code serves the points
    // and the line.
    const auto dataset = [](int geography) {
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        const int count = int(VELT_GetGeographyProperties(geography).objectCount);
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), QVector<double>(count, 1.0), {}, true, true));
        return id;
    };
    const int onPoints = dataset(points);
    const int onLines = dataset(lines);
    // The source is a dataset id, which implies its geography, while the destination is a
    // geography id.
    struct Case
    {
        const char* what;
        int source, destination, srcScheme, srcCount, destScheme, destCount;
        const char* message;
    };
    // No dataset here has a variogram model, yet only the last row is refused for that. The others
    // show that the geographies and the point counts are checked before the model. A count of -2
    // is refused just like 0, and the last row passes that check with 5.
    const Case cases[] = {
        { "line destination", onPoints, lines, 1, 0, 1, 0, "<b>Kriging:</b> Invalid geography" },
        { "line source", onLines, points, 1, 0, 1, 0, "<b>Kriging:</b> Invalid geography" },
        { "no random points at the source", onPoints, points, 3, 0, 1, 0, "<b>Kriging:</b> nRandomPts > 0" },
        { "no random points at the destination", onPoints, points, 1, 0, 3, -2, "<b>Kriging:</b> nRandomPts > 0" },
        { "no variogram model", onPoints, points, 1, 0, 3, 5,
          "<b>Kriging:</b> The source dataset has no such variogram model" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.log.clear();
        QVector<MethodParameter> values = KrigingValues(67);
        // The source's settings are at indexes 0, 3 and 7 and the destination's at 8, 12 and 16:
        // what to use, the scheme and the number of random points.
        values[0].integer = c.source;
        values[3].integer = c.srcScheme;
        values[7].integer = c.srcCount;
        values[8].integer = c.destination;
        values[12].integer = c.destScheme;
        values[16].integer = c.destCount;
        values[38].integer = 1;
        // Counted before the call because the source dataset already lies on this geography.
        const int before = VELT_GetGeographyProperties(points).datasetIds.size();
        MethodReport report;
        EXPECT_FALSE(univariate(values, &report));
        EXPECT_TRUE(report.datasetIds.isEmpty());
        EXPECT_EQ(VELT_GetGeographyProperties(points).datasetIds.size(), before);
        ASSERT_FALSE(controller.log.isEmpty());
        EXPECT_EQ(controller.log.first(), QString::fromLatin1(c.message));
    }
}

TEST(KrigingInputChecks, AModelWithoutStructuresAtAnyTimeIsRefused)
{
    GeoProps points;
    points.geoType = GeoProps::Points;
    KrigingArguments a;
    VariogramModelProps model;
    model.id = 1;
    VariogramModelAtTProps full;
    full.structures = { VariogramBasicModelProps() };
    model.models.insert(TimeStamp(0, 10, true, false), full);
    // An empty string means that no problem was found.
    EXPECT_EQ(KrigingInputProblem(a, points, points, &model), QString());
    // A second time without structures is added to the good one. A single such time is enough to
    // refuse the whole model.
    model.models.insert(TimeStamp(10, 20, true, false), VariogramModelAtTProps());
    EXPECT_EQ(KrigingInputProblem(a, points, points, &model), QStringLiteral("The variogram model has no structures"));
    // A null model is a legal argument and stands for a dataset without the model asked for.
    EXPECT_EQ(KrigingInputProblem(a, points, points, nullptr),
              QStringLiteral("The source dataset has no such variogram model"));
    GeoProps mixed;
    mixed.geoType = GeoProps::Mixed;
    // The model still has its empty time at this point, so the message also shows that the
    // geography is checked first.
    EXPECT_EQ(KrigingInputProblem(a, mixed, points, &model), QStringLiteral("Invalid geography"));
}

TEST_F(VarigonHost, TheSmoothingMethodsDescribeTheirParametersInValueOrder)
{
    const std::vector<StatsMethodInfo> records = Export<GetStatsMethodsFunction>("GetStatsMethods")();
    ASSERT_EQ(records.size(), 5u);
    // What a parameter should hold. The data and geography types are compared for dataset
    // parameters only, so their zeros in the other rows are just fillers.
    struct Expected
    {
        const char* name;
        int type;
        const char* group;
        const char* defaultValue;
        // These are positions in the same parameter list. The rate and population datasets name
        // each other, { 1 } and { 0 }, and both times and the weight set refer to the dataset at
        // 0.
        QVector<int> sameGeography, associated;
        int dataTypes, geoTypes, usage, excludeEgo;
        const char* range;
    };
    const int General = MethodParameterInfo::General;
    const QVector<Expected> poisson {
        { "Rate dataset", ParType_Dataset, "Input", "", { 1 }, {}, 257, 3, General, 1, "" },
        { "Population dataset", ParType_Dataset, "Input", "", { 0 }, {}, 1795, 3, General, 1, "" },
        { "Start time", ParType_Time, "Input", "", {}, { 0 }, 0, 0, MethodParameterInfo::StartTime, 1, "" },
        { "End time", ParType_Time, "Input", "", {}, { 0 }, 0, 0, MethodParameterInfo::EndTime, 1, "" },
        // Only weight sets that list each object among its own neighbours.
        { "Spatial weight set", ParType_SpatialWeightSet, "Input", "", {}, { 0 }, 0, 0, General, 0, "" },
        { "Units multiplier", ParType_Integer, "Input", "100000", {}, {}, 0, 0, General, 1, "[1,inf)" },
        { "Use areal deconvolution", ParType_Bool, "Advanced", "Yes", {}, {}, 0, 0, General, 1, "" },
        { "Variogram model name", ParType_String, "Output", "Poisson smoothing model", {}, {}, 0, 0, General, 1, "" },
    };
    const QVector<Expected> noise {
        { "Dataset", ParType_Dataset, "Input", "", {}, {}, 1795, 11, General, 1, "" },
        { "Number of neighbors", ParType_Integer, "Input", "24", {}, {}, 0, 0, General, 1, "" },
        { "Start time", ParType_Time, "Input", "", {}, { 0 }, 0, 0, MethodParameterInfo::StartTime, 1, "" },
        { "End time", ParType_Time, "Input", "", {}, { 0 }, 0, 0, MethodParameterInfo::EndTime, 1, "" },
        { "Variogram model name", ParType_String, "Output", "Noise filtering model", {}, {}, 0, 0, General, 1, "" },
    };
    // The rows refer to the records and tables above instead of copying them, so those must stay
    // in scope through the loop.
    const struct
    {
        const StatsMethodInfo& record;
        const QVector<Expected>& expected;
    } methods[] = { { records[2], poisson }, { records[3], noise } };
    for (const auto& m : methods) {
        // Fatal, because the loop below uses the expected table's indexes on the record's list.
        ASSERT_EQ(m.record.parameters.size(), m.expected.size()) << m.record.key.toStdString();
        for (int i = 0; i < m.expected.size(); ++i) {
            const MethodParameterInfo& p = m.record.parameters[i];
            const Expected& e = m.expected[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(p.name, QString::fromUtf8(e.name));
            EXPECT_EQ(p.type, e.type);
            EXPECT_EQ(p.group, QString::fromUtf8(e.group));
            EXPECT_EQ(p.defaultValue, QString::fromUtf8(e.defaultValue));
            EXPECT_EQ(p.sameGeoPars, e.sameGeography);
            EXPECT_EQ(p.assPars, e.associated);
            EXPECT_EQ(p.usage, e.usage);
            EXPECT_EQ(p.excludeEgo, e.excludeEgo);
            EXPECT_EQ(p.rangeString, QString::fromUtf8(e.range));
            // Only a yes/no parameter may come without an explanatory text.
            EXPECT_FALSE(p.info.isNull() && e.type != ParType_Bool);
            if (e.type == ParType_Dataset) {
                ASSERT_EQ(p.dataFilters.size(), 1);
                EXPECT_EQ(p.dataFilters[0].kind, 1);
                EXPECT_EQ(p.dataFilters[0].dataType, e.dataTypes);
                EXPECT_EQ(p.dataFilters[0].realizationType, 1);
                EXPECT_EQ(p.dataFilters[0].geoType, e.geoTypes);
            }
        }
    }
    EXPECT_EQ(records[2].parameters[5].info,
              QStringLiteral("Units multiplier.  E.g., if the rate units are \"deaths per 100,000 people\" then the "
                             "multiplier is 100000"));
    // These are kriging and the two simulations, which have tabs of their own and so list no
    // parameters.
    for (size_t i : { 0u, 1u, 4u })
        EXPECT_TRUE(records[i].parameters.isEmpty()) << records[i].key.toStdString();
}

TEST_F(VarigonHost, AKrigingCallWithoutCommonTimesWarnsAndOneWithThemSetsUpEveryInterval)
{
    using UniKrigingFunction = bool (*)(const KrigingArguments&, const VariogramModelProps*, MethodReport*);
    // This export takes the arguments and the model directly, so the test needn't store a model
    // with the dataset. The type above must match the export's signature, as the lookup goes by
    // name alone.
    auto uniKriging = Export<UniKrigingFunction>("UniKriging");
    // Two points at one place, with values over [0, 100].
    const int points = PointGeography({ { 1, 2 }, { 1, 2 }, { 4, 4 } });
    const int z = VELT_NewVectorDataset(points, QStringLiteral("z"), MVectorDataset::TimeSlice, DataTypeCode::Decimal,
                                        1, QString());
    ASSERT_TRUE(VELT_AddDataValues(z, 0, Span(0, 100), QVector<double> { 1, 2, 3 }, {}, true, true));
    VariogramBasicModelProps spherical;
    spherical.modelType = 1;
    spherical.sill = 1;
    // The third point lies about 3.6 from the other two, well within this range and the search
    // radius of 10.
    spherical.minRange = spherical.maxRange = spherical.effectiveRange = 10;
    VariogramModelAtTProps atT;
    atT.structures = { spherical };
    VariogramModelProps model;
    model.id = 1;
    // The model changes at time 50, which splits the data's span [0, 100] into two intervals to
    // krige.
    model.models.insert(TimeStamp(0, 50, true, false), atT);
    model.models.insert(TimeStamp(50, 100, true, true), atT);
    KrigingArguments a;
    a.srcDatasetId = z;
    // The destination is the source's own geography, so the run cross-validates and logs a mean
    // error for each interval.
    a.destGeographyId = points;
    a.majorRadius = a.minorRadius = 10;
    const QString coincident = QStringLiteral("Warning: Coincident points found at (1.000000, 2.000000).  This will "
                                              "invalidate kriging systems including this location.");
    const struct
    {
        qint64 start, end;
        bool kriged;
        QStringList log;
        QString warning;
    } cases[] = {
        { 200,
          300,
          false,
          { QStringLiteral("Univariate Kriging: No valid time intervals.") },
          QStringLiteral("No time intervals were found where all the input data and kriging locations exist") },
        // The source geometry stays the same in both intervals: its tree is built, and the
        // coincident points reported, once, before the cross-validation means of each interval.
        { 0, 100, true, { coincident }, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        controller.log.clear();
        QString warning;
        // In place before the call, because the warning box blocks until it is accepted. The title
        // and text are kept to be compared afterwards.
        ModalAnswerer answerer([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                warning = box->windowTitle() + QLatin1Char('/') + box->text();
                box->accept();
            }
        });
        // Only the times differ between the cases. 200 to 300 starts after the data end at 100, so
        // no interval is left, while 0 to 100 covers both.
        a.startTime = c.start;
        a.endTime = c.end;
        MethodReport report;
        EXPECT_EQ(uniKriging(a, &model, &report), c.kriged);
        // Only the start of the log is compared, since a successful run writes more lines after
        // the warning.
        EXPECT_EQ(controller.log.mid(0, c.log.size()), c.log);
        // The count is one although two intervals are kriged, and the run still succeeds with the
        // coincident points in it.
        EXPECT_EQ(controller.log.count(coincident), c.kriged ? 1 : 0);
        EXPECT_EQ(controller.log.filter(QStringLiteral("Mean error for interval")).size(), c.kriged ? 2 : 0);
        // An empty text in the table means that no box may appear at all.
        EXPECT_EQ(warning, c.warning.isEmpty() ? QString() : QStringLiteral("Method warning/") + c.warning);
        // Estimate, variance, residuals and SSR of a run that kept them.
        EXPECT_EQ(report.datasetIds.size(), c.kriged ? 4 : 0);
    }
}
