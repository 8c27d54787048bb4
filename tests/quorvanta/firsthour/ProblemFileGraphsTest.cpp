// Data a first-generation problem file brings in, as a user meets it: the welcome dialog's import
// button, the problem file chosen with the Columbus shapefile (or, Shift held, a provisional
// geography), OK; then Graphics > Histogram and Box plot of CRIME, and for the shapefile Graphics >
// Map, each showing the file's numbers, and the Data view picturing the datasets as holding values
// and offering their maps and graphs. The data set is written here from R's reading of spData's
// columbus.dbf (tests/data/graphs/histogram.out), and R's figures for it are the expected ones
// (histogram.out, boxplot.out). Importing the same file again names the second geography as the
// program names every duplicate, and a refused problem leaves its warning in the log. A project
// saved while the import stored its datasets without their value counts opens with them counted.

#include "FirstHourFixture.h"
#include "../graphs/ShownBarCounts.h"

#include "dataview/MDataSetItem.h"
#include "dataview/MDataView.h"
#include "frames/MLogView.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "importers/ProvisionalGeography.h"
#include "legend/MListPane.h"
#include "plots/MBoxPlotWidget.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"

#include <QDataStream>
#include <QMdiArea>
#include <QRadioButton>

#include <algorithm>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The records of an R output file of tests/data/graphs, by their first word.
QMap<QString, QList<QStringList>> ReadR(const char* name)
{
    QMap<QString, QList<QStringList>> records;
    QFile file(TestPaths::Data(QStringLiteral("graphs/")) + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!fields.isEmpty())
            records[fields.first()].append(fields);
    }
    return records;
}

// A Gauss data set that carries its own header (".DAT"): the 128 bytes of the header, the field
// names in 8 bytes each, one type byte per field (1: numeric) padded to 8 bytes, then the rows of
// little-endian doubles.
QByteArray GaussDataSet(const QStringList& fields, const QVector<QVector<double>>& rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << quint16(0) << quint16(0) << quint32(0xEECACACA);
    for (int i = 0; i < 12; ++i)
        out << quint8(0);
    out << qint32(rows.size()) << qint32(fields.size()) << qint32(0) << qint32(8);
    for (int i = 0; i < 92; ++i)
        out << quint8(0);
    for (const QString& field : fields) {
        const QByteArray name = field.toLatin1().leftJustified(8, '\0', true);
        out.writeRawData(name.constData(), 8);
    }
    for (int i = 0; i < (fields.size() + 7) / 8 * 8; ++i)
        out << quint8(i < fields.size() ? 1 : 0);
    for (const QVector<double>& row : rows)
        for (double value : row)
            out << value;
    return bytes;
}

// The numbers of a statistics dock's lines, by their labels.
QMap<QString, double> Figures(const QStringList& lines)
{
    QMap<QString, double> figures;
    for (const QString& line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            figures.insert(line.left(colon), line.mid(colon + 1).trimmed().toDouble());
    }
    return figures;
}

