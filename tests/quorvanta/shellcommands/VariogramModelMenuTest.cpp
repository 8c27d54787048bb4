// Tools > Create variogram model as a new user meets it, offscreen, on meuse log(zinc) of package sp
// (tests/data/variogram/meuse_points.txt): the dialog opened from the menu, the dataset and the
// estimator picked with the keyboard, Auto-fit pressed, the nugget and a range typed with keys and
// the model curve seen to move, Export model writing the model's XML, OK storing the model with
// the dataset and Cancel storing nothing; the Map page's map filling what its page leaves it, at
// the default size and maximised; a polygon geography opens at its polygons' centroids.

#include "MDataSource.h"
#include "MDataset.h"
#include "MeuseSamples.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "UserKeys.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "base/ProcessValues.h"
#include "pluginapi/ApplicationAPI.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramMapColorBar.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapScaleLabels.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramModelTabWidget.h"
#include "variogram/VariogramModelXml.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextStream>

#include <algorithm>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class VariogramModelMenu : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        mSavedWarning = Controller::warningBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
        const MeuseSamples samples = MeuseSamples::Read();
        const QVector<QPointF>& places = samples.places;
        zinc = samples.zinc;
        ASSERT_EQ(places.size(), 155);
        VELTBuilder builder(RectInT(Rect2D { 178000, 182000, 329000, 334000 }, timeRange(0, 100, true, true)), nullptr,
                            nullptr);
        for (const QPointF& p : places)
            builder.CreateChain({ new KRPoint(p.x(), p.y()) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(QStringLiteral("meuse"));
        ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        meuse = controller->AddNewVectorGeography(path, QStringLiteral("meuse"), QString(), DateOnly, -1, nullptr);
        ASSERT_GE(meuse, 0);
        zincId = VELT_NewVectorDataset(meuse, QStringLiteral("log zinc"), MVectorDataset::TimeSlice,
                                       DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(zincId, 0, Interval { 0, 50, true, true }, zinc, {}, false, true));
        controller->UpdateActions();
    }

    void TearDown() override
    {
        Controller::warningBox = mSavedWarning;
        ShellFixture::TearDown();
    }

    // Chooses the geography in Tools > Create variogram model; the dialog it opens is handed to drive.
    int Choose(const QString& geography, const std::function<void(VariogramModelDlg&)>& drive)
    {
        auto* menu = controller->findChild<QMenu*>(QStringLiteral("Create variogram model"));
        EXPECT_TRUE(menu && menu->isEnabled());
        if (!menu)
            return 0;
        int opened = 0;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<VariogramModelDlg*>(modal)) {
                ++opened;
                drive(*dialog);
            } else {
                ADD_FAILURE() << "unexpected modal " << qPrintable(modal->windowTitle());
            }
        });
        for (QAction* action : menu->actions())
            if (action->text() == geography)
                action->trigger();
        return opened;
    }

    static QImage Plot(VariogramModelDlg& dialog) { return dialog.mPlotWidget->mPlotFrame->grab().toImage(); }

    // Waits until the plot drew what it holds, and grabs it.
    static QImage SettledPlot(VariogramModelDlg& dialog)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.mPlotWidget->mPlotFrame->mValuesStale; }, 10000));
        QTest::qWait(200);
        return Plot(dialog);
    }

    // The dialog opened once, without a warning, and stored one model with log zinc.
    bool OnlyStoredModel(int opened, VariogramModel& stored) const
    {
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
        const QList<int> ids = ModelIds();
        return ids.size() == 1
               && controller->GetGeography(meuse)
                      ->GetDataSource()
                      ->GetDataset(DataId(zincId))
                      ->GetVariogramModel(ids.first(), stored);
    }

    // The rectangle of the map's cells on its page, checked to fill what the page leaves it: the side
    // panel no wider than its texts need (and 200 pixels at most), every text in it whole, the cells
    // square, and the grid, clear of the colour scale and the panel, taking at least 85% of the width
    // the page has beside the colour scale and the panel at its need, or of the height above
    // "Smooth map", whichever binds.
    static QRect MapUsesItsPage(VariogramModelDlg& dialog, const char* when)
    {
        VariogramMapWidget* page = dialog.mMapWidget;
        VariogramMapFrame* map = page->mMapFrame;
        QWidget* panel = page->mXBinCountLineEdit->parentWidget();
        const auto onPage = [page](const QWidget* widget) {
            return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
        };
        const QRect grid = map->contentsRect().translated(map->mapTo(page, QPoint(0, 0)));
        const int panelNeeds = std::min(200, panel->minimumSizeHint().width());
        EXPECT_LE(panel->width(), panelNeeds) << when << ": the side panel is wider than it needs";
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << when << ": \"" << qPrintable(label->text()) << "\" is cut";
            }
        }
        EXPECT_TRUE(page->rect().contains(grid)) << when;
        const QWidget* bar = page->mMapColorScaleFrame;
        const QWidget* numbers = page->mMapColorScaleLabels;
        for (const QWidget* beside : std::initializer_list<const QWidget*> { panel, bar, numbers })
            EXPECT_FALSE(grid.intersects(onPage(beside)))
                << when << ": the map meets " << beside->metaObject()->className();
        EXPECT_NEAR(double(grid.width()) / map->mXBins, double(grid.height()) / map->mYBins, 1.0) << when;
        // The map's column, the colour bar with its numbers one pixel apart, and the panel, with the
        // page's spacing between them.
        const QLayout& row = *page->layout();
        const QMargins margins = row.contentsMargins();
        const int freeWidth = page->width() - margins.left() - margins.right() - 2 * row.spacing() - bar->width() - 1
                              - numbers->width() - panelNeeds;
        const int freeHeight = onPage(page->mSmoothMapCheckBox).top() - margins.top();
        EXPECT_GE(std::max(double(grid.width()) / freeWidth, double(grid.height()) / freeHeight), 0.85)
            << when << ": cells over " << grid.width() << " x " << grid.height() << " of free space of " << freeWidth
            << " x " << freeHeight << " on a page of " << page->width() << " x " << page->height();
        // What is drawn covers the grid.
        EXPECT_EQ(map->mPixmap.size(), grid.size()) << when;
        return grid;
    }

    QList<int> ModelIds() const
    {
        return controller->GetGeography(meuse)->GetDataSource()->GetDataset(DataId(zincId))->GetVariogramModelIds();
    }

    int meuse = -1;
    int zincId = -1;
    QVector<double> zinc;
    QStringList warnings;
    QTemporaryDir mFolder;

