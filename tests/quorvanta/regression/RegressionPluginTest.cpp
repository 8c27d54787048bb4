// The Regression plug-in in the running program, used as a new user would: its six methods in the
// Methods menu, a first-generation problem file imported through File > Import, the model it makes
// kept through save, close and reopen, models following deleted datasets, and the plug-in's
// exports refusing what they do not know. What the plug-in stores is read back from the project's
// plug-in section with the store's own reader.

#include "../../methods/regression/gwr/GWRReference.h"
#include "../importdialogs/ImportDialogFixture.h"

#include "ApplicationNames.h"
#include "ArtefactPicture.h"
#include "EditableListParameter.h"
#include "FieldPlacement.h"
#include "PolygonOfObject.h"
#include "ProgressCanceller.h"
#include "MapSettled.h"
#include "ParameterList.h"
#include "PluginAPI.h"
#include "PluginEntryPoints.h"
#include "ProblemSummary.h"
#include "RegressionModelManager.h"
#include "VersionNumbers.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "SpatialWeightSetParameter.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"
#include "frames/MLogView.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include <QBuffer>
#include <QDockWidget>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBox>
#include <QtEndian>

#include <cmath>
#include <functional>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using ImportFunction = bool (*)(int, int, const QString&, int, const QList<int>&, bool, int, int, const QList<int>&,
                                const QList<int>&, int, const QList<int>&, const QList<int>&, const QList<int>&, int,
                                int);
using CreateFunction = QWidget* (*)(int, int, const QList<GeoProps>&, const QMap<int, QMap<int, DatasetProps>>&,
                                    const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>&);

// Line A of a general regression problem: no weight files, an intercept, a dependent variable and
// two explanatory variables; line B names the data set and the variables.
const QByteArray GeneralProblem = "1\n1 0 0 1 1 0 2 0 0 0 0 0 0 0\nregdata Y X1 X2\n";

class RegressionPlugin : public ImportDialogFixture
{
protected:
    void SetUp() override
    {
        ImportDialogFixture::SetUp();
        ASSERT_NE(Library(), nullptr);
        savedAccess = ModelDataAccess::Current();
        // The store read back here checks nothing: what the plug-in kept is what is asked.
        ModelDataAccess& access = ModelDataAccess::Current();
        access.datasetExists = [](int) { return true; };
        access.geographyExists = [](int) { return true; };
        savedChooser = Controller::fileChooser;
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        savedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
    }
    void TearDown() override
    {
        Controller::warningBox = savedWarning;
        Controller::fileChooser = savedChooser;
        ModelDataAccess::Current() = savedAccess;
        ImportDialogFixture::TearDown();
    }

    QLibrary* Library() const
    {
        return controller->GetMethodsInterface()->GetStatsModules().value(QStringLiteral("Regression"));
    }
    template <class Function>
    Function Export(const char* name) const
    {
        auto function = reinterpret_cast<Function>(Library()->resolve(name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // File > Import > Quorvanta 1.x file with the problem file and the Columbus shapefile; what
    // the file holds once it was chosen in the dialog can be changed before OK.
    void ImportProblemFile(const QByteArray& problems, const QByteArray& atOK = QByteArray())
    {
        Fixture(QStringLiteral("gaussimport"), QStringLiteral("regdata"), QStringLiteral(".DAT"));
        const QString shapefile = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
        const QString path = Write(QStringLiteral("problems.txt"), problems);
        chosen = QStringList({ path, shapefile });
        script.On("ImportProblemFileDlg", [this, atOK](QWidget* modal) {
            DialogScript::Later(modal, [this, modal, atOK] {
                Press(modal, "filenameButton");
                Press(modal, "shapefileNameButton_2");
                if (!atOK.isNull())
                    Write(QStringLiteral("problems.txt"), atOK);
                // A file the dialog refused leaves OK disabled: the user can only cancel.
                auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
                if (!ok || !ok->isEnabled()) {
                    ADD_FAILURE() << "the dialog refused the problem file: " << qPrintable(script.boxes.join('\n'));
                    static_cast<QDialog*>(modal)->reject();
                    return;
                }
                Press(modal, "OKButton");
            });
        });
        Action("Quorvanta 1.x file")->trigger();
    }

    // The plug-in's saved state, read with the store's reader.
    std::unique_ptr<RegressionModelManager> SavedStore() const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        controller->GetMethodsInterface()->SaveDLLStates(out);
        QDataStream in(bytes);
        qint32 modules = 0;
        in >> modules;
        auto store = std::make_unique<RegressionModelManager>();
        for (int i = 0; i < modules; ++i) {
            QString name;
            qint32 length = 0;
            in >> name >> length;
            const QByteArray payload = bytes.mid(int(in.device()->pos()), length);
            in.skipRawData(length);
            if (name == QLatin1String("Regression")) {
                QDataStream state(payload);
                store->RestoreFromStream(state, serializationVersionNumber);
                EXPECT_TRUE(state.atEnd());
            }
        }
        return store;
    }

    MGeoVectorData* Columbus() const
    {
        for (MGeoVectorData* geography : controller->GetVectorGeographies())
            if (geography->GetName() == QLatin1String("columbus"))
                return geography;
        return nullptr;
    }
    int DatasetId(const char* name) const
    {
        MGeoVectorData* geography = Columbus();
        for (const DataId& id : geography->GetDataSource()->GetDatasetIds())
            if (geography->GetDataSource()->GetDisplayName(id) == QLatin1String(name))
                return id;
        return -1;
    }

    // The model list of the spatial regression tab the import opened (the newest, when asked).
    EditableListParameter* ModelList(bool newest = false) const
    {
        QTabWidget* tabs = controller->GetTaskManager()->tabWidget();
        for (int k = 0; k < tabs->count(); ++k) {
            const int i = newest ? tabs->count() - 1 - k : k;
            if (auto* tab = qobject_cast<CustomTaskTab*>(tabs->widget(i)))
                if (QWidget* panel = tab->pluginWidget())
                    if (auto* list = panel->findChild<EditableListParameter*>(QStringLiteral("regressionModelsPar")))
                        return list;
        }
        return nullptr;
    }
    static QStringList Entries(const EditableListParameter* list)
    {
        QStringList texts;
        for (int row = 0; row < list->listWidget()->count(); ++row)
            texts.append(list->listWidget()->item(row)->text());
        return texts;
    }
    QString Log() const { return controller->GetLogView()->toPlainText(); }
    // The regression models the plug-in keeps, over every geography.
    int SavedModelCount() const
    {
        int count = 0;
        const auto store = SavedStore();
        for (const QList<RegressionModel*>& models : store->RegressionModels())
            count += models.size();
        return count;
    }

    // File > Import of the fixture folder's shapefile, the file chosen with the dialog's button.
    void ImportShapefile(const char* name)
    {
        chosen = QStringList({ Fixture(QStringLiteral("spdata"), QString::fromLatin1(name), QStringLiteral(".shp")) });
        RunImportCommand([](QWidget* dialog) {
            Press(dialog, "filenameButton");
            Press(dialog, "OKButton");
        });
        ASSERT_TRUE(QTest::qWaitFor([this, name] { return Geography(QString::fromLatin1(name)) != nullptr; }, 10000));
    }

    // Methods > Regression > the method.
    void OpenRegressionMethod(const char* method)
    {
        auto* methods = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Methods"));
        ASSERT_NE(methods, nullptr);
        QAction* entry = nullptr;
        for (QAction* action : methods->findChild<QMenu*>(QStringLiteral("Regression"))->actions())
            if (action->text() == QLatin1String(method))
                entry = action;
        ASSERT_NE(entry, nullptr) << method;
        entry->trigger();
    }

    // In the definition dialog: the dependent chosen, the independents clicked (Ctrl held after the
    // first), Add linear and OK.
    static void DefineLinearModel(QWidget* modal, const QString& dependent, const QStringList& independents)
    {
        Choose(modal, "mDependentVarComboBox", dependent);
        auto* candidates = modal->findChild<QListWidget*>(QStringLiteral("mIndependentVarsListBox"));
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const QString& name : independents) {
            const QList<QListWidgetItem*> found = candidates->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            candidates->scrollToItem(found.first());
            QTest::mouseClick(candidates->viewport(), Qt::LeftButton, modifiers,
                              candidates->visualItemRect(found.first()).center());
            modifiers = Qt::ControlModifier;
        }
        Press(modal, "mAddLinearTermButton");
        Press(modal, "OKButton");
    }

    QStringList warnings;
    QStringList chosen;

private:
    Controller::FileChooser savedChooser;
    ModelDataAccess savedAccess;
    Controller::WarningBox savedWarning;
};

} // namespace