class ProblemFileGraphs : public FirstHourFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ProcessValues::lastFolder = folder.path();
        mSavedChooser = Controller::fileChooser;
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        // CRIME, HOVAL and INC of each polygon, in the shapefile's order.
        for (const QStringList& record : ReadR("histogram.out").value(QStringLiteral("columbus")))
            rows.append({ record.value(1).toDouble(), record.value(2).toDouble(), record.value(3).toDouble() });
        ASSERT_EQ(rows.size(), 49);
        Write(QStringLiteral("crimes.DAT"), GaussDataSet({ "CRIME", "HOVAL", "INC" }, rows));
        // One problem, model type explore (0): CRIME explained by HOVAL and INC.
        problemFile = Write(QStringLiteral("crimes.txt"), "1\n0 0 0 1 1 0 2 0 0 0 0 0 0 0\ncrimes CRIME HOVAL INC\n");
        shapefile = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    }

    void TearDown() override
    {
        Controller::fileChooser = mSavedChooser;
        FirstHourFixture::TearDown();
    }

    // The problem-file dialog answered as the user answers it: the problem file chosen, then the
    // shapefile on the first page, or "Create provisional geography" on the page Shift opens; OK.
    void AnswerProblemFileDialog(bool provisional)
    {
        script.On("ImportProblemFileDlg", [this, provisional](QWidget* modal) {
            DialogScript::Later(modal, [this, modal, provisional] {
                chosen = QStringList { problemFile };
                Press(modal, "filenameButton");
                if (provisional) {
                    auto* button = modal->findChild<QRadioButton*>(QStringLiteral("adHocGeographyRadioButton"));
                    ASSERT_TRUE(button && button->isVisible()) << "no provisional geography offered";
                    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
                } else {
                    chosen = QStringList { shapefile };
                    Press(modal, "shapefileNameButton_2");
                }
                Press(modal, "OKButton");
            });
        });
    }

    // The program started with its welcome dialog, whose import button the user clicks (with
    // Shift held for a provisional geography); the geography the import made.
    MGeoVectorData* ImportFromWelcome(bool provisional, const QString& geography)
    {
        script.On("WelcomeDlg", [provisional](QWidget* welcome) {
            DialogScript::Later(welcome, [welcome, provisional] {
                auto* button = welcome->findChild<QPushButton*>(QStringLiteral("importButton"));
                ASSERT_TRUE(button);
                if (!provisional) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
                // Through the window system, which keeps the keys held.
                QWindow* window = welcome->windowHandle();
                const QPoint at = window->mapFromGlobal(button->mapToGlobal(button->rect().center()));
                QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at);
            });
        });
        AnswerProblemFileDialog(provisional);
        Start({}, true);
        controller->resize(GetParam());
        const bool imported = QTest::qWaitFor([&] { return Geography(geography) != nullptr; }, 30000);
        // Shift let go again.
        if (provisional && controller->windowHandle())
            QTest::keyRelease(controller->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
        BackToMainWindow();
        return imported ? Geography(geography) : nullptr;
    }

    // The Graphics menu's entry, CRIME typed into the dataset list of its input dialog, OK; the
    // window it opens.
    MAnimatedGraphWindow* OpenGraph(const QString& entry)
    {
        const int before = ViewsOf<MAnimatedGraphWindow>().size();
        script.On("MInputDataDialog", [](QWidget* modal) {
            auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("datasetCombo"));
            ASSERT_TRUE(datasets);
            datasets->setFocus();
            QTest::keyClicks(datasets, QStringLiteral("CRIME"));
            EXPECT_EQ(datasets->currentText(), QStringLiteral("CRIME"));
            DialogScript::Click(modal, "okButton");
        });
        controller->UpdateActions();
        ChooseFromMenuBar(QStringLiteral("Graphics"), entry);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ViewsOf<MAnimatedGraphWindow>().size() == before + 1; }, 20000))
            << entry.toStdString();
        return ViewsOf<MAnimatedGraphWindow>().size() > before ? ViewsOf<MAnimatedGraphWindow>().last() : nullptr;
    }

    // The histogram counts CRIME into R's seven bins, and its dock gives R's figures.
    void CheckHistogram(const QString& geography)
    {
        MAnimatedGraphWindow* window = OpenGraph(QStringLiteral("Histogram"));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Histogram: CRIME (%1)").arg(geography));
        auto* graph = dynamic_cast<MHistogramWidget*>(window->GetGraphWidget());
        ASSERT_TRUE(graph);
        const QMap<QString, QList<QStringList>> r = ReadR("histogram.out");
        QVector<int> sevenBins;
        QStringList stats;
        for (const QStringList& record : r.value(QStringLiteral("bins")))
            if (record.value(1) == QLatin1String("CRIME") && record.value(2) == QLatin1String("7"))
                for (int i = 5; i < record.size(); ++i)
                    sevenBins << record[i].toInt();
        for (const QStringList& record : r.value(QStringLiteral("stats")))
            if (record.value(1) == QLatin1String("CRIME"))
                stats = record;
        ASSERT_EQ(sevenBins.size(), 7);
        ASSERT_EQ(stats.size(), 8);
        QTRY_COMPARE_WITH_TIMEOUT(ShownBarCounts(graph), sevenBins, 10000);
        ExpectFigures(window, { { "Mean", stats[3].toDouble() },
                                { "Std dev.", stats[4].toDouble() },
                                { "Minimum", 0.178269 },
                                { "Maximum", 68.892044 } });
    }

    // The box plot's dock gives R's quartiles, median and extremes of CRIME.
    void CheckBoxPlot(const QString& geography)
    {
        MAnimatedGraphWindow* window = OpenGraph(QStringLiteral("Box plot"));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Box plot: CRIME (%1)").arg(geography));
        ASSERT_TRUE(dynamic_cast<MBoxPlotWidget*>(window->GetGraphWidget()));
        QStringList box;
        for (const QStringList& record : ReadR("boxplot.out").value(QStringLiteral("box")))
            if (record.value(1) == QLatin1String("CRIME"))
                box = record;
        ASSERT_EQ(box.size(), 12);
        ExpectFigures(window, { { "First quartile", box[3].toDouble() },
                                { "Median", box[4].toDouble() },
                                { "Third quartile", box[5].toDouble() },
                                { "Minimum", box[8].toDouble() },
                                { "Maximum", box[9].toDouble() } });
    }

    // The window's statistics dock, once it counts the 49 objects, gives each figure to its five
    // decimals (the dock writes eight characters).
    static void ExpectFigures(MAnimatedGraphWindow* window, const std::vector<std::pair<const char*, double>>& expected)
    {
        ASSERT_TRUE(window->GetStatsView());
        QMap<QString, double> shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shown = Figures(window->GetStatsView()->GetLabelTexts(false))).value(QStringLiteral("Number of data"))
                == 49,
            10000);
        for (const auto& figure : expected)
            EXPECT_NEAR(shown.value(QString::fromLatin1(figure.first)), figure.second, 1e-5) << figure.first;
    }

    // CRIME's item in the Data view: the picture of a decimal dataset with values, and its menu's
    // entries.
    QStringList DataViewEntries(MGeoVectorData* geography)
    {
        MDataView* view = controller->GetDataView();
        const int crime = Dataset(geography, QStringLiteral("CRIME"));
        MDataSetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if (auto* dataset = dynamic_cast<MDataSetItem*>(*it); dataset && dataset->GetDataId() == DataId(crime))
                item = dataset;
        EXPECT_TRUE(item);
        if (!item)
            return {};
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        view->scrollToItem(item);
        const QSize size = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
        EXPECT_EQ(item->icon(0).pixmap(size).toImage(),
                  QIcon(QStringLiteral(":/data view images/decimaldata.png")).pixmap(size).toImage())
            << "CRIME is pictured as holding no values";
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QStringList entries;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !entries.isEmpty())
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
            menu->close();
        });
        look.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        return entries;
    }

    // CRIME holds the file's numbers, the Data view pictures it as holding values and offers its
    // graphs (and a map where the geography is one to map), and its histogram and box plot show them.
    void CheckValuesViewAndGraphs(MGeoVectorData* geography, bool mapped)
    {
        const int crime = Dataset(geography, QStringLiteral("CRIME"));
        ASSERT_GE(crime, 0);
        const QList<TimeStamp> stamps = geography->GetVectorDataSource()->GetCommonTimeStamps(DataId(crime), 0);
        ASSERT_EQ(stamps.size(), 1);
        for (unsigned object = 0; object < 49; ++object)
            ASSERT_EQ(ValueAt(geography, crime, object, stamps.first().startTime).toDouble(), rows[int(object)][0])
                << object;
        const QStringList entries = DataViewEntries(geography);
        EXPECT_EQ(entries.contains(QStringLiteral("Create map")), mapped) << qPrintable(entries.join(QLatin1Char('|')));
        EXPECT_TRUE(entries.contains(QStringLiteral("Create graph"))) << qPrintable(entries.join(QLatin1Char('|')));
        BackToMainWindow();
        ASSERT_NO_FATAL_FAILURE(CheckHistogram(geography->GetName()));
        ASSERT_NO_FATAL_FAILURE(CheckBoxPlot(geography->GetName()));
    }

    QStringList chosen;
    QVector<QVector<double>> rows;
    QString problemFile;
    QString shapefile;