private:
    Controller::WarningBox mSavedWarning;
};

} // namespace

TEST_F(VariogramModelMenu, FittedEditedExportedAndStoredOnOk)
{
    const QString xmlPath = mFolder.filePath(QStringLiteral("zinc model.xml"));
    VariogramModelAtT shown;
    const int opened = Choose(QStringLiteral("meuse"), [&](VariogramModelDlg& dialog) {
        EXPECT_FALSE(dialog.OKButton->isEnabled());
        Next(dialog.mDatasetCombo);
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("log zinc"));
        Next(dialog.mEstimatorCombo);
        EXPECT_EQ(dialog.mEstimatorCombo->currentText(), QStringLiteral("Standardized"));
        {
            // The model dialog itself may be seen again as the active modal once the settings close.
            int answered = 0;
            ModalAnswerer specs([&answered](QWidget* modal) {
                if (auto* box = qobject_cast<ModelFittingSpecsDlg*>(modal)) {
                    ++answered;
                    QTest::mouseClick(box->OKButton, Qt::LeftButton);
                }
            });
            QTest::mouseClick(dialog.mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
            EXPECT_EQ(answered, 1);
        }
        ASSERT_EQ(dialog.GetCentroidModels().size(), 1);
        ASSERT_TRUE(dialog.GetCentroidModels().first().isValid());
        QImage before = SettledPlot(dialog);

        // The fitted standardized model reaches about 1; a nugget of 0.6 lifts the curve near 0.
        Type(dialog.mModelParametersWidget->mNuggetLineEdit, QStringLiteral("0.6"));
        EXPECT_EQ(dialog.GetCentroidModels().first().basicModels.first(),
                  VariogramBasicModel(VariogramBasicModel::Nugget, 0.6, 0, 0, 0));
        QTRY_VERIFY(Plot(dialog) != before);
        before = SettledPlot(dialog);

        // A range of 200 m, well short of the fitted one, makes the curve rise sooner.
        auto* tab = dialog.mModelParametersWidget->findChild<VariogramModelTabWidget*>();
        ASSERT_NE(tab, nullptr);
        Type(tab->mMinRangeOrExponentLineEdit, QStringLiteral("200"));
        Type(tab->mMaxRangeOrExponentLineEdit, QStringLiteral("200"));
        shown = dialog.GetCentroidModels().first();
        ASSERT_EQ(shown.basicModels.size(), 2);
        EXPECT_EQ(shown.basicModels.at(1).maximumRange, 200.0);
        QTRY_VERIFY(Plot(dialog) != before);

        int saved = 0;
        ModalAnswerer fileDialog([&](QWidget* modal) {
            if (!qobject_cast<QFileDialog*>(modal))
                return;
            ++saved;
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, xmlPath);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.mModelParametersWidget->mExportModelButton, Qt::LeftButton);
        EXPECT_EQ(saved, 1);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));

    const QList<int> ids = ModelIds();
    ASSERT_EQ(ids.size(), 1);
    VariogramModel stored;
    ASSERT_TRUE(controller->GetGeography(meuse)
                    ->GetDataSource()
                    ->GetDataset(DataId(zincId))
                    ->GetVariogramModel(ids.first(), stored));
    EXPECT_EQ(stored.name, QStringLiteral("Standardized model"));
    EXPECT_EQ(stored.estimator, int(Standardized));
    ASSERT_EQ(stored.centroidModel.size(), 1);
    EXPECT_EQ(stored.centroidModel.first(), shown);

    QFile file(xmlPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), VariogramModelXml::Document(shown));
}