TEST_F(RegressionPlugin, TheMethodsMenuListsItsSixMethods)
{
    auto* methods = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Methods"));
    ASSERT_NE(methods, nullptr);
    auto* regression = methods->findChild<QMenu*>(QStringLiteral("Regression"));
    ASSERT_NE(regression, nullptr);
    QStringList entries;
    for (QAction* action : regression->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList({ "Aspatial regression", "Geographically weighted regression",
                                     "Mixed model regression", "Spatial regression" }));
    QStringList topLevel;
    for (QAction* action : methods->actions())
        topLevel.append(action->text());
    EXPECT_TRUE(topLevel.contains(QStringLiteral("Principal components")));
    EXPECT_TRUE(topLevel.contains(QStringLiteral("Discriminant analysis")));

    const std::vector<StatsMethodInfo> records = Export<GetStatsMethodsFunction>("GetStatsMethods")();
    const int ids[] = { 700, 710, 720, 730, 750, 760 };
    const char* keys[] = { "AspatialRegression", "GWR", "MixedModelRegression",
                           "SpatialRegression",  "PCA", "Discriminant" };
    ASSERT_EQ(records.size(), 6u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].id, ids[i]);
        EXPECT_EQ(records[i].key, QLatin1String(keys[i]));
        EXPECT_TRUE(records[i].useTab);
        EXPECT_EQ(records[i].function, nullptr);
    }
}

TEST_F(RegressionPlugin, AGeneralRegressionProblemComesBackAsAModelThatTheProjectKeeps)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000))
        << qPrintable(warnings.join('\n') + script.boxes.join('\n') + Log());
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_TRUE(Log().contains(QStringLiteral("Problem 1 (model type: general regression) successfully imported.  See "
                                              "the task manager for the reconstructed analysis.")));
    // The log shows its entries as HTML: the summary's leading blank is not drawn.
    EXPECT_TRUE(Log().contains(QStringLiteral("\nDependent variable = Y\nIndependent variables = X1, X2\n")));

    const int geo = Columbus()->GetId();
    const int x1 = DatasetId("X1"), x2 = DatasetId("X2");
    {
        const auto store = SavedStore();
        ASSERT_EQ(store->GetRegressionModelNames(geo), QStringList({ "Problem 1" }));
        const RegressionModel* model = store->GetRegressionModel(geo, store->GetRegressionModelIds(geo).first());
        EXPECT_EQ(model->GetDependentId(), DatasetId("Y"));
        EXPECT_EQ(model->GetIndependentIds(), QList<int>({ x1, x2 }));
        ASSERT_EQ(model->GetTerms().size(), 2);
        EXPECT_EQ(model->GetTerms()[0].datasetIds, QList<int>({ x1 }));
        EXPECT_EQ(model->GetTerms()[1].datasetIds, QList<int>({ x2 }));
    }
    EditableListParameter* list = ModelList();
    EXPECT_EQ(Entries(list), QStringList({ "Problem 1" }));
    EXPECT_EQ(list->getValueString(), QStringLiteral("Problem 1"));

    const QString path = folder.filePath(QStringLiteral("with-model.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    Action("New")->trigger();
    EXPECT_TRUE(SavedStore()->RegressionModels().isEmpty());
    ASSERT_TRUE(controller->OpenProjectFile(path)) << qPrintable(warnings.join('\n'));
    const auto reopened = SavedStore();
    ASSERT_EQ(reopened->GetRegressionModelNames(Columbus()->GetId()), QStringList({ "Problem 1" }));
    const int restoredId = reopened->GetRegressionModelIds(Columbus()->GetId()).first();
    // The task comes back with the project, its model chosen again.
    ASSERT_NE(ModelList(), nullptr);
    EXPECT_EQ(Entries(ModelList()), QStringList({ "Problem 1" }));
    EXPECT_EQ(ModelList()->getValueString(), QStringLiteral("Problem 1"));
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));

    // A model made now takes a new id.
    Export<ImportFunction>("ImportQuorvantaProblem")(1, Columbus()->GetId(), QStringLiteral("Problem 2"), 1, {}, false,
                                                     DatasetId("Y"), -1, { DatasetId("X1") }, {}, -1, {}, {}, {}, 0, 0);
    const QList<int> ids = SavedStore()->GetRegressionModelIds(Columbus()->GetId());
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids.first(), restoredId);
    EXPECT_NE(ids.last(), restoredId);
}

// A second problem file's first problem on a geography that holds a model already: its task
// shows the model this problem made, not the one whose row its problem number names.
TEST_F(RegressionPlugin, TheTaskOfAProblemShowsTheModelThatProblemMade)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000));
    const int geo = Columbus()->GetId();
    EXPECT_TRUE(Export<ImportFunction>("ImportQuorvantaProblem")(0, geo, QStringLiteral("Second file"), 1, {}, false,
                                                                 DatasetId("Y"), -1, { DatasetId("X2") }, {}, -1, {},
                                                                 {}, {}, 0, 0));
    const auto store = SavedStore();
    ASSERT_EQ(store->GetRegressionModelNames(geo), QStringList({ "Problem 1", "Second file" }));
    EditableListParameter* list = ModelList(true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Entries(list), QStringList({ "Problem 1", "Second file" }));
    EXPECT_EQ(list->getValueString(), QStringLiteral("Second file"));
    EXPECT_EQ(list->getCurrentId(), store->GetRegressionModelIds(geo).last());
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
}

