// The dock's page "Variogram models" as a user meets it, on meuse of package sp
// (tests/data/variogram/meuse_points.txt) with its datasets log zinc and trend, in a new project
// and in one saved and opened again: a model defined from the geography's row; View, from the
// model's menu and by a double click, opening the dialog loaded with the model and every estimator,
// an edit there and OK replacing the stored model under its id; Define, from the dataset's menu and
// by a double click on its row, opening the dialog on that dataset with every estimator, and OK
// adding the model to it.

#include "KRPoint.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MeuseSamples.h"
#include "MVectorDataset.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "UserKeys.h"
#include "VELTBuilder.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/MVariogramModelsView.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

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
        const MeuseSamples samples = MeuseSamples::Read();
        ASSERT_EQ(samples.places.size(), 155);
        VELTBuilder builder(RectInT(Rect2D { 178000, 182000, 329000, 334000 }, timeRange(0, 100, true, true)), nullptr,
                            nullptr);
        for (const QPointF& p : samples.places)
            builder.CreateChain({ new KRPoint(p.x(), p.y()) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(QStringLiteral("meuse"));
        ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        const int meuse =
            controller->AddNewVectorGeography(path, QStringLiteral("meuse"), QString(), DateOnly, -1, nullptr);
        ASSERT_GE(meuse, 0);
        for (const auto& dataset :
             { std::make_pair("log zinc", samples.zinc), std::make_pair("trend", samples.trend) }) {
            const int id = VELT_NewVectorDataset(meuse, QString::fromLatin1(dataset.first), MVectorDataset::TimeSlice,
                                                 DataTypeCode::Decimal, 1, QString());
            ASSERT_TRUE(VELT_AddDataValues(id, 0, Interval { 0, 50, true, true }, dataset.second, {}, false, true));
        }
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

    // The tree as text: one line per item, indented by depth.
    QStringList Lines() const
    {
        QStringList lines;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            if (item->isHidden())
                return;
            lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < View()->topLevelItemCount(); ++i)
            walk(View()->topLevelItem(i), 0);
        return lines;
    }

    QTreeWidgetItem* Item(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = View()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Where the item shows, scrolled into sight and its branch open.
    QPoint At(QTreeWidgetItem* item) const
    {
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        View()->scrollToItem(item);
        return View()->visualItemRect(item).center();
    }

    // The variogram model dialog that the command opens, handed to drive once it has finished what
    // it computes on opening; the command must open one.
    void Drive(const char* what, const std::function<void()>& command,
               const std::function<void(VariogramModelDlg&)>& drive)
    {
        int driven = 0;
        bool driving = false;
        QPointer<VariogramModelDlg> last;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<VariogramModelDlg*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last || driving || dialog->mStopProgressButton->isEnabled())
                return;
            last = dialog;
            driving = true;
            ++driven;
            drive(*dialog);
            driving = false;
        });
        user.start(20);
        command();
        EXPECT_EQ(driven, 1) << what;
    }

    void DoubleClick(const QString& item) const
    {
        QTreeWidgetItem* target = Item(item);
        ASSERT_TRUE(target) << item.toStdString();
        const QPoint at = At(target);
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, at);
    }

    // A right click on the item, then a click on the entry of the menu that opens.
    void ChooseInMenu(const QString& item, const QString& entry) const
    {
        QTreeWidgetItem* target = Item(item);
        ASSERT_TRUE(target) << item.toStdString();
        const QPoint at = At(target);
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, at);
        bool clicked = false;
        QStringList offered;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || clicked)
                return;
            clicked = true;
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                offered << action->text();
                if (action->text() == entry && action->isEnabled())
                    wanted = action;
            }
            if (!wanted) {
                menu->close();
                return;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(wanted).center());
        });
        user.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, View()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(View()->viewport(), &event);
        EXPECT_TRUE(clicked) << "no menu on " << item.toStdString();
        EXPECT_TRUE(offered.contains(entry)) << qPrintable(offered.join(QLatin1Char('|')));
    }

    MDataSource* Source() const
    {
        for (MGeoData* geography : controller->GetGeoData())
            if (geography->GetName() == QStringLiteral("meuse"))
                return geography->GetDataSource();
        return nullptr;
    }

    DataId Trend() const
    {
        MDataSource* source = Source();
        for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>())
            if (source->GetDisplayName(id) == QStringLiteral("trend"))
                return id;
        return DataId();
    }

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
            if (QLatin1String(command) == QLatin1String("New"))
                QTRY_VERIFY_WITH_TIMEOUT(controller->GetGeoData().isEmpty(), 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Source() && Trend().isValid(), 20000);
        ASSERT_NO_FATAL_FAILURE(ShowModelsPage());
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
    if (GetParam())
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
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

INSTANTIATE_TEST_SUITE_P(Projects, VariogramModelsDock, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& reopened) {
    return reopened.param ? "SavedAndOpenedAgain" : "New";
});