private:
    Controller::FileChooser mSavedChooser;
};

} // namespace

TEST_P(ProblemFileGraphs, WithTheShapefileItsDataAreGraphedAndMapped)
{
    MGeoVectorData* columbus = ImportFromWelcome(false, QStringLiteral("columbus"));
    ASSERT_TRUE(columbus) << qPrintable(script.boxes.join(QLatin1Char('\n')));
    ASSERT_EQ(columbus->GetObjectCount(), 49u);
    ASSERT_NO_FATAL_FAILURE(CheckValuesViewAndGraphs(columbus, true));

    // Graphics > Map of CRIME: the polygon of the least CRIME (object 6) takes the colour of the
    // legend's first class, that of the most (object 29) the last class's.
    script.On("MNewMapDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("mDatasetComboBox")), QStringLiteral("CRIME"));
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
    });
    ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Map"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 20000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    MListPane* pane = map->GetLegendPane();
    ASSERT_TRUE(pane && pane->topLevelItemCount() > 0);
    const QMap<QString, LegendItem*> classes = FillEntries(pane->topLevelItem(0));
    ASSERT_GE(classes.size(), 2) << qPrintable(LegendRows(map).join(QLatin1Char('\n')));
    LegendItem* first = nullptr;
    LegendItem* last = nullptr;
    for (LegendItem* entry : classes) {
        if (!first || entry->GetIndex() < first->GetIndex())
            first = entry;
        if (!last || entry->GetIndex() > last->GetIndex())
            last = entry;
    }
    const auto swatch = [](LegendItem* entry) {
        const QImage image = entry->GetSwatch().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    const QImage image = Grab(map);
    const auto least = std::min_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
    const auto most = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
    ASSERT_EQ(least - rows.begin(), 6);
    ASSERT_EQ(most - rows.begin(), 29);
    for (const auto& end : { std::make_pair(6u, first), std::make_pair(29u, last) }) {
        QPointF centre;
        ASSERT_TRUE(InteriorCentroid(columbus, end.first, centre)) << end.first;
        EXPECT_EQ(ColorAt(map, image, centre), swatch(end.second)) << end.first;
    }
    EXPECT_NE(swatch(first), swatch(last));
}