namespace {

// The titles and texts the shared progress dialog showed whenever work let events through.
class ProgressWatcher
{
public:
    ProgressWatcher()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (QProgressDialog* dialog = VELT_Progress::Dialog()) {
                if (!titles.contains(dialog->windowTitle()))
                    titles.append(dialog->windowTitle());
                if (!texts.contains(dialog->labelText()))
                    texts.append(dialog->labelText());
                if (dialog->findChild<QPushButton*>())
                    button = dialog->findChild<QPushButton*>()->text();
            }
        });
        mTimer.start(0);
    }
    QStringList titles;
    QStringList texts;
    QString button;

private:
    QTimer mTimer;
};

// Two general regressions of the same data set, the second without X2.
const QByteArray TwoProblems =
    "2\n1 0 0 1 1 0 2 0 0 0 0 0 0 0\nregdata Y X1 X2\n1 0 0 1 1 0 1 0 0 0 0 0 0 0\nregdata Y X1\n";

} // namespace

TEST_F(RegressionPlugin, AProblemFileImportsUnderItsProgressDialog)
{
    ProgressWatcher watcher;
    ImportProblemFile(TwoProblems);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(watcher.titles, QStringList({ "Importing problem file" }));
    EXPECT_TRUE(watcher.texts.contains(QStringLiteral("Importing shapefile...")))
        << qPrintable(watcher.texts.join('|'));
    EXPECT_EQ(watcher.texts.last(), QStringLiteral("Importing problem file...")) << qPrintable(watcher.texts.join('|'));
    EXPECT_EQ(watcher.button, QStringLiteral("Cancel"));
    EXPECT_EQ(VELT_Progress::Dialog(), nullptr);
    ASSERT_NE(Columbus(), nullptr);
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(Columbus()->GetId()), QStringList({ "Problem 1", "Problem 2" }));
}

// Cancel pressed once the first of the two problems has gone to the plug-in (the bar then stands
// at 75: the problems share its second half) ends the import, and the project is as the user
// saved it: its one geography with its datasets, its log, no model and nothing to save.
TEST_F(RegressionPlugin, CancelMidwayLeavesTheProjectAsItWas)
{
    ImportShapefile("baltim");
    MGeoVectorData* baltim = Geography(QStringLiteral("baltim"));
    ASSERT_NE(baltim, nullptr);
    const QList<int> geographies = controller->GetGeoData().keys();
    const QList<DataId> datasets = baltim->GetDataSource()->GetDatasetIds();
    ASSERT_TRUE(controller->WriteProjectFile(folder.filePath(QStringLiteral("baltim.qzp"))));
    controller->MarkProjectClean();
    const QString log = Log();

    ProgressCanceller canceller(75);
    ImportProblemFile(TwoProblems);
    EXPECT_EQ(canceller.Presses(), 1);
    EXPECT_EQ(warnings, QStringList({ applicationName + QStringLiteral(": The problem file import was canceled") }));
    EXPECT_EQ(controller->GetGeoData().keys(), geographies);
    EXPECT_EQ(baltim->GetDataSource()->GetDatasetIds(), datasets);
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_FALSE(controller->isWindowModified());
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(SavedModelCount(), 0);
    EXPECT_EQ(ModelList(), nullptr);
}

// A shapefile that opens but cannot be imported is named with its reason, not taken for a cancel.
TEST_F(RegressionPlugin, AShapefileThatFailsToImportIsToldWithItsReason)
{
    // The table's header counts far more records than its file holds.
    QFile original(TestPaths::Data() + QStringLiteral("/spdata/columbus.dbf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray table = original.readAll();
    ASSERT_GT(table.size(), 8);
    qToLittleEndian<quint32>(1000000, table.data() + 4);
    Write(QStringLiteral("columbus.dbf"), table);

    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, 10000));
    EXPECT_EQ(warnings,
              QStringList({ applicationName
                            + QStringLiteral(": The shapefile could not be imported (DBF file is damaged.)") }));
    EXPECT_EQ(Columbus(), nullptr);
    EXPECT_EQ(SavedModelCount(), 0);
    EXPECT_EQ(VELT_Progress::Dialog(), nullptr);
}

// A file whose second problem is damaged, each way the dialog lets through: the first problem's
// geography, datasets and model come in and stay, and the damage is named with its line; the
// second problem brings nothing.
TEST_F(RegressionPlugin, ASecondProblemDamagedKeepsTheFirstProblemsData)
{
    struct Case
    {
        const char* name;
        QByteArray second;
        const char* warning;
    };
    const Case cases[] = {
        { "line A one number short", "1 0 0 1 1 0 1 0 0 0 0 0 0\nregdata Y X1\n", "line 4 must hold 14 whole numbers" },
        { "a word in line A", "1 0 0 1 1 0 one 0 0 0 0 0 0 0\nregdata Y X1\n", "line 4 must hold 14 whole numbers" },
        { "a negative count", "1 0 0 1 1 0 -2 0 0 0 0 0 0 0\nregdata Y X1\n",
          "line 4 counts -2 names where line 5 holds 3" },
        { "a data set up the tree", "1 0 0 1 1 0 1 0 0 0 0 0 0 0\n../regdata Y X1\n",
          "line 5 names a file outside the problem file's folder (../regdata)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        ImportProblemFile("2\n1 0 0 1 1 0 2 0 0 0 0 0 0 0\nregdata Y X1 X2\n" + c.second);
        EXPECT_EQ(warnings, QStringList({ applicationName + QStringLiteral(": The problem file is malformed: ")
                                          + QString::fromLatin1(c.warning) }));
        MGeoVectorData* columbus = Columbus();
        ASSERT_NE(columbus, nullptr);
        QStringList names;
        for (const DataId& id : columbus->GetDataSource()->GetDatasetIds())
            names.append(columbus->GetDataSource()->GetDisplayName(id));
        EXPECT_TRUE(names.contains(QStringLiteral("Y")) && names.contains(QStringLiteral("X1"))
                    && names.contains(QStringLiteral("X2")))
            << qPrintable(names.join(' '));
        EXPECT_EQ(SavedStore()->GetRegressionModelNames(columbus->GetId()), QStringList({ "Problem 1" }));
        EXPECT_TRUE(Log().contains(QStringLiteral("Problem 1 (model type: general regression) successfully imported")));
        EXPECT_FALSE(Log().contains(QStringLiteral("Problem 2")));
        EXPECT_EQ(VELT_Progress::Dialog(), nullptr);
        controller->MarkProjectClean();
        controller->commandNew();
        ASSERT_EQ(Columbus(), nullptr);
    }
}

// A group that line A counts longer than line B has its missing names read as empty: the problem
// comes in with the names the line holds.
TEST_F(RegressionPlugin, AGroupLongerThanLineBTakesTheNamesItHolds)
{
    ImportProblemFile(
        "2\n1 0 0 1 1 0 5 0 0 0 0 0 0 0\nregdata Y X1 X2\n1 0 0 1 1 0 2147483647 0 0 0 0 0 0 0\nregdata Y X2\n");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    ASSERT_NE(Columbus(), nullptr);
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(Columbus()->GetId()), QStringList({ "Problem 1", "Problem 2" }));
    EXPECT_TRUE(Log().contains(QStringLiteral("Independent variables = X1, X2"))) << qPrintable(Log());
    EXPECT_TRUE(Log().contains(QStringLiteral("Independent variables = X2"))) << qPrintable(Log());
}

