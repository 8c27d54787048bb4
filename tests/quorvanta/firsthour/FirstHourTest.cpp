// A new user's first hour as one path through the program, in a small and a large main window,
// with the mouse and the keyboard: the welcome dialog closed, columbus imported through File >
// Import, its table opened from each of its four entries and copied whole, local Moran on CRIME
// run from the Methods menu with the geography's own queen weights, the results compared with R
// spdep, the project saved, closed and opened again, and a damaged shapefile refused without
// touching the open project.

#include "FirstHourFixture.h"

#include "RandomAPI.h"
#include "ReopenedMapChecks.h"
#include "TestPaths.h"
#include "dataview/MGeographyItem.h"
#include "frames/MLogView.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QSlider>
#include <QTextEdit>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class FirstHour : public FirstHourFixture
{
protected:
    // The values of the dataset at the time, object by object.
    static QVector<MDatum> Values(MGeoVectorData* geography, int dataset, qint64 time)
    {
        QVector<MDatum> values;
        for (unsigned object = 0; object < geography->GetObjectCount(); ++object)
            values.append(ValueAt(geography, dataset, object, time));
        return values;
    }

    // Runs univariate local Moran on the dataset from the Methods menu, with the weight set and
    // 999 randomizations proposed by the panel and the Simes correction switched off. The panel
    // starts on the project's only geography; nothing runs before Run is clicked.
    void RunLocalMoran(const QString& geographyName, const QString& datasetName)
    {
        QAction* entry = MethodEntry(QStringLiteral("Univariate local Moran"));
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPanel() != nullptr; }, 5000));
        auto* dataset = FirstParameter<DatasetParameter>();
        ASSERT_TRUE(dataset);
        if (dataset->getShowGeoCombo()) {
            EXPECT_EQ(dataset->geographyCombo()->currentText().toStdString(), geographyName.toStdString())
                << "the list waits for a pick";
        }
        KeepScreenshot(TaskManager()->grab().toImage(), QStringLiteral("method-panel"));
        ChooseItem(dataset->datasetCombo(), datasetName);
        auto* weights = FirstParameter<SpatialWeightSetParameter>();
        ASSERT_TRUE(weights);
        EXPECT_GE(weights->weightSetCombo()->currentIndex(), 0);
        // The Advanced page holds the Simes switch; every page is looked at before Run.
        BoolParameter* simes = nullptr;
        for (int guard = 0; guard < 20 && TaskManager()->nextButton()->isEnabled(); ++guard) {
            QTest::mouseClick(TaskManager()->nextButton(), Qt::LeftButton);
            for (BoolParameter* flag : CurrentPanel()->findChildren<BoolParameter*>())
                if (flag->getParName() == QStringLiteral("Use Simes correction") && flag->isVisible() && !simes) {
                    simes = flag;
                    ChooseItem(simes->combo(), QStringLiteral("No"));
                }
        }
        ASSERT_TRUE(simes);
        // Every page seen, nothing has run: no result and no word of one in the log.
        MGeoVectorData* geography = Geography(geographyName);
        ASSERT_TRUE(geography);
        EXPECT_LT(Dataset(geography, datasetName + QStringLiteral("(Z): Ii")), 0) << "the method ran before Run";
        EXPECT_FALSE(controller->GetLogView()->toPlainText().contains(QStringLiteral("Moran's I")));
        ASSERT_TRUE(TaskManager()->runButton()->isEnabled());
        VELT_SetRandomSeed(20261217);
        QTest::mouseClick(TaskManager()->runButton(), Qt::LeftButton);
    }

    // The table of columbus opened from each of its entries, one after the other: Graphics > Table
    // chosen with the mouse, the table button of the tool bar, "View table" in the geography's menu
    // of the Data view, and the same after a dataset was dragged onto another there. Each table
    // shows its rows at once and Ctrl+A, Ctrl+C copy all of them; the user then closes it.
    void OpenTheTableFromEachEntry(MGeoVectorData* columbus)
    {
        using namespace TableWindowChecks;
        const Features features =
            Ogrinfo(TestPaths::Data(QStringLiteral("spdata/columbus.shp")), QStringLiteral("SELECT * FROM columbus"));
        ASSERT_EQ(features.size(), 49);
        auto look = [&](const QString& entry) {
            MAbstractTableView* table = CheckOpenedTable(features, entry);
            ASSERT_TRUE(table) << entry.toStdString();
            CopyEveryRow(table, features);
            CloseTable(table);
        };

        BackToMainWindow();
        ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Table"));
        look(QStringLiteral("graphics-menu"));
        if (HasFatalFailure())
            return;

        auto* bar = controller->findChild<QToolBar*>(QStringLiteral("Visualization toolbar"));
        ASSERT_TRUE(bar);
        QWidget* button = bar->widgetForAction(Action("Table"));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        look(QStringLiteral("tool-button"));
        if (HasFatalFailure())
            return;

        MDataView* tree = controller->GetDataView();
        EXPECT_TRUE(ChooseInContextMenu(tree, tree->FindGeographyItem(columbus), QStringLiteral("View table")));
        BackToMainWindow();
        look(QStringLiteral("data-view"));
        if (HasFatalFailure())
            return;

        tree->expandAll();
        const auto row = [tree](const QString& name) {
            return tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        };
        ASSERT_TRUE(row(QStringLiteral("CRIME")) && row(QStringLiteral("AREA")));
        EXPECT_TRUE(DropOnto(tree, row(QStringLiteral("CRIME")), row(QStringLiteral("AREA"))));
        EXPECT_TRUE(ChooseInContextMenu(tree, tree->FindGeographyItem(columbus), QStringLiteral("View table")));
        BackToMainWindow();
        look(QStringLiteral("after-drop"));
    }
};

} // namespace