TEST_P(ProblemFileGraphs, InAProvisionalGeographyItsDataAreGraphed)
{
    MGeoVectorData* crimes = ImportFromWelcome(true, QStringLiteral("crimes"));
    ASSERT_TRUE(crimes) << qPrintable(script.boxes.join(QLatin1Char('\n')));
    EXPECT_EQ(crimes->GetMetaData()[QStringLiteral("Usage")].toString(), QStringLiteral("Dummy"));
    ASSERT_EQ(crimes->GetObjectCount(), 49u);
    EXPECT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);
    // A provisional geography is not for maps.
    ASSERT_NO_FATAL_FAILURE(CheckValuesViewAndGraphs(crimes, false));
}

// A project saved while the problem-file import stored each column with the count update off: its
// provisional geography and datasets made here with the data library called as that import called
// it, the project saved with File > Save as, the program closed and started again, the project
// opened with File > Open project. CRIME is then pictured as holding values, offers its graphs, and
// its histogram and box plot show R's figures, as after an import today.
TEST_P(ProblemFileGraphs, AProjectSavedWithUncountedDatasetsOpensWithThemGraphed)
{
    StartAfterWelcome();
    if (HasFatalFailure())
        return;
    MGeoVectorData* crimes =
        ProvisionalGeography::Create(QStringLiteral("crimes"), DateOnly, *controller, TimeStamp(0), 49);
    Interval interval;
    interval.startTime = interval.endTime = 0;
    interval.inclusiveStart = interval.inclusiveEnd = true;
    const QStringList fields { "CRIME", "HOVAL", "INC" };
    QVector<int> created;
    for (int f = 0; f < fields.size(); ++f) {
        QVector<double> column;
        for (const QVector<double>& row : rows)
            column.append(row[f]);
        const int id = VELT_NewVectorDataset(crimes->GetId(), fields[f], VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        ASSERT_GE(id, 0);
        ASSERT_TRUE(VELT_AddDataValues(id, 0, interval, column, QSet<int>(), true, false));
        created.append(id);
    }
    ASSERT_TRUE(VELT_NewDatasetsCreated(created));
    ASSERT_FALSE(crimes->GetDataSource()->IsValid(created.first())) << "CRIME was counted as it was stored";

    // The fixture's file chooser stands in for both file dialogs.
    const QString project = projects.filePath(QStringLiteral("uncounted.qzp"));
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen(project, [&] { chosen = QStringList { project }; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Geography(QStringLiteral("crimes")) != nullptr; }, 20000));
    crimes = Geography(QStringLiteral("crimes"));
    ASSERT_EQ(crimes->GetObjectCount(), 49u);
    ASSERT_NO_FATAL_FAILURE(CheckValuesViewAndGraphs(crimes, false));
}