// A file that counts no problems by the time the import reads it asks for nothing: no warning,
// no model; the shapefile's geography, provided first, stays.
TEST_F(RegressionPlugin, AFileOfNoProblemsEndsTheImportQuietly)
{
    ImportProblemFile(GeneralProblem, "0\n");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_NE(Columbus(), nullptr);
    EXPECT_EQ(SavedModelCount(), 0);
    EXPECT_EQ(VELT_Progress::Dialog(), nullptr);
}

TEST_F(RegressionPlugin, ModelsOfADeletedDatasetAreGoneAndStayGoneAfterReopening)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000)) << qPrintable(warnings.join('\n'));
    const int geo = Columbus()->GetId();
    // The first problem of another file: its task shows its own model chosen, not the first row.
    Export<ImportFunction>("ImportQuorvantaProblem")(0, geo, QStringLiteral("Without X2"), 1, {}, false, DatasetId("Y"),
                                                     -1, { DatasetId("X1") }, {}, -1, {}, {}, {}, 0, 0);
    ASSERT_EQ(SavedStore()->GetRegressionModelNames(geo), QStringList({ "Problem 1", "Without X2" }));
    EditableListParameter* first = ModelList();
    ASSERT_EQ(Entries(first), QStringList({ "Problem 1", "Without X2" }));
    ASSERT_NE(ModelList(true), first);
    EXPECT_EQ(ModelList(true)->getValueString(), QStringLiteral("Without X2"));

    ASSERT_TRUE(VELT_RemoveDataset(DatasetId("X2")));
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(geo), QStringList({ "Without X2" }));
    EXPECT_EQ(Entries(first), QStringList({ "Without X2" }));
    EXPECT_TRUE(Export<bool (*)(const QList<int>&)>("VELTDatasetsInUse")({ DatasetId("X1") }));
    EXPECT_FALSE(Export<bool (*)(const QList<int>&)>("VELTDatasetsInUse")({}));

    const QString path = folder.filePath(QStringLiteral("after-delete.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    Action("New")->trigger();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(Columbus()->GetId()), QStringList({ "Without X2" }));
}

struct ProblemKind
{
    int type;
    bool accepted;
    const char* message;
};

TEST_F(RegressionPlugin, OtherProblemKindsAreOnlyReported)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000));
    const int geo = Columbus()->GetId();
    const ProblemKind kinds[] = {
        { 0, true, "Problem 3 (model type: explore) successfully imported" },
        { 2, true,
          "Problem 3 (model type: trend surface regression) requires further dataset manipulation.\nPlease "
          "consult the help (under Reconstructing problem file analyses) for further instructions." },
        { 5, true, "Problem 3 (model type: ANOVA) requires further dataset manipulation." },
        { 6, false, "Problem 3 is not a recognized analysis type" },
    };
    const auto import = Export<ImportFunction>("ImportQuorvantaProblem");
    for (const ProblemKind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const int logged = Log().size();
        EXPECT_EQ(import(2, geo, QStringLiteral("Problem 3"), kind.type, {}, true, DatasetId("Y"), 0,
                         { DatasetId("X1") }, {}, -1, {}, {}, {}, 2, 0),
                  kind.accepted);
        const QString added = Log().mid(logged);
        EXPECT_TRUE(added.contains(QString::fromUtf8(kind.message))) << qPrintable(added);
        // The summary follows every recognised kind, never the unknown one.
        EXPECT_EQ(added.contains(QStringLiteral("Using zero intercept\nDependent variable = Y\nIndependent variables = "
                                                "X1\nTrend order = 2")),
                  kind.accepted);
        EXPECT_FALSE(added.contains(QStringLiteral("Lagged dependent variable")));
    }
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(geo), QStringList({ "Problem 1" }));
}

struct SummaryCase
{
    const char* what;
    std::function<void(ImportedProblem&)> fill;
    const char* text;
};

TEST_F(RegressionPlugin, TheProblemSummaryListsWhatTheProblemHolds)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000));
    const int y = DatasetId("Y"), x1 = DatasetId("X1"), x2 = DatasetId("X2");
    const SummaryCase cases[] = {
        { "the dependent variable alone", [](ImportedProblem&) {}, " Dependent variable = Y\n" },
        { "a lagged dependent id of 0", [](ImportedProblem& p) { p.laggedDependentId = 0; }, " Dependent variable = Y\n" },
        { "a lagged dependent id of -1", [](ImportedProblem& p) { p.laggedDependentId = -1; },
          " Dependent variable = Y\n" },
        { "an unknown weight set and dataset",
          [](ImportedProblem& p) {
              p.weightSetIds = { 987654 };
              p.independentIds = { 987654 };
          },
          "Spatial weight datasets = \n Dependent variable = Y\nIndependent variables = \n" },
        { "every part",
          [=](ImportedProblem& p) {
              p.zeroIntercept = true;
              p.laggedDependentId = x1;
              p.independentIds = { x1, x2 };
              p.laggedIndependentIds = { x2 };
              p.structuralId = x2;
              p.expansionIds = { x1 };
              p.heteroskedasticIds = { x2, x1 };
              p.instrumentalIds = { y };
              p.trendOrder = 2;
              p.expansionOrder = 3;
          },
          "Using zero intercept\n Dependent variable = Y\nLagged dependent variable = X1\nIndependent variables = X1, "
          "X2\nLagged independent variables = X2\nStructural variable = X2\nExpansion variables = X1\n"
          "Heteroskedastic variables = X2, X1\nInstrumental variables = Y\nTrend order = 2\nExpansion order = 3\n" },
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        ImportedProblem problem;
        problem.geographyId = Columbus()->GetId();
        problem.dependentId = y;
        c.fill(problem);
        QString summary = QStringLiteral("left over");
        BuildProblemSummary(problem, summary);
        EXPECT_EQ(summary, QString::fromUtf8(c.text));
    }
}

