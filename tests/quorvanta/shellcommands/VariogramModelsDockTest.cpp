// The dock's page "Variogram models" as a user meets it, on meuse of package sp
// (tests/data/variogram/meuse_points.txt) with its datasets log zinc and trend, in a new project
// and in one saved and opened again: a model defined from the geography's row; View, from the
// model's menu and by a double click, opening the dialog loaded with the model and every estimator,
// an edit there and OK replacing the stored model under its id; Define, from the dataset's menu and
// by a double click on its row, opening the dialog on that dataset with every estimator, and OK
// adding the model to it.

#include "DialogDriving.h"
#include "DockDriving.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MeuseGeography.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "UserKeys.h"
#include "dataview/MDataView.h"
#include "variogram/MVariogramModelsView.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << qPrintable(text) << '"'; }

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QStringList everyEstimator { "Traditional", "Standardized", "Residuals", "Weighted", "Poisson" };

QStringList Estimators(const VariogramModelDlg& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.mEstimatorCombo->count(); ++i)
        texts << dialog.mEstimatorCombo->itemText(i);
    return texts;
}

// The parameter says whether the project is saved and opened again before the models are used.
class VariogramModelsDock : public ShellFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        mSavedChooser = Controller::fileChooser;
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) { return chosen; };
        Start();
        mSavedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
        ASSERT_NO_FATAL_FAILURE(AddMeuseGeography(*controller, mFolder.path(), { "log zinc", "trend" }));
        controller->UpdateActions();
        ASSERT_NO_FATAL_FAILURE(ShowModelsPage());
    }

    void TearDown() override
    {
        Controller::warningBox = mSavedWarning;
        Controller::fileChooser = mSavedChooser;
        ShellFixture::TearDown();
    }

    MVariogramModelsView* View() const { return controller->GetVariogramModelsView(); }

    // The page's tab clicked in the dock.
    void ShowModelsPage() const
    {
        auto* tabs = qobject_cast<QTabWidget*>(View()->parentWidget()->parentWidget());
        ASSERT_TRUE(tabs);
        ASSERT_TRUE(QTest::qWaitFor([tabs] { return tabs->isVisible(); }, 5000)) << "the dock is hidden";
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(View())).center());
        ASSERT_EQ(tabs->currentWidget(), View());
    }

    QStringList Lines() const { return DockDriving::Lines(View()); }
    QTreeWidgetItem* Item(const QString& text) const { return DockDriving::Item(View(), text); }
    void DoubleClick(const QString& item) const { DockDriving::DoubleClick(View(), item); }
    void ChooseInMenu(const QString& item, const QString& entry) const
    {
        DockDriving::ChooseInMenu(View(), item, entry);
    }
    static void Drive(const char* what, const std::function<void()>& command,
                      const std::function<void(VariogramModelDlg&)>& drive)
    {
        DockDriving::DriveModelDialog(what, command, drive);
    }

    MDataSource* Source() const
    {
        for (MGeoData* geography : controller->GetGeoData())
            if (geography->GetName() == QStringLiteral("meuse"))
                return geography->GetDataSource();
        return nullptr;
    }

    DataId Trend() const { return ::DatasetNamed(Source(), QStringLiteral("trend")); }

    QList<int> TrendModels() const
    {
        QList<int> ids;
        EXPECT_TRUE(Source()->GetVariogramModelIds(Trend(), ids));
        return ids;
    }

    VariogramModel Stored(int id) const
    {
        VariogramModel model;
        EXPECT_TRUE(Source()->GetVariogramModel(Trend(), id, model)) << id;
        return model;
    }

    // File > Save as, File > New, File > Open project.
    void SaveAndReopen()
    {
        chosen = mFolder.filePath(QStringLiteral("models.qzp"));
        for (const char* command : { "Save as", "New", "Open project" }) {
            QAction* action = Action(command);
            ASSERT_TRUE(action && action->isEnabled()) << command;
            action->trigger();
            if (QLatin1String(command) == QLatin1String("New")) {
                QTRY_VERIFY_WITH_TIMEOUT(controller->GetGeoData().isEmpty(), 10000);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(Source() && Source()->GetDatasetIds().size() == 2, 20000);
        ASSERT_NO_FATAL_FAILURE(ShowModelsPage());
    }

    DataId DatasetNamed(const QString& name) const { return ::DatasetNamed(Source(), name); }

    // The dataset's stored models by id.
    QMap<int, VariogramModel> Models(const DataId& dataset) const
    {
        QMap<int, VariogramModel> models;
        QList<int> ids;
        EXPECT_TRUE(Source()->GetVariogramModelIds(dataset, ids));
        for (int id : ids)
            EXPECT_TRUE(Source()->GetVariogramModel(dataset, id, models[id])) << id;
        return models;
    }

    // "Define new variogram model" on the geography's row: the dataset picked, the name typed, OK.
    void Define(const QString& dataset, const QString& name)
    {
        Drive(
            "Define", [&] { ChooseInMenu(QStringLiteral("meuse"), QStringLiteral("Define new variogram model")); },
            [&](VariogramModelDlg& dialog) {
            DialogDriving::Choose(dialog.mDatasetCombo, dataset);
            QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
            Name(dialog, name);
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
            });
    }

    static void Name(VariogramModelDlg& dialog, const QString& name)
    {
        dialog.mModelNameLineEdit->setFocus();
        dialog.mModelNameLineEdit->selectAll();
        QTest::keyClicks(dialog.mModelNameLineEdit, name);
    }

    QStringList warnings;
    QString chosen;
    QTemporaryDir mFolder;

private:
    Controller::WarningBox mSavedWarning;
    Controller::FileChooser mSavedChooser;
};

} // namespace