TEST_P(FirstHour, ImportAnalyseSaveReopenAndRefuseADamagedFile)
{
    // The welcome dialog, closed.
    EXPECT_TRUE(welcomeShown);

    // File > Import of columbus.shp as a new geography with the default stamp.
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    ASSERT_EQ(columbus->GetObjectCount(), 49u);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    // Its table, from each entry.
    OpenTheTableFromEachEntry(columbus);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    // Graphics > Map: the new-map dialog offers columbus, OK opens its map. A layer without a
    // dataset has no fill colour, only black outlines: inside a polygon the background shows, and
    // to its right along the same row an outline comes.
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* plainMap = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(plainMap); }, 20000));
    QList<QPointF> centres;
    for (unsigned object = 0; object < 49 && centres.size() < 3; object += 7) {
        QPointF centre;
        if (InteriorCentroid(columbus, object, centre))
            centres.append(centre);
    }
    ASSERT_EQ(centres.size(), 3);
    {
        const QImage image = Grab(plainMap);
        KeepScreenshot(image, QStringLiteral("columbus-map"));
        const QColor background = plainMap->GetMapCanvas()->backgroundBrush().style() == Qt::NoBrush
                                      ? plainMap->GetMapCanvas()->viewport()->palette().color(QPalette::Base)
                                      : plainMap->GetMapCanvas()->backgroundBrush().color();
        for (const QPointF& centre : centres) {
            const QPoint pixel = plainMap->GetMapCanvas()->mapFromScene(centre);
            EXPECT_EQ(image.pixelColor(pixel), background) << centre.x() << " " << centre.y();
            bool outline = false;
            for (int x = pixel.x(); x < image.width() && !outline; ++x) {
                const QColor c = image.pixelColor(x, pixel.y());
                outline = c.red() < 128 && c.green() < 128 && c.blue() < 128;
            }
            EXPECT_TRUE(outline) << "no outline right of " << centre.x() << " " << centre.y();
        }
    }

    // Tools > Create spatial weight set > columbus: the dialog proposes the geography's default,
    // queen contiguity, which the user takes.
    QString proposedName;
    script.On("CreateAdjacencySetDlg", [&proposedName](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"));
        if (name)
            proposedName = name->text();
        DialogScript::Click(dialog, "OKButton");
    });
    auto* weightMenu = controller->findChild<QMenu*>(QStringLiteral("Create spatial weight set"));
    ASSERT_TRUE(weightMenu);
    controller->UpdateActions();
    ASSERT_TRUE(weightMenu->isEnabled());
    QAction* forColumbus = nullptr;
    for (QAction* action : weightMenu->actions())
        if (action->text() == QStringLiteral("columbus"))
            forColumbus = action;
    ASSERT_TRUE(forColumbus);
    forColumbus->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return columbus->GetSpatialWeightsIds().size() == 1; }, 10000));
    EXPECT_TRUE(proposedName.startsWith(QStringLiteral("Queen"))) << proposedName.toStdString();

    // Local Moran on CRIME from the Methods menu.
    RunLocalMoran(QStringLiteral("columbus"), QStringLiteral("CRIME"));
    if (HasFatalFailure())
        return;
    // The method makes its datasets first and fills them as it goes; its cluster map opens once it
    // is done.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Dataset(columbus, QStringLiteral("CRIME(Z): High/Low")) >= 0 && MapWindows().size() == 2; },
        60000));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    const qint64 when = Date(2001, 6, 1);
    const int ii = Dataset(columbus, QStringLiteral("CRIME(Z): Ii"));
    const int lag = Dataset(columbus, QStringLiteral("CRIME(Z): Mean neighbor value"));
    const int labels = Dataset(columbus, QStringLiteral("CRIME(Z): High/Low"));
    ASSERT_GE(ii, 0);
    ASSERT_GE(lag, 0);
    const QVector<SpdepRow> spdep = SpdepLocalMoran();
    ASSERT_EQ(spdep.size(), 49);
    int highHigh = 0, lowLow = 0, quiet = 0;
    for (unsigned object = 0; object < 49; ++object) {
        const SpdepRow& row = spdep[int(object)];
        EXPECT_NEAR(ValueAt(columbus, ii, object, when).toDouble(), row.ii, 1e-6) << object;
        EXPECT_NEAR(ValueAt(columbus, lag, object, when).toDouble(), row.lag, 1e-6) << object;
        const QString label = ValueAt(columbus, labels, object, when).toString();
        if (std::abs(row.Deviate()) > 2.6) {
            // Far beyond the cut-off of 0.05: the cluster type follows from the value and its lag.
            if (row.z > 0 && row.lag > 0) {
                EXPECT_EQ(label, QStringLiteral("High-high")) << object;
                ++highHigh;
            } else if (row.z < 0 && row.lag < 0) {
                EXPECT_EQ(label, QStringLiteral("Low-low")) << object;
                ++lowLow;
            }
        } else if (std::abs(row.Deviate()) < 0.5) {
            EXPECT_EQ(label, QStringLiteral("Not significant")) << object;
            ++quiet;
        }
    }
    // The figures above cover every kind the cluster map shows.
    EXPECT_GT(highHigh, 0);
    EXPECT_GT(lowLow, 0);
    EXPECT_GT(quiet, 0);

    // The method's cluster map: its colours at polygons whose class is beyond doubt.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 2; }, 20000));
    MMapWindow* clusterMap = MapWindows().back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(clusterMap); }, 20000));
    {
        const QImage image = Grab(clusterMap);
        KeepScreenshot(clusterMap->grab().toImage(), QStringLiteral("cluster-map"));
        int checked = 0;
        for (unsigned object = 0; object < 49; ++object) {
            const SpdepRow& row = spdep[int(object)];
            QPointF centre;
            if (!InteriorCentroid(columbus, object, centre))
                continue;
            QColor expected;
            if (std::abs(row.Deviate()) > 2.6 && row.z > 0 && row.lag > 0)
                expected = QColor(0xE3, 0x1A, 0x1C);
            else if (std::abs(row.Deviate()) > 2.6 && row.z < 0 && row.lag < 0)
                expected = QColor(0x1F, 0x78, 0xB4);
            else if (std::abs(row.Deviate()) < 0.5)
                expected = QColor(0xE6, 0xE6, 0xE6);
            else
                continue;
            EXPECT_EQ(ColorAt(clusterMap, image, centre), expected) << object;
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }

    // Its legend: the one layer, its fill by the cluster categories as the method names them, and
    // the swatches of the colours the map draws for them.
    const QStringList clusterLegend = LegendRows(clusterMap);
    {
        MListPane* pane = clusterMap->GetLegendPane();
        ASSERT_TRUE(pane && pane->isVisible());
        ASSERT_EQ(pane->topLevelItemCount(), 1);
        EXPECT_EQ(pane->topLevelItem(0)->checkState(0), Qt::Checked);
        const QMap<QString, LegendItem*> entries = FillEntries(pane->topLevelItem(0));
        EXPECT_EQ(entries.keys(), QStringList({ "High-high", "High-low", "Low-high", "Low-low", "Not significant" }));
        const QPair<const char*, QColor> swatches[] = { { "High-high", QColor(0xE3, 0x1A, 0x1C) },
                                                        { "Low-low", QColor(0x1F, 0x78, 0xB4) },
                                                        { "Not significant", QColor(0xE6, 0xE6, 0xE6) } };
        for (const auto& swatch : swatches) {
            LegendItem* entry = entries.value(QString::fromLatin1(swatch.first));
            ASSERT_TRUE(entry) << swatch.first;
            EXPECT_TRUE(SwatchShown(pane, entry, swatch.second)) << swatch.first;
        }
    }

    // The log holds the method's report.
    const QString log = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Univariate local Moran"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Moran's I"))) << log.toStdString();

    // Save As to a new file, close, open again: the data and the report come back.
    const QVector<MDatum> iiBefore = Values(columbus, ii, when);
    const QVector<MDatum> labelsBefore = Values(columbus, labels, when);
    // The maps' colours inside every object, to be drawn again once the project is open again.
    QList<QPointF> insides;
    for (unsigned object = 0; object < 49; ++object) {
        QPointF inside;
        if (InteriorCentroid(columbus, object, inside))
            insides.append(inside);
    }
    const QVector<QColor> plainBefore = ColoursAt(plainMap, insides);
    const QVector<QColor> clusterBefore = ColoursAt(clusterMap, insides);
    const QString project = projects.filePath(QStringLiteral("first hour.qzp"));
    script.On("QFileDialog", DialogScript::TypePath(project));
    // Save As with the desktop's keys, or File > Save as where the desktop has none.
    const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    BackToMainWindow();
    if (saveAs.isEmpty())
        ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Save as"));
    else
        Type(saveAs.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(project); }, 20000));
    script.boxes.clear();
    // The program closed as the user closes it, and started again.
    EXPECT_TRUE(controller->close());
    EXPECT_TRUE(script.boxes.isEmpty()) << "a saved project asked again: " << script.boxes.join("\n").toStdString();
    controller.reset();
    StartAfterWelcome();
    if (HasFatalFailure())
        return;
    // Ctrl+O right after the welcome dialog.
    script.On("QFileDialog", DialogScript::TypePath(project));
    Type(QKeySequence(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Geography(QStringLiteral("columbus")) != nullptr; }, 20000));
    columbus = Geography(QStringLiteral("columbus"));
    const int iiAgain = Dataset(columbus, QStringLiteral("CRIME(Z): Ii"));
    const int labelsAgain = Dataset(columbus, QStringLiteral("CRIME(Z): High/Low"));
    ASSERT_GE(iiAgain, 0);
    ASSERT_GE(labelsAgain, 0);
    EXPECT_EQ(Values(columbus, iiAgain, when), iiBefore);
    EXPECT_EQ(Values(columbus, labelsAgain, when), labelsBefore);
    // Both maps come back with their layers, inside this workspace, as large as half of it at
    // least, with half their window for the map and a legend that reads; sized to this workspace,
    // they draw the same colours at the objects in view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 2; }, 20000));
    for (int i = 0; i < 2; ++i) {
        MMapWindow* map = MapWindows()[i];
        const std::string which = "map " + std::to_string(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
        EXPECT_EQ(map->GetGeoLayers().size(), 1);
        ExpectReadableReopenedMap(map, controller->GetWorkspace(), which);
        ExpectSameColours(ColoursAt(map, insides), i == 0 ? plainBefore : clusterBefore, 10, which);
    }
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("reopened-project"));
    // The cluster map's legend lists the same rows.
    EXPECT_EQ(LegendRows(MapWindows()[1]), clusterLegend);
    KeepScreenshot(MapWindows()[1]->grab().toImage(), QStringLiteral("cluster-map-reopened"));
    const QString reopenedLog = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(reopenedLog.contains(QStringLiteral("Univariate local Moran"))) << reopenedLog.toStdString();

    // sids with SID74 and SID79 as one dataset of two periods, mapped by it: moving the time
    // slider with the keyboard changes the fill of a county with no deaths in the first period
    // and the most in the second.
    MGeoVectorData* sids = ImportSidsAsTwoPeriods();
    ASSERT_TRUE(sids);
    const int sid = Dataset(sids, QStringLiteral("SID"));
    ASSERT_GE(sid, 0);
    int county = -1;
    QPointF countyCentre;
    double most = -1;
    for (unsigned object = 0; object < sids->GetObjectCount(); ++object) {
        const double first = ValueAt(sids, sid, object, Date(1976, 6, 1)).toDouble();
        const double second = ValueAt(sids, sid, object, Date(1982, 6, 1)).toDouble();
        QPointF centre;
        if (first == 0 && second > most && InteriorCentroid(sids, object, centre)) {
            most = second;
            county = int(object);
            countyCentre = centre;
        }
    }
    ASSERT_GE(county, 0);
    ASSERT_GT(most, 2);
    const int mapsBefore = MapWindows().size();
    script.On("MNewMapDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("mGeographyCombo")), QStringLiteral("sids"));
            ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("mDatasetComboBox")), QStringLiteral("SID"));
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
    });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == mapsBefore + 1; }, 10000));
    MMapWindow* sidsMap = MapWindows().back();
    auto* slider = sidsMap->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    for (int step = 0; step < 20; ++step)
        QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(sidsMap); }, 20000));
    const QImage firstPeriod = Grab(sidsMap);
    KeepScreenshot(firstPeriod, QStringLiteral("sids-1974"));
    const QColor inFirstPeriod = ColorAt(sidsMap, firstPeriod, countyCentre);
    QTest::keyClick(slider, Qt::Key_End);
    for (int step = 0; step < 20; ++step)
        QTest::keyClick(slider, Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(sidsMap); }, 20000));
    const QImage secondPeriod = Grab(sidsMap);
    KeepScreenshot(secondPeriod, QStringLiteral("sids-1979"));
    const QColor inSecondPeriod = ColorAt(sidsMap, secondPeriod, countyCentre);
    EXPECT_NE(inFirstPeriod, inSecondPeriod) << "county " << county;

    // Map > Export animation of the time-stepped map opens the export dialog; Cancel ends it.
    QAction* exportEntry = nullptr;
    for (QAction* action : sidsMap->GetMapMenu()->actions())
        if (action->text() == QStringLiteral("Export animation"))
            exportEntry = action;
    ASSERT_TRUE(exportEntry);
    bool exportAsked = false;
    script.On("ExportAnimationDlg", [&exportAsked](QWidget* dialog) {
        exportAsked = true;
        DialogScript::Click(dialog, "cancelButton");
    });
    exportEntry->trigger();
    EXPECT_TRUE(exportAsked);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    // A truncated copy of the shapefile: the import error, and the open project as it was.
    QFile::copy(TestPaths::Data(QStringLiteral("spdata/columbus.shp")), folder.filePath(QStringLiteral("broken.shp")));
    QFile::copy(TestPaths::Data(QStringLiteral("spdata/columbus.shx")), folder.filePath(QStringLiteral("broken.shx")));
    QFile::copy(TestPaths::Data(QStringLiteral("spdata/columbus.dbf")), folder.filePath(QStringLiteral("broken.dbf")));
    {
        QFile shp(folder.filePath(QStringLiteral("broken.shp")));
        ASSERT_TRUE(shp.open(QIODevice::ReadWrite));
        ASSERT_TRUE(shp.resize(shp.size() / 2));
    }
    const int geographiesBefore = controller->GetVectorGeographies().size();
    script.boxes.clear();
    RunImportCommand([&](QWidget* dialog) {
        Browse(dialog, folder.filePath(QStringLiteral("broken.shp")));
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
        if (ok && ok->isEnabled())
            QTest::mouseClick(ok, Qt::LeftButton);
        // The error told, the dialog stays open for another file; the user gives up.
        DialogScript::Click(dialog, "cancelButton");
    });
    EXPECT_FALSE(script.boxes.isEmpty()) << "the damaged file was taken without a word";
    EXPECT_EQ(controller->GetVectorGeographies().size(), geographiesBefore);
    EXPECT_EQ(Values(columbus, iiAgain, when), iiBefore);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, FirstHour, ::testing::Values(QSize(1024, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