TEST_F(RegressionPlugin, AProblemFileOfAnUnknownKindIsRefusedAfterItsData)
{
    ImportProblemFile("1\n6 0 0 1 1 0 1 0 0 0 0 0 0 0\nregdata Y X1\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, 10000));
    EXPECT_EQ(warnings, QStringList({ "Quorvanta: The problem file could not be processed" }));
    EXPECT_TRUE(Log().contains(QStringLiteral("Problem 1 is not a recognized analysis type")));
    // What was imported before the refusal stays.
    ASSERT_NE(Columbus(), nullptr);
    EXPECT_GE(DatasetId("X1"), 0);
    EXPECT_TRUE(SavedStore()->RegressionModels().value(Columbus()->GetId()).isEmpty());
}

TEST_F(RegressionPlugin, AStoredMixedModelWhoseUpperGeographyIsGoneIsDropped)
{
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000));
    const int geo = Columbus()->GetId();
    RegressionModelManager written;
    written.AddMixedRegressionModel(geo, new MixedRegressionModel(geo, "gone", DatasetId("Y"), false, -1, 9999, true,
                                                                  { DatasetId("X1") }, {}, {}, false));
    written.AddMixedRegressionModel(geo, new MixedRegressionModel(geo, "kept", DatasetId("Y"), false, -1, geo, true,
                                                                  { DatasetId("X1") }, {}, {}, false));
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    written.SaveToStream(out);
    QDataStream in(payload);
    Export<void (*)(QDataStream&, int)>("RestoreDLLState")(in, serializationVersionNumber);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(SavedStore()->GetMixedRegressionModelNames(geo), QStringList({ "kept" }));
}

TEST_F(RegressionPlugin, TheTabExportsRefuseWhatTheyDoNotKnow)
{
    const auto create = Export<CreateFunction>("CreateMethodTabWidget");
    EXPECT_EQ(create(740, 9001, {}, {}, {}, {}), nullptr);
    QByteArray bytes("untouched");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    EXPECT_TRUE(Export<bool (*)(QDataStream&, int, int)>("RestoreMethodDialogSettings")(stream, 9001, 202006));
    EXPECT_EQ(buffer.pos(), 0);
    Export<EntryPoint::RunTabMethod>("RunTabMethod")(9001);
    Export<void (*)(int)>("DeleteMethodTabWidget")(9001);

    // A tab number given twice: the first dialog goes with its panel (the sanitizer's leak check
    // would find it otherwise), the second stays until its tab goes.
    QPointer<QWidget> first = create(700, 9002, {}, {}, {}, {});
    ASSERT_FALSE(first.isNull());
    QPointer<QWidget> second = create(750, 9002, {}, {}, {}, {});
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    Export<void (*)(int)>("DeleteMethodTabWidget")(9002);
    EXPECT_TRUE(second.isNull());

    // Change kinds the store does not know leave it as it was.
    ImportProblemFile(GeneralProblem);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ModelList() != nullptr; }, 10000));
    const auto changed = Export<void (*)(int, const QList<DatasetProps>&, int)>("VELTDatasetsChanged");
    QList<DatasetProps> datasets;
    datasets.append(VELT_GetDatasetProperties(DatasetId("X1")));
    for (int kind : { 0, 2, 3, 9 })
        changed(Columbus()->GetId(), datasets, kind);
    EXPECT_EQ(SavedStore()->GetRegressionModelNames(Columbus()->GetId()), QStringList({ "Problem 1" }));
}

namespace {

// A new user imports columbus, opens Methods > Regression > Aspatial regression, presses Create
// in the model list, defines CRIME on HOVAL and INC in the definition dialog and presses Run.
class AspatialTab : public RegressionPlugin
{
protected:
    void DefineCrimeModelAndRun()
    {
        ImportShapefile("columbus");
        OpenRegressionMethod(methodName);
        ASSERT_FALSE(HasFatalFailure());
        EditableListParameter* list = ModelList(true);
        ASSERT_NE(list, nullptr);
        QPushButton* run = controller->GetTaskManager()->runButton();
        // Columbus is the only geography, so it is chosen; without a model there is nothing to run.
        EXPECT_TRUE(list->createButton()->isEnabled());
        EXPECT_FALSE(run->isEnabled());

        script.On("TermsDlg", [](QWidget* modal) {
            DialogScript::Later(modal, [modal] {
                EXPECT_EQ(modal->findChild<QLineEdit*>(QStringLiteral("mModelNameLineEdit"))->text(),
                          QStringLiteral("Regression model"));
                DefineLinearModel(modal, QStringLiteral("CRIME"), { QStringLiteral("INC"), QStringLiteral("HOVAL") });
            });
        });
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        ASSERT_EQ(Entries(list), QStringList({ "Regression model" }));
        EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join(' '));
        {
            const auto store = SavedStore();
            const int geo = Columbus()->GetId();
            ASSERT_EQ(store->GetRegressionModelIds(geo).size(), 1);
            const RegressionModel* model = store->GetRegressionModel(geo, store->GetRegressionModelIds(geo).first());
            EXPECT_EQ(model->GetDependentId(), DatasetId("CRIME"));
            // The terms come in the rows' order, the table's: HOVAL before INC.
            ASSERT_EQ(model->GetTerms().size(), 2);
            EXPECT_EQ(model->GetTerms()[0].datasetIds, QList<int>({ DatasetId("HOVAL") }));
            EXPECT_EQ(model->GetTerms()[1].datasetIds, QList<int>({ DatasetId("INC") }));
        }
        BeforeRun();
        ASSERT_TRUE(run->isEnabled());
        logged = Log().size();
        QTest::mouseClick(run, Qt::LeftButton);
    }

    // What the user sets in the tab after defining the model.
    virtual void BeforeRun() {}

    // A result dataset's values at columbus's start, where every object has one.
    QVector<double> ResultValues(const char* name) const
    {
        const qint64 time = VELT_GetGeographyProperties(Columbus()->GetId()).timeBounds.startTime;
        QVector<double> read;
        QSet<int> missing;
        EXPECT_TRUE(VELT_GetDataValues(DatasetId(name), 0, time, read, missing)) << name;
        EXPECT_TRUE(missing.isEmpty()) << name;
        return read;
    }

    // The map window the run opened, once it has drawn; null when none appears.
    MMapWindow* SettledMap() const
    {
        MMapWindow* map = nullptr;
        const bool settled = QTest::qWaitFor(
            [&] {
            for (QWidget* view : controller->GetViews())
                if (auto* window = qobject_cast<MMapWindow*>(view))
                    map = window;
            return map && MapSettled(map);
            },
            20000);
        return settled ? map : nullptr;
    }

    const char* methodName = "Aspatial regression";
    int logged = 0;
};

} // namespace

TEST_F(AspatialTab, ANewUserDefinesAModelAndRunsIt)
{
    DefineCrimeModelAndRun();
    QPushButton* run = controller->GetTaskManager()->runButton();
    const QString added = Log().mid(logged);
    EXPECT_TRUE(added.contains(QStringLiteral("Aspatial regression method invoked on "))) << qPrintable(added);
    EXPECT_TRUE(added.contains(QStringLiteral("Input parameters:"))) << qPrintable(added);
    EXPECT_TRUE(added.contains(QStringLiteral("Settings for regression model \"Regression model\"")))
        << qPrintable(added);
    EXPECT_TRUE(added.contains(QString(80, QLatin1Char('-')))) << qPrintable(added);
    EXPECT_TRUE(run->isEnabled());
}