// The file imported a second time, now from File > Import > Quorvanta 1.x file: the second
// geography is "columbus 2", as every duplicate name is made unique; a problem that names a
// variable the data set lacks is refused with a warning that the log keeps.
TEST_P(ProblemFileGraphs, ASecondImportIsNamedAsDuplicatesAreAndRefusalsAreLogged)
{
    ASSERT_TRUE(ImportFromWelcome(false, QStringLiteral("columbus")));
    AnswerProblemFileDialog(false);
    ChooseFromSubmenu(QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Quorvanta 1.x file"));
    QTRY_VERIFY_WITH_TIMEOUT(Geography(QStringLiteral("columbus 2")), 30000);
    QStringList names;
    for (MGeoVectorData* geography : controller->GetVectorGeographies())
        names << geography->GetName();
    EXPECT_EQ(names, (QStringList { "columbus", "columbus 2" }));
    EXPECT_GE(Dataset(Geography(QStringLiteral("columbus 2")), QStringLiteral("CRIME")), 0);

    problemFile = Write(QStringLiteral("crimes.txt"), "1\n0 0 0 1 1 0 1 0 0 0 0 0 0 0\ncrimes CRIME HOUSES\n");
    QStringList warnings;
    const Controller::WarningBox saved = Controller::warningBox;
    Controller::warningBox = [&warnings](const QString& title, const QString& text) {
        warnings << title + QStringLiteral(": ") + text;
    };
    AnswerProblemFileDialog(false);
    ChooseFromSubmenu(QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Quorvanta 1.x file"));
    Controller::warningBox = saved;
    EXPECT_EQ(warnings, QStringList { "Quorvanta: The explanatory variable, HOUSES, does not exist" });
    EXPECT_TRUE(Geography(QStringLiteral("columbus 3")));
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(
        QStringLiteral("Import of crimes.txt failed: The explanatory variable, HOUSES, does not exist")))
        << qPrintable(controller->GetLogView()->toPlainText());
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, ProblemFileGraphs, ::testing::Values(QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
});