TEST_P(VariogramModelsDock, ModelsAreViewedEditedAndDefinedFromTheDock)
{
    // The first model, defined from the geography's row: the user picks trend, the second dataset.
    Drive(
        "Define on the geography",
        [&] { ChooseInMenu(QStringLiteral("meuse"), QStringLiteral("Define new variogram model")); },
        [&](VariogramModelDlg& dialog) {
        for (int guard = 0; guard < 3 && dialog.mDatasetCombo->currentText() != QStringLiteral("trend"); ++guard)
            Next(dialog.mDatasetCombo);
        ASSERT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("trend"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    ASSERT_EQ(TrendModels().size(), 1);
    const int model = TrendModels().first();
    ASSERT_EQ(Lines(), (QStringList { "meuse", "  trend", "    Variogram model" }));
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    }
    ASSERT_EQ(Lines(), (QStringList { "meuse", "  trend", "    Variogram model" }));
    ASSERT_EQ(TrendModels(), QList<int> { model });

    // View from the model's menu: a nugget of 0.123 typed in, OK.
    VariogramModelAtT shown;
    Drive(
        "View from the menu", [&] { ChooseInMenu(QStringLiteral("Variogram model"), QStringLiteral("View")); },
        [&](VariogramModelDlg& dialog) {
        EXPECT_EQ(dialog.mModelNameLineEdit->text(), QStringLiteral("Variogram model"));
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("trend"));
        EXPECT_EQ(Estimators(dialog), everyEstimator);
        EXPECT_EQ(dialog.mEstimatorCombo->currentText(), QStringLiteral("Traditional"));
        EXPECT_EQ(dialog.GetCentroidModels().first(), Stored(model).centroidModel.first());
        Type(dialog.mModelParametersWidget->mNuggetLineEdit, QStringLiteral("0.123"));
        shown = dialog.GetCentroidModels().first();
        EXPECT_EQ(shown.basicModels.first(), VariogramBasicModel(VariogramBasicModel::Nugget, 0.123, 0, 0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    ASSERT_EQ(TrendModels(), QList<int> { model });
    ASSERT_EQ(Stored(model).centroidModel.size(), 1);
    EXPECT_EQ(Stored(model).centroidModel.first(), shown);

    // View by a double click on the model: a new name typed in, OK.
    Drive(
        "View by a double click", [&] { DoubleClick(QStringLiteral("Variogram model")); },
        [&](VariogramModelDlg& dialog) {
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("trend"));
        EXPECT_EQ(Estimators(dialog), everyEstimator);
        EXPECT_EQ(dialog.GetCentroidModels().first(), shown);
        Type(dialog.mModelNameLineEdit, QStringLiteral("trend, edited"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    ASSERT_EQ(TrendModels(), QList<int> { model });
    EXPECT_EQ(Stored(model).name, QStringLiteral("trend, edited"));
    EXPECT_EQ(Stored(model).centroidModel.first(), shown);
    EXPECT_EQ(Lines(), (QStringList { "meuse", "  trend", "    trend, edited" }));

    // Define from the dataset's row, by a double click and from its menu: the dialog opens on trend
    // with every estimator, fitted, and OK adds the model to trend.
    const std::pair<const char*, std::function<void()>> defines[] = {
        { "Define by a double click", [&] { DoubleClick(QStringLiteral("trend")); } },
        { "Define from the menu",
          [&] { ChooseInMenu(QStringLiteral("trend"), QStringLiteral("Define new variogram model")); } },
    };
    for (const auto& define : defines) {
        SCOPED_TRACE(define.first);
        const int before = TrendModels().size();
        QString name;
        Drive(define.first, define.second, [&](VariogramModelDlg& dialog) {
            EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("trend"));
            EXPECT_EQ(Estimators(dialog), everyEstimator);
            EXPECT_EQ(dialog.mEstimatorCombo->currentText(), QStringLiteral("Traditional"));
            QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
            EXPECT_TRUE(dialog.GetCentroidModels().first().isValid());
            name = dialog.mModelNameLineEdit->text();
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
        ASSERT_EQ(TrendModels().size(), before + 1);
        const VariogramModel added = Stored(TrendModels().last());
        EXPECT_EQ(added.datasetId, Trend());
        EXPECT_EQ(added.name, name);
        EXPECT_EQ(Lines().last(), QStringLiteral("    ") + name);
    }
    EXPECT_EQ(Stored(model).name, QStringLiteral("trend, edited"));
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// Both datasets number their models from the same start: the model of log zinc and the first of
// trend are both model 0. Viewed, moved to trend in the dialog and confirmed, log zinc's model takes
// trend's next free id, and trend's own models stay as they were; the dock shows the moved model
// once, under trend, and the saved project opens again with all three. The dock then finds the
// model by its new id: View opens it, Remove takes it alone.
TEST_P(VariogramModelsDock, AModelMovedToAnotherDatasetTakesAFreeIdThereAndEveryOtherModelStays)
{
    ASSERT_NO_FATAL_FAILURE(Define(QStringLiteral("log zinc"), QStringLiteral("zinc model")));
    ASSERT_NO_FATAL_FAILURE(Define(QStringLiteral("trend"), QStringLiteral("trend first")));
    ASSERT_NO_FATAL_FAILURE(Define(QStringLiteral("trend"), QStringLiteral("trend second")));
    const DataId zinc = DatasetNamed(QStringLiteral("log zinc"));
    const DataId trend = DatasetNamed(QStringLiteral("trend"));
    ASSERT_EQ(Models(zinc).keys(), QList<int> { 0 });
    const QMap<int, VariogramModel> trendOwn = Models(trend);
    ASSERT_EQ(trendOwn.keys(), (QList<int> { 0, 1 }));
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    }

    Drive(
        "View and move", [&] { DoubleClick(QStringLiteral("zinc model")); },
        [&](VariogramModelDlg& dialog) {
        EXPECT_EQ(dialog.mModelNameLineEdit->text(), QStringLiteral("zinc model"));
        DialogDriving::Choose(dialog.mDatasetCombo, QStringLiteral("trend"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.OKButton->isEnabled(), 20000);
        // A dataset chosen anew starts with the dialog's own name for a model.
        Name(dialog, QStringLiteral("zinc model"));
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    const auto expectMoved = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(Models(zinc).isEmpty());
        const QMap<int, VariogramModel> models = Models(trend);
        ASSERT_EQ(models.keys(), (QList<int> { 0, 1, 2 }));
        for (int id : { 0, 1 }) {
            EXPECT_EQ(models[id].name, trendOwn[id].name) << id;
            EXPECT_EQ(models[id].datasetId, trend) << id;
            EXPECT_EQ(models[id].centroidModel, trendOwn[id].centroidModel) << id;
        }
        EXPECT_EQ(models[2].name, QStringLiteral("zinc model"));
        EXPECT_EQ(models[2].datasetId, trend);
        EXPECT_EQ(Lines(),
                  (QStringList { "meuse", "  trend", "    trend first", "    trend second", "    zinc model" }));
    };
    expectMoved("moved");
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    expectMoved("saved and opened again");

    Drive(
        "View the moved model", [&] { DoubleClick(QStringLiteral("zinc model")); },
        [&](VariogramModelDlg& dialog) {
        EXPECT_EQ(dialog.mModelNameLineEdit->text(), QStringLiteral("zinc model"));
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("trend"));
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        });
    ChooseInMenu(QStringLiteral("zinc model"), QStringLiteral("Remove"));
    EXPECT_EQ(Models(trend).keys(), (QList<int> { 0, 1 }));
    EXPECT_EQ(Models(trend).value(0).name, QStringLiteral("trend first"));
    EXPECT_EQ(Lines(), (QStringList { "meuse", "  trend", "    trend first", "    trend second" }));
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The dock lists a dataset by the name it has now: renamed in the Data view, and so once the
// project is saved and opened again.
TEST_P(VariogramModelsDock, TheDockShowsTheNameADatasetWasGivenInTheDataView)
{
    ASSERT_NO_FATAL_FAILURE(Define(QStringLiteral("trend"), QStringLiteral("trend model")));
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    }
    {
        ModalAnswerer answerer(
            [](QWidget* modal) { DockDriving::TypeIntoInputDialog(modal, QStringLiteral("trend surface")); });
        DockDriving::ChooseInMenu(controller->GetDataView(), QStringLiteral("trend"), QStringLiteral("Rename dataset"));
        EXPECT_EQ(answerer.Count(), 1);
    }
    ASSERT_TRUE(DatasetNamed(QStringLiteral("trend surface")).isValid());
    const QStringList renamed { "meuse", "  trend surface", "    trend model" };
    EXPECT_EQ(Lines(), renamed);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(Lines(), renamed);
}

INSTANTIATE_TEST_SUITE_P(Projects, VariogramModelsDock, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& reopened) {
    return reopened.param ? "SavedAndOpenedAgain" : "New";
});