namespace {

// R's lm(CRIME ~ INC + HOVAL) on columbus, from tests/data/regression/fits.R: the response, the
// fitted values and their standard errors.
struct ColumbusLm
{
    QVector<double> y, fitted, sefit;
};

ColumbusLm ReadColumbusLm()
{
    QFile file(TestPaths::Data() + QStringLiteral("/regression/fits.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    ColumbusLm fit;
    bool inCase = false;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.first() == QLatin1String("case")) {
            inCase = fields.value(1) == QLatin1String("columbus_lm");
            continue;
        }
        QVector<double>* target = nullptr;
        if (fields.first() == QLatin1String("y"))
            target = &fit.y;
        else if (fields.first() == QLatin1String("fitted"))
            target = &fit.fitted;
        else if (fields.first() == QLatin1String("sefit"))
            target = &fit.sefit;
        if (!inCase || !target)
            continue;
        for (int i = 1; i < fields.size(); ++i)
            target->append(fields[i].toDouble());
    }
    return fit;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
           && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// The grabbed map shows the colour (within 1 per channel) at a point inside the object's polygon.
void ExpectFilled(MMapWindow* map, const QImage& image, MGeoVectorData* geography, int object, QRgb colour)
{
    QPointF inside;
    ASSERT_TRUE(PolygonOfObject::PointInside(geography, unsigned(object), inside)) << object;
    const QPoint pixel = map->GetMapCanvas()->mapFromScene(inside);
    ASSERT_TRUE(image.rect().contains(pixel)) << object;
    EXPECT_TRUE(Near(image.pixel(pixel) | 0xff000000u, colour))
        << "object " << object << ": " << std::hex << image.pixel(pixel);
}

} // namespace

TEST_F(AspatialTab, ItsRunOnColumbusGivesLmsFitAndMapsItsResiduals)
{
    const ColumbusLm lm = ReadColumbusLm();
    ASSERT_EQ(lm.fitted.size(), 49);
    DefineCrimeModelAndRun();
    const auto values = [this](const char* name) { return ResultValues(name); };
    const QVector<double> mean = values("Estimated mean"), residuals = values("Residuals"),
                          errors = values("Std err of mean");
    ASSERT_EQ(mean.size(), 49);
    ASSERT_EQ(residuals.size(), 49);
    ASSERT_EQ(errors.size(), 49);
    int smallest = 0, largest = 0, nearestZero = 0;
    for (int i = 0; i < 49; ++i) {
        EXPECT_NEAR(mean[i], lm.fitted[i], 1e-9 * std::max(1.0, std::fabs(lm.fitted[i]))) << i;
        EXPECT_NEAR(residuals[i], lm.y[i] - lm.fitted[i], 1e-9 * std::max(1.0, std::fabs(lm.y[i]))) << i;
        EXPECT_NEAR(errors[i], lm.sefit[i], 1e-9 * std::max(1.0, lm.sefit[i])) << i;
        smallest = lm.y[i] - lm.fitted[i] < lm.y[smallest] - lm.fitted[smallest] ? i : smallest;
        largest = lm.y[i] - lm.fitted[i] > lm.y[largest] - lm.fitted[largest] ? i : largest;
        nearestZero =
            std::fabs(lm.y[i] - lm.fitted[i]) < std::fabs(lm.y[nearestZero] - lm.fitted[nearestZero]) ? i : nearestZero;
    }
    // The residual map runs from green at the smallest residual through white to purple at the
    // largest: the polygons of those two objects are filled with the ends of the ramp.
    MMapWindow* map = SettledMap();
    ASSERT_TRUE(map);
    const QImage image = map->GetMapCanvas()->viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xff000000u);
    EXPECT_TRUE(colours.contains(0xff1b7837u)) << "object " << smallest;
    EXPECT_TRUE(colours.contains(0xff762a83u)) << "object " << largest;
    // Inside the polygons of the smallest and the largest residual, the ramp's green and purple;
    // inside the one nearest zero, white moved toward the end of its sign by its share of that end
    // (the ramp runs in straight lines between its three stops).
    const double low = lm.y[smallest] - lm.fitted[smallest], high = lm.y[largest] - lm.fitted[largest];
    const double near = lm.y[nearestZero] - lm.fitted[nearestZero];
    const QRgb end = near < 0 ? 0xff1b7837u : 0xff762a83u;
    const double share = near < 0 ? near / low : near / high;
    const auto towards = [share](int white, int to) { return int(std::lround(white + (to - white) * share)); };
    const QRgb nearWhite = qRgb(towards(255, qRed(end)), towards(255, qGreen(end)), towards(255, qBlue(end)));
    const struct
    {
        int object;
        QRgb colour;
    } shown[] = { { smallest, 0xff1b7837u }, { nearestZero, nearWhite }, { largest, 0xff762a83u } };
    for (const auto& s : shown)
        ExpectFilled(map, image, Columbus(), s.object, s.colour);
}

namespace {

// R's lagsarlm of CRIME on INC and HOVAL with columbus's row-standardised queen weights, from
// tests/data/spatialreg/spatialreg.R: the reduced-form means, rho W y + X b, the residuals, the
// standard errors of the means and rho.
QMap<QString, QVector<double>> ReadColumbusLag()
{
    QFile file(TestPaths::Data() + QStringLiteral("/spatialreg/spatialreg.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QVector<double>> lag;
    bool inCase = false;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.first() == QLatin1String("case")) {
            inCase = fields.value(1) == QLatin1String("columbus_W");
            continue;
        }
        if (!inCase || !fields.first().startsWith(QLatin1String("lag.")))
            continue;
        QVector<double>& values = lag[fields.first()];
        for (int i = 1; i < fields.size(); ++i)
            values.append(fields[i].toDouble());
    }
    return lag;
}

// A new user imports columbus, defines CRIME on HOVAL and INC in the spatial regression tab, makes
// a queen contiguity set weighted by neighbour count in the weight set dialog, chooses it and the
// spatial lag model, and presses Run.
class SpatialTab : public AspatialTab
{
protected:
    SpatialTab() { methodName = "Spatial regression"; }

    void BeforeRun() override
    {
        script.On("CreateAdjacencySetDlg", [](QWidget* modal) {
            DialogScript::Later(modal, [modal] {
                QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("queenRadioButton")),
                                  Qt::LeftButton);
                QTest::mouseClick(
                    modal->findChild<QAbstractButton*>(QStringLiteral("neighborCountPolyWeightRadioButton")),
                    Qt::LeftButton);
                Press(modal, "OKButton");
            });
        });
        auto* item = static_cast<MSpatialWeightsItem*>(controller->GetWeightsView()->FindItem(Columbus()));
        ASSERT_TRUE(item);
        const std::unique_ptr<QMenu> menu = item->CreateContextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Define new spatial weight set"))
                action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Columbus()->GetSpatialWeightsIds().size() == 1; }, 10000));
        QWidget* panel = ModelList(true)->window();
        for (QWidget* parent = ModelList(true); parent; parent = parent->parentWidget())
            if (parent->findChild<SpatialWeightSetParameter*>(QStringLiteral("spatialWeightSetParameter")))
                panel = parent;
        auto* weights = panel->findChild<SpatialWeightSetParameter*>(QStringLiteral("spatialWeightSetParameter"));
        ASSERT_TRUE(weights);
        ASSERT_TRUE(QTest::qWaitFor([weights] { return weights->weightSetCombo()->count() > 0; }, 10000));
        const int set = weights->weightSetCombo()->findData(Columbus()->GetSpatialWeightsIds().first());
        weights->weightSetCombo()->setCurrentIndex(set >= 0 ? set : 0);
        emit weights->weightSetCombo()->activated(weights->weightSetCombo()->currentIndex());
        QWidget* type = panel->findChild<QWidget*>(QStringLiteral("mRegressionTypePar"));
        ASSERT_TRUE(type);
        auto* types = type->findChild<QComboBox*>();
        ASSERT_TRUE(types);
        EXPECT_EQ(types->currentText(), QStringLiteral("Spatial lag"));
        // Away and back, as a user who looked at the other choices.
        for (const QString& choice : { QStringLiteral("Spatial error"), QStringLiteral("Spatial lag") }) {
            types->setCurrentIndex(types->findText(choice));
            emit types->activated(types->currentIndex());
        }
    }
};

} // namespace