TEST_F(VariogramModelMenu, CancelStoresNothing)
{
    const int opened = Choose(QStringLiteral("meuse"), [](VariogramModelDlg& dialog) {
        Next(dialog.mDatasetCombo);
        EXPECT_TRUE(dialog.OKButton->isEnabled());
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ModelIds().isEmpty());
}

// Maximised, the dialog stays maximised and on the screen on every page of its views, its first
// visit of the map and the cloud included (each computes under the progress strip), with OK within
// reach; Escape then cancels it and nothing is stored. On the virtual X display a window manager
// decides the window state (quorvanta.shellcommands.openbox).
TEST_F(VariogramModelMenu, MaximisedOnEveryPageWithOkInReachAndEscapeCancels)
{
    const int opened = Choose(QStringLiteral("meuse"), [&](VariogramModelDlg& dialog) {
        Next(dialog.mDatasetCombo);
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("log zinc"));
        dialog.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isMaximized(), 5000);
        const QRect screen = dialog.screen()->availableGeometry();
        // The offscreen screen is smaller than the dialog can be: there only the state is checked.
        const bool fits = screen.width() >= dialog.minimumSizeHint().width() + 40
                          && screen.height() >= dialog.minimumSizeHint().height() + 40;
        const auto idle = [&] { return dialog.cancelButton->isEnabled() && dialog.OKButton->isEnabled(); };
        QTabBar* pages = dialog.mGraphTabWidget->tabBar();
        ASSERT_EQ(pages->count(), 3);
        for (int page : { 1, 2, 0, 1, 2 }) {
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(page).center());
            EXPECT_EQ(dialog.mGraphTabWidget->currentIndex(), page);
            QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);
            // A window manager that takes the state away does so soon after the page's work.
            EXPECT_FALSE(QTest::qWaitFor([&] { return !dialog.isMaximized(); }, 500))
                << "page " << qPrintable(pages->tabText(page)) << " took the maximised state away";
            const QRect ok(dialog.OKButton->mapToGlobal(QPoint(0, 0)), dialog.OKButton->size());
            if (fits) {
                EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
                    << "page " << qPrintable(pages->tabText(page)) << ": the dialog leaves the screen";
                EXPECT_TRUE(screen.contains(ok)) << "page " << qPrintable(pages->tabText(page)) << ": OK out of reach";
            }
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 2000);
        if (dialog.isVisible()) // a failed check ends here, not at the test's time limit
            dialog.reject();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(ModelIds().isEmpty());
}