TEST_F(SpatialTab, ItsLagRunOnColumbusGivesLagsarlmsFitAndMapsItsResiduals)
{
    const QMap<QString, QVector<double>> lag = ReadColumbusLag();
    ASSERT_EQ(lag.value(QStringLiteral("lag.mean")).size(), 49);
    DefineCrimeModelAndRun();
    const auto values = [this](const char* name) { return ResultValues(name); };
    const struct
    {
        const char* dataset;
        const char* key;
    } outputs[] = { { "Estimated mean", "lag.mean" },
                    { "LeSage-Pace estimate", "lag.fitted" },
                    { "Residuals", "lag.residuals" },
                    { "Std err of mean", "lag.sefit" } };
    for (const auto& output : outputs) {
        const QVector<double> got = values(output.dataset), expected = lag.value(QString::fromLatin1(output.key));
        ASSERT_EQ(got.size(), 49) << output.dataset;
        for (int i = 0; i < 49; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i])))
                << output.dataset << " " << i;
    }
    // The report's rho and its standard error, to the digits the report shows.
    const QString added = Log().mid(logged);
    EXPECT_TRUE(added.contains(QStringLiteral("Spatial regression results for time interval"))) << qPrintable(added);
    const QRegularExpression rhoRow(QStringLiteral("Rho\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch rho = rhoRow.match(added);
    ASSERT_TRUE(rho.hasMatch()) << qPrintable(added);
    EXPECT_NEAR(rho.captured(1).toDouble(), lag.value(QStringLiteral("lag.rho")).value(0), 1e-6);
    EXPECT_NEAR(rho.captured(2).toDouble(), lag.value(QStringLiteral("lag.rhose")).value(0), 1e-6);

    // The residual map: the polygons of the smallest and the largest residual in the ramp's green
    // and purple.
    const QVector<double> residuals = lag.value(QStringLiteral("lag.residuals"));
    const int smallest = int(std::min_element(residuals.begin(), residuals.end()) - residuals.begin());
    const int largest = int(std::max_element(residuals.begin(), residuals.end()) - residuals.begin());
    MMapWindow* map = SettledMap();
    ASSERT_TRUE(map);
    const QImage image = map->GetMapCanvas()->viewport()->grab().toImage();
    const struct
    {
        int object;
        QRgb colour;
    } shown[] = { { smallest, 0xff1b7837u }, { largest, 0xff762a83u } };
    for (const auto& s : shown)
        ExpectFilled(map, image, Columbus(), s.object, s.colour);
}

// A main window of 1024 by 768 whose task manager the user has dragged to 280 pixels: the spatial
// regression tab's settings page shows each name with its field inside the view, the field under
// the name where the two do not fit side by side. In a window of 1600 by 1000 with the task manager
// dragged to 600 pixels, every field stands beside its name.
TEST_F(RegressionPlugin, ANarrowTaskManagerShowsEachSettingWithItsField)
{
    ImportShapefile("columbus");
    OpenRegressionMethod("Spatial regression");
    ASSERT_FALSE(HasFatalFailure());
    auto* dock = qobject_cast<QDockWidget*>(controller->GetTaskManager()->parentWidget());
    ASSERT_TRUE(dock);
    ParameterList* panel = nullptr;
    for (QWidget* parent = ModelList(true); parent && !panel; parent = parent->parentWidget())
        panel = qobject_cast<ParameterList*>(parent);
    ASSERT_TRUE(panel);
    QWidget* page = panel->findChild<QWidget*>(QStringLiteral("regression_settings_page"));
    ASSERT_TRUE(page);
    QTest::mouseClick(controller->GetTaskManager()->nextButton(), Qt::LeftButton);
    ASSERT_EQ(panel->currentWidget(), page);
    auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_TRUE(area);

    const struct
    {
        QSize window;
        int dockWidth;
        bool sideBySide;
    } widths[] = { { QSize(1024, 768), 280, false }, { QSize(1600, 1000), 600, true } };
    for (const auto& step : widths) {
        controller->resize(step.window);
        QTRY_COMPARE_WITH_TIMEOUT(controller->size(), step.window, 10000);
        controller->resizeDocks({ dock }, { step.dockWidth }, Qt::Horizontal);
        QTRY_COMPARE_WITH_TIMEOUT(dock->width(), step.dockWidth, 5000);
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        KeepArtefactPicture(dock->grab().toImage(), QStringLiteral("regression"),
                            QStringLiteral("settings-in-a-dock-%1-wide").arg(step.dockWidth));
        QStringList names;
        for (CustomMethodParameter* parameter : page->findChildren<CustomMethodParameter*>()) {
            if (!parameter->isVisible())
                continue;
            QLabel* label = FieldPlacement::Name(parameter);
            QWidget* field = FieldPlacement::Field(parameter);
            ASSERT_TRUE(label && field) << qPrintable(parameter->objectName());
            names.append(label->text());
            const std::string what =
                label->text().toStdString() + " in a dock " + std::to_string(step.dockWidth) + " wide";
            const QRect name = FieldPlacement::In(label, area->viewport());
            const QRect control = FieldPlacement::In(field, area->viewport());
            const FieldPlacement::Placed placed = FieldPlacement::Of(name, control);
            if (step.sideBySide)
                EXPECT_EQ(placed, FieldPlacement::Placed::Beside) << what;
            else
                EXPECT_NE(placed, FieldPlacement::Placed::Elsewhere)
                    << what << ": the field " << FieldPlacement::Describe(control) << " by the name "
                    << FieldPlacement::Describe(name);
            for (const QRect& shown : { name, control })
                EXPECT_TRUE(area->viewport()->rect().contains(shown))
                    << what << ": " << FieldPlacement::Describe(shown) << " in a view of "
                    << FieldPlacement::Describe(area->viewport()->rect());
        }
        for (const char* expected : { "Regression type:", "Start time:", "End time:" })
            EXPECT_TRUE(names.contains(QString::fromLatin1(expected)))
                << expected << " in " << qPrintable(names.join(' '));
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "in a dock " << step.dockWidth << " wide";
    }
}

namespace {

// A new user imports baltim's house sales, opens Methods > Regression > Geographically weighted
// regression, defines PRICE on NROOM, AGE and SQFT in the definition dialog, chooses neighbours
// within a range of 30, the Gaussian kernel and types the bandwidth 12, asks for the term
// datasets and presses Run.
class GwrTab : public RegressionPlugin
{
protected:
    MGeoVectorData* Baltim() const { return Geography(QStringLiteral("baltim")); }

    // Opens the page of the tab's settings with that title, as a click on its heading does.
    static void OpenPage(QWidget* panel, const char* title)
    {
        QList<QToolBox*> boxes = panel->findChildren<QToolBox*>();
        if (auto* own = qobject_cast<QToolBox*>(panel))
            boxes.prepend(own);
        for (QToolBox* pages : boxes)
            for (int i = 0; i < pages->count(); ++i)
                if (pages->itemText(i) == QLatin1String(title)) {
                    pages->setCurrentIndex(i);
                    return;
                }
        ADD_FAILURE() << "no page " << title;
    }
    // The editor of a setting the user sees, null (with a failure) otherwise.
    template <class Editor>
    static Editor* Shown(QWidget* panel, const char* parameter)
    {
        auto* widget = panel->findChild<QWidget*>(QString::fromLatin1(parameter));
        EXPECT_TRUE(widget && widget->isVisible()) << parameter;
        Editor* editor = widget && widget->isVisible() ? widget->findChild<Editor*>() : nullptr;
        EXPECT_TRUE(editor) << parameter;
        return editor;
    }
    static void Pick(QWidget* panel, const char* parameter, const char* text)
    {
        auto* box = Shown<QComboBox>(panel, parameter);
        ASSERT_TRUE(box) << parameter;
        const int row = box->findText(QString::fromLatin1(text));
        ASSERT_GE(row, 0) << parameter << " " << text;
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    static void Type(QWidget* panel, const char* parameter, const char* text)
    {
        auto* line = Shown<QLineEdit>(panel, parameter);
        ASSERT_TRUE(line) << parameter;
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(text));
        QTest::keyClick(line, Qt::Key_Tab);
    }

    void DefineAndRun()
    {
        ImportShapefile("baltim");
        OpenRegressionMethod("Geographically weighted regression");
        ASSERT_FALSE(HasFatalFailure());
        EditableListParameter* list = ModelList(true);
        ASSERT_NE(list, nullptr);
        script.On("TermsDlg", [](QWidget* modal) {
            DialogScript::Later(modal, [modal] {
                DefineLinearModel(modal, QStringLiteral("PRICE"),
                                  { QStringLiteral("NROOM"), QStringLiteral("AGE"), QStringLiteral("SQFT") });
            });
        });
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        ASSERT_EQ(Entries(list), QStringList({ "Regression model" }));
        EXPECT_TRUE(script.unexpected.isEmpty()) << qPrintable(script.unexpected.join(' '));

        QWidget* panel = list;
        while (panel->parentWidget() && !panel->findChild<QWidget*>(QStringLiteral("mWeightMethodPar")))
            panel = panel->parentWidget();
        OpenPage(panel, "Regression settings");
        Pick(panel, "mOutputGeoTypePar", "Same as source");
        Pick(panel, "mRegressionTypePar", "Linear");
        Pick(panel, "mNeighborMethodPar", "Range");
        Type(panel, "mRangePar", "30");
        OpenPage(panel, "Weight settings");
        Pick(panel, "mWeightMethodPar", "Gaussian");
        Pick(panel, "mBandwidthMethodPar", "Specify");
        Type(panel, "mBandwidthPar", "12");
        OpenPage(panel, "More settings");
        Pick(panel, "mUseWeightDatasetPar", "No");
        Pick(panel, "mOutputTermDatasetsPar", "Yes");
        QPushButton* run = controller->GetTaskManager()->runButton();
        ASSERT_TRUE(run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([run] { return run->isEnabled(); }, 60000));
    }

    // A result dataset's values at baltim's start, missing ones NaN.
    QVector<double> ResultValues(const QString& name) const
    {
        const int id = Dataset(Baltim(), name);
        EXPECT_GE(id, 0) << name.toStdString();
        const qint64 time = VELT_GetGeographyProperties(Baltim()->GetId()).timeBounds.startTime;
        QVector<double> read;
        QSet<int> missing;
        EXPECT_TRUE(VELT_GetDataValues(id, 0, time, read, missing)) << name.toStdString();
        for (int i : missing)
            if (i >= 0 && i < read.size())
                read[i] = NAN;
        return read;
    }
};

} // namespace

// Every location's values are those worked by hand in R from the formulas (tests/data/gwr/gwr.R,
// its Gaussian case over a range of 30 with bandwidth 12).
TEST_F(GwrTab, ItsRunOnBaltimGivesTheLocalFitsWorkedInR)
{
    const GWRCase& r = GWRReference::Get().cases[QStringLiteral("gaussian_range30")];
    ASSERT_EQ(r.locations.size(), 211);
    ASSERT_EQ(r.bandwidth, 12.0);
    DefineAndRun();
    const QString added = Log();
    EXPECT_TRUE(added.contains(QStringLiteral("Settings for regression model \"Regression model\"")))
        << qPrintable(added);
    const struct
    {
        QString dataset;
        std::function<double(const GWRLocation&)> figure;
    } outputs[] = {
        { QStringLiteral("Estimated mean of PRICE"), [](const GWRLocation& l) { return l.Fitted(); } },
        { QStringLiteral("Residuals"), [](const GWRLocation& l) { return l.Residual(); } },
        { QStringLiteral("Std err of mean"), [](const GWRLocation& l) { return l.FittedError(); } },
        { QStringLiteral("R-square"), [](const GWRLocation& l) { return l.RSquare(); } },
        { QStringLiteral("Intercept"), [](const GWRLocation& l) { return l.Beta(0); } },
        { QStringLiteral("Coefficient 1"), [](const GWRLocation& l) { return l.Beta(1); } },
        { QStringLiteral("Coefficient 2"), [](const GWRLocation& l) { return l.Beta(2); } },
        { QStringLiteral("Coefficient 3"), [](const GWRLocation& l) { return l.Beta(3); } },
        { QStringLiteral("Coefficient 3 std error"), [](const GWRLocation& l) { return l.Error(3); } },
    };
    for (const auto& output : outputs) {
        const QVector<double> got = ResultValues(output.dataset);
        ASSERT_EQ(got.size(), 211) << output.dataset.toStdString();
        int fitted = 0;
        for (const GWRLocation& l : r.locations) {
            if (!l.fitted) {
                EXPECT_TRUE(std::isnan(got[l.index])) << output.dataset.toStdString() << " " << l.index;
                continue;
            }
            ++fitted;
            const double expected = output.figure(l);
            EXPECT_NEAR(got[l.index], expected, 1e-9 * std::max(1.0, std::fabs(expected)))
                << output.dataset.toStdString() << " " << l.index;
        }
        EXPECT_GT(fitted, 200) << output.dataset.toStdString();
    }
}