// The Map tab clicked at the dialog's default size shows the map over what its page leaves beside
// the colour scale and the side panel; maximised where the screen has room (on the virtual X
// display, quorvanta.shellcommands.openbox*), the map grows with the page and still fills it.
TEST_F(VariogramModelMenu, MapFillsItsPageAtDefaultSizeAndMaximised)
{
    const int opened = Choose(QStringLiteral("meuse"), [&](VariogramModelDlg& dialog) {
        Next(dialog.mDatasetCombo);
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("log zinc"));
        QTabBar* pages = dialog.mGraphTabWidget->tabBar();
        ASSERT_EQ(pages->tabText(1), QStringLiteral("Map"));
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        VariogramMapFrame* map = dialog.mMapWidget->mMapFrame;
        const auto settled = [&] {
            return dialog.OKButton->isEnabled() && !map->mValuesStale && !map->mPixmapDirty && !map->mRedrawPosted
                   && !map->mCalculatePosted;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        const QRect screen = dialog.screen()->availableGeometry();
        const bool room = screen.width() >= dialog.frameGeometry().width() + 100
                          && screen.height() >= dialog.frameGeometry().height() + 40;
        const QRect atDefault = MapUsesItsPage(dialog, "default size");

        dialog.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isMaximized(), 5000);
        if (room) {
            QTRY_VERIFY_WITH_TIMEOUT(map->width() > atDefault.width() + 40 && settled(), 10000);
            const QRect maximised = MapUsesItsPage(dialog, "maximised");
            EXPECT_GT(maximised.height(), atDefault.height());
        }
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The three unit squares of the fixture stand at their centres (i + 0.5, 1.5); lines are not offered.
TEST_F(VariogramModelMenu, APolygonGeographyOpensAtItsCentroids)
{
    ProgramGeographies geographies;
    geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    controller->UpdateActions();
    QVector<QPointF> centroids;
    EXPECT_EQ(Choose(
                  QStringLiteral("parcels"),
                  [&](VariogramModelDlg& dialog) {
        centroids = dialog.GetCentroids(50);
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
                  }),
              1);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_EQ(centroids, (QVector<QPointF> { { 1.5, 1.5 }, { 2.5, 1.5 }, { 3.5, 1.5 } }));
    auto* menu = controller->findChild<QMenu*>(QStringLiteral("Create variogram model"));
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions())
        EXPECT_NE(action->text(), QStringLiteral("roads"));
}

// Two objects make one pair: the dialog opens from the menu, as the menu checks nothing, but no model
// can be fitted; the user is told so, OK stays disabled and nothing is stored.
TEST_F(VariogramModelMenu, TwoObjectsGiveNoModel)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    builder.CreateChain({ new KRPoint(1, 1) }, { timeRange(0, 100, true, true) }, -1);
    builder.CreateChain({ new KRPoint(4, 5) }, { timeRange(0, 100, true, true) }, -1);
    const QString path = mFolder.filePath(QStringLiteral("pair"));
    ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    const int pair = controller->AddNewVectorGeography(path, QStringLiteral("pair"), QString(), DateOnly, -1, nullptr);
    ASSERT_GE(pair, 0);
    const int depth = VELT_NewVectorDataset(pair, QStringLiteral("depth"), MVectorDataset::TimeSlice,
                                            DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(
        VELT_AddDataValues(depth, 0, Interval { 0, 50, true, true }, QVector<double> { 1.0, 3.0 }, {}, false, true));
    controller->UpdateActions();

    QStringList boxes;
    const int opened = Choose(QStringLiteral("pair"), [&](VariogramModelDlg& dialog) {
        {
            ModalAnswerer answerer([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes.append(box->windowTitle());
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                }
            });
            Next(dialog.mDatasetCombo);
            QTest::qWait(100);
        }
        EXPECT_EQ(dialog.mDatasetCombo->currentText(), QStringLiteral("depth"));
        EXPECT_FALSE(dialog.OKButton->isEnabled());
        QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(boxes.contains(QStringLiteral("Invalid model"))) << qPrintable(boxes.join(QLatin1Char('|')));
    EXPECT_TRUE(
        controller->GetGeography(pair)->GetDataSource()->GetDataset(DataId(depth))->GetVariogramModelIds().isEmpty());
}

// A plug-in asks for the model of log zinc, offering two estimators and no other dataset: the
// dialog opens loaded with the plug-in's name and dataset, fixed, and the accepted model is stored.
TEST_F(VariogramModelMenu, APluginRequestOpensTheDialogLoadedWithItsModel)
{
    // The loaded model is fitted under the progress strip, whose event loop the dialog may still be
    // in when it appears: the user acts once it is idle, from the application's own loop.
    int opened = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<VariogramModelDlg*>(QApplication::activeModalWidget());
        if (!dialog || opened > 0 || dialog->mStopProgressButton->isEnabled())
            return;
        ++opened;
        EXPECT_EQ(dialog->mModelNameLineEdit->text(), QStringLiteral("Depth model"));
        EXPECT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
        EXPECT_FALSE(dialog->mDatasetCombo->isEnabled());
        QStringList estimators;
        for (int i = 0; i < dialog->mEstimatorCombo->count(); ++i)
            estimators.append(dialog->mEstimatorCombo->itemText(i));
        EXPECT_EQ(estimators, (QStringList { QStringLiteral("Traditional"), QStringLiteral("Standardized") }));
        if (!dialog->OKButton->isEnabled()) {
            ModalAnswerer specs([](QWidget* inner) {
                if (auto* box = qobject_cast<ModelFittingSpecsDlg*>(inner))
                    QTest::mouseClick(box->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
        }
        EXPECT_TRUE(dialog->OKButton->isEnabled());
        if (!dialog->OKButton->isEnabled()) {
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    user.start(20);
    VELT_ShowVariogramModelDialog(QStringLiteral("Depth model"), zincId, -1, 3, -1, 0, 0, -1, -1, 0, 15, false, true);
    VariogramModel stored;
    ASSERT_TRUE(OnlyStoredModel(opened, stored));
    EXPECT_EQ(stored.name, QStringLiteral("Depth model"));
    ASSERT_EQ(stored.centroidModel.size(), 1);
    EXPECT_TRUE(stored.centroidModel.first().isValid());
}
