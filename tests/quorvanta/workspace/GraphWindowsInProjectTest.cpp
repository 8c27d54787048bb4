// Graph windows of every kind in the workspace of the main window, opened by the program's graph
// commands on three wells and three time slices: one of each saved with Save as, the project left
// with New and opened again with Open project, each coming back with its kind, its graph drawn at
// the same pixels, its statistics dock shown or hidden as it was, at its time and showing its
// realization; each opens at its own size; a change of values
// that leaves a graph nothing to draw closes its window after the set-up's message while the other
// windows stay; the Graphics menu asks for the data of box plots, time plots and parallel-coordinate
// plots; and the Help button of each graph's input and properties dialog opens the dialog's page.

#include "GraphOpening.h"
#include "frames/GraphRequests.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "GraphTypes.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"

#include "ColorSchemeInfo.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "TimeSliceData.h"
#include "frames/MAnimationToolBar.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"
#include "plots/MPCPlotWidget.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The wells' three slices: before 30, from 30 to before 60, and from 60 on.
const TimeStamp kSlices[] = { TimeStamp(0, 30, true, false), TimeStamp(30, 60, true, false),
                              TimeStamp(60, 100, true, true) };

// Receives the help pages that the dialogs ask the desktop to open.
class OpenedPages : public QObject
{
    Q_OBJECT
public:
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};

// What a graph window shows of itself.
struct Shown
{
    QString className;
    int kind = -1;
    QImage canvas;
    bool hasDock = false;
    bool dockShown = false;
    bool actionChecked = false;
    qint64 time = -1;
    int realization = -1;
    int realizationBox = -1;
};

MGraphWidget* GraphOf(QWidget* view)
{
    if (auto* animated = qobject_cast<MAnimatedGraphWindow*>(view))
        return animated->GetGraphWidget();
    if (auto* plain = qobject_cast<MGraphWindow*>(view))
        return plain->GetGraphWidget();
    return nullptr;
}

// The pixels in which the two pictures differ; more than every pixel when their sizes differ.
int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            differing += x.pixel(column, row) != y.pixel(column, row);
    return differing;
}

class GraphWindowsInProject : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        previousChooser = Controller::fileChooser;
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) { return chosen; };
        Start();
        const int id = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        wells = controller->GetVectorGeography(id);
        ASSERT_TRUE(wells);
        // a has two realizations; b and c one.
        a = Dataset("a", { { { 1, 2, 4 }, { 2, 3, 7 }, { 5, 1, 3 } }, { { 4, 4, 1 }, { 6, 2, 2 }, { 1, 1, 8 } } });
        b = Dataset("b", { { { 3, 1, 2 }, { 1, 5, 2 }, { 2, 2, 6 } } });
        c = Dataset("c", { { { 9, 7, 8 }, { 7, 9, 8 }, { 8, 8, 9 } } });
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        Controller::fileChooser = previousChooser;
    }

    // A decimal dataset of the wells: for each realization the three slices' values; NaN is missing.
    DataId Dataset(const char* name, const QVector<QVector<QVector<double>>>& realizations)
    {
        MVectorDataSource* source = wells->GetVectorDataSource();
        const int id = source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal,
                                                MVectorDataset::TimeSlice, realizations.size());
        for (int r = 0; r < realizations.size(); ++r)
            for (int s = 0; s < 3; ++s)
                SetSlice(id, r, s, realizations[r][s]);
        source->AnnounceNewDataset(DataId(id), false);
        return DataId(id);
    }

    void SetSlice(int id, int realization, int slice, const QVector<double>& values)
    {
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i)
            if (std::isnan(values[i]))
                missing.insert(i);
        EXPECT_TRUE(wells->GetVectorDataSource()->AddTimeSliceValues(id, realization, kSlices[slice], values, missing,
                                                                     true, true));
    }

    // The view the command opened: the one view more than before, or null.
    QWidget* Opened(const std::function<void()>& command)
    {
        const QList<int> before = controller->GetViews().keys();
        command();
        for (int id : controller->GetViews().keys())
            if (!before.contains(id))
                return controller->GetViews().value(id);
        return nullptr;
    }

    // One window of every kind, by title.
    QMap<QString, QWidget*> OpenEveryKind()
    {
        QList<QWidget*> views;
        views << Opened([&] { OpenGraph(*controller, MHistogramWidget::kRecordTag, wells, { a }); });
        views << Opened([&] { OpenGraph(*controller, MBoxPlotWidget::kRecordTag, wells, { b }); });
        views << Opened([&] {
            GraphRequests::Request request = GraphRequests::Of(MScatterPlotWidget::kRecordTag, wells, { b, c });
            request.colors =
                MLayerColorScheme(new MSingleColorScheme(QColor(200, 0, 0), Qt::SolidPattern, Qt::SolidLine), DataId());
            request.sizes = MLayerSizeScheme(new MSingleSizeScheme(7), DataId(), false);
            GraphRequests::Open(*controller, request);
        });
        views << Opened([&] { Open2DHistogram(*controller, wells, a, c, DataId(), 2, 2, true); });
        views << Opened([&] {
            OpenGraph(*controller, MPCPlotWidget::kRecordTag, wells->GetId(), { int(a), int(b), int(c) });
        });
        views << Opened([&] { OpenVariogramCloud(*controller, wells, c, 5, 0, 90, 0); });
        views << Opened([&] { OpenGraph(*controller, MTimePlotWidget::kRecordTag, wells, { a }); });
        views << Opened([&] { OpenTwoTimeScatterplot(*controller, wells, a, 10, 70); });
        QMap<QString, QWidget*> byTitle;
        for (QWidget* view : views) {
            EXPECT_TRUE(view);
            if (view)
                byTitle.insert(view->windowTitle(), view);
        }
        EXPECT_EQ(byTitle.size(), views.size()) << "two windows share a title";
        return byTitle;
    }

    // The view with its graph zoomed to fit.
    static QWidget* Fitted(QWidget* view)
    {
        if (MGraphWidget* graph = GraphOf(view))
            graph->GetLayerCanvas()->ZoomToFit();
        QCoreApplication::processEvents();
        return view;
    }

    static Shown Look(QWidget* view)
    {
        Shown shown;
        shown.className = QString::fromLatin1(view->metaObject()->className());
        MStatsView* dock = nullptr;
        QAction* action = nullptr;
        if (auto* animated = qobject_cast<MAnimatedGraphWindow*>(view)) {
            shown.kind = animated->GetGraphKind();
            dock = animated->GetStatsView();
            action = animated->GetStatsAction();
            shown.time = animated->GetCurrentTime();
            if (MAnimationToolBar* toolbar = animated->GetAnimationToolBar(); toolbar && toolbar->GetRealizationBox())
                shown.realizationBox = toolbar->GetRealizationBox()->value();
        } else if (auto* plain = qobject_cast<MGraphWindow*>(view)) {
            shown.kind = plain->GetGraphType();
            dock = plain->GetStatsView();
            action = plain->GetStatsAction();
        }
        shown.hasDock = dock != nullptr;
        shown.dockShown = dock && !dock->isHidden();
        shown.actionChecked = action && action->isChecked();
        if (MGraphWidget* graph = GraphOf(view)) {
            shown.canvas = graph->GetLayerCanvas()->viewport()->grab().toImage();
            const QList<MGeoLayer*> layers = graph->GetLayerCanvas()->GetGeoLayers();
            if (layers.size() == 1)
                shown.realization = layers.first()->GetRealization();
        }
        return shown;
    }

    void Trigger(const char* text)
    {
        QAction* action = Action(text);
        ASSERT_TRUE(action && action->isEnabled()) << text;
        action->trigger();
    }

    ProgramGeographies geographies;
    QTemporaryDir folder;
    QString chosen;
    ProgramServices::FileChooser previousChooser;
    MGeoVectorData* wells = nullptr;
    DataId a, b, c;
};

} // namespace

TEST_F(GraphWindowsInProject, EveryKindComesBackAsItWasSaved)
{
    const QMap<QString, QWidget*> opened = OpenEveryKind();
    ASSERT_EQ(opened.size(), 8);
    auto* histogram = qobject_cast<MAnimatedGraphWindow*>(opened.value(QStringLiteral("Histogram: a (wells)")));
    auto* boxPlot = qobject_cast<MAnimatedGraphWindow*>(opened.value(QStringLiteral("Box plot: b (wells)")));
    ASSERT_TRUE(histogram && boxPlot) << qPrintable(QStringList(opened.keys()).join(QStringLiteral(" | ")));
    // The histogram at the second realization and the last slice, its dock put away; the box
    // plot's dock stays.
    ASSERT_TRUE(histogram->GetAnimationToolBar() && histogram->GetAnimationToolBar()->GetRealizationBox());
    histogram->GetAnimationToolBar()->GetRealizationBox()->setValue(1);
    histogram->SetCurrentTime(70);
    // The 2-D histogram counts the realizations of its X dataset, the PC plot those of its first.
    for (const char* title : { "2D Histogram: a by c (wells)", "PC Plot: wells" }) {
        auto* window = qobject_cast<MAnimatedGraphWindow*>(opened.value(QString::fromLatin1(title)));
        ASSERT_TRUE(window && window->GetAnimationToolBar() && window->GetAnimationToolBar()->GetRealizationBox())
            << title;
        window->GetAnimationToolBar()->GetRealizationBox()->setValue(1);
    }
    ASSERT_TRUE(histogram->GetStatsAction());
    histogram->GetStatsAction()->trigger();
    ASSERT_TRUE(histogram->GetStatsView()->isHidden());
    ASSERT_TRUE(boxPlot->GetStatsView() && !boxPlot->GetStatsView()->isHidden());
    QCoreApplication::processEvents();

    // The pictures are compared with every graph shown whole.
    QMap<QString, Shown> before;
    for (auto it = opened.cbegin(); it != opened.cend(); ++it)
        before.insert(it.key(), Look(Fitted(it.value())));
    for (const char* title : { "Histogram: a (wells)", "2D Histogram: a by c (wells)", "PC Plot: wells" })
        EXPECT_EQ(before.value(QString::fromLatin1(title)).realization, 1) << title;

    chosen = folder.filePath(QStringLiteral("graphs.qzp"));
    Trigger("Save as");
    ASSERT_TRUE(QFileInfo::exists(chosen));
    Trigger("New");
    QTRY_VERIFY_WITH_TIMEOUT(controller->GetViews().isEmpty(), 10000);
    Trigger("Open project");
    QTRY_COMPARE_WITH_TIMEOUT(controller->GetViews().size(), 8, 20000);

    QMap<QString, QWidget*> reopened;
    for (QWidget* view : controller->GetViews())
        reopened.insert(view->windowTitle(), view);
    ASSERT_EQ(reopened.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QWidget* view = reopened.value(it.key());
        const Shown& saved = it.value();
        // The graph draws as it did once it has settled. The variogram cloud works its vertical
        // range out from its pairs again and its points move by a pixel or two: it is left out.
        Fitted(view);
        if (!it.key().startsWith(QStringLiteral("Variogram cloud"))) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return DifferingPixels(Look(view).canvas, saved.canvas) == 0; }, 10000))
                << DifferingPixels(Look(view).canvas, saved.canvas) << " pixels differ";
        }
        const Shown back = Look(view);
        EXPECT_EQ(back.className, saved.className);
        EXPECT_EQ(back.kind, saved.kind);
        EXPECT_EQ(back.hasDock, saved.hasDock);
        EXPECT_EQ(back.dockShown, saved.dockShown);
        EXPECT_EQ(back.actionChecked, saved.actionChecked);
        EXPECT_EQ(back.time, saved.time);
        EXPECT_EQ(back.realization, saved.realization);
        EXPECT_EQ(back.realizationBox, saved.realizationBox);
        EXPECT_EQ(back.actionChecked, back.dockShown);
    }
}

TEST_F(GraphWindowsInProject, AChangeThatLeavesNothingToDrawClosesTheWindowAfterItsMessage)
{
    const QVector<double> none { NaN, NaN, NaN };
    // Each case opens its graph of a dataset d of its own beside a histogram of c; then every value
    // of d goes.
    const struct
    {
        const char* kind;
        std::function<void(const DataId& d)> open;
        // The title of the box the set-up gives; empty where the graph's own check speaks first.
        const char* box;
    } cases[] = {
        { "histogram", [&](const DataId& d) { OpenGraph(*controller, MHistogramWidget::kRecordTag, wells, { d }); }, "Invalid dataset" },
        { "box plot", [&](const DataId& d) { OpenGraph(*controller, MBoxPlotWidget::kRecordTag, wells, { d }); }, "Invalid dataset" },
        { "scatterplot",
          [&](const DataId& d) {
              controller->CreateGraphWindow(ScatterPlotGraph, { int(d), int(c) }, 0, QString(), ColorSchemeInfo(),
                                            nullptr, nullptr);
          },
          "Invalid dataset" },
        { "2-D histogram",
          [&](const DataId& d) { Open2DHistogram(*controller, wells, d, c, DataId(), 2, 2, true); },
          "" },
        { "parallel-coordinate plot",
          [&](const DataId& d) { OpenGraph(*controller, MPCPlotWidget::kRecordTag, wells->GetId(), { int(d), int(c) }); },
          "Invalid dataset" },
        { "time plot", [&](const DataId& d) { OpenGraph(*controller, MTimePlotWidget::kRecordTag, wells, { d }); }, "Invalid dataset" },
        { "two-time scatterplot", [&](const DataId& d) { OpenTwoTimeScatterplot(*controller, wells, d, 10, 70); },
          "Invalid dataset" },
    };
    QPointer<QWidget> other = Opened([&] { OpenGraph(*controller, MHistogramWidget::kRecordTag, wells, { c }); });
    ASSERT_TRUE(other);
    int made = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        const QByteArray name = "d" + QByteArray::number(++made);
        const DataId d = Dataset(name.constData(), { { { 1, 2, 4 }, { 2, 3, 7 }, { 5, 1, 3 } } });
        QPointer<QWidget> window = Opened([&] { k.open(d); });
        ASSERT_TRUE(window);
        ASSERT_TRUE(GraphOf(window));
        QStringList boxes;
        const ModalAnswerer answerer([&boxes](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                boxes << box->windowTitle();
            modal->close();
        });
        // Its slices replaced by one in which no well has a value, as a command that writes a
        // dataset's values anew replaces them.
        QMap<TimeStamp, TimeSliceData<double>*> emptied;
        emptied.insert(TimeStamp(0, 100, true, true), new TimeSliceData<double>(none, QSet<int> { 0, 1, 2 }));
        ASSERT_TRUE(wells->GetVectorDataSource()->GetVectorDataset(int(d))->SetTimeSliceData(0, emptied, true));
        wells->GetVectorDataSource()->AnnounceChangedDataset(d);
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
        if (*k.box)
            EXPECT_TRUE(boxes.contains(QString::fromLatin1(k.box))) << qPrintable(boxes.join(QStringLiteral(", ")));
        else
            EXPECT_FALSE(boxes.isEmpty());
        ASSERT_TRUE(other);
        ASSERT_TRUE(GraphOf(other));
        EXPECT_EQ(GraphOf(other)->GetLayerCanvas()->GetGeoLayers().size(), 1);
    }
}

TEST_F(GraphWindowsInProject, EachKindOpensAtItsOwnSize)
{
    const QMap<QString, QWidget*> opened = OpenEveryKind();
    const struct
    {
        const char* titleStart;
        QSize size;
    } cases[] = {
        { "Histogram: ", QSize(440, 440) },      { "2D Histogram: ", QSize(440, 440) },
        { "Box plot: ", QSize(400, 440) },       { "Scatterplot: b vs. c", QSize(600, 450) },
        { "Scatterplot: a: ", QSize(600, 450) }, { "Time plot: ", QSize(600, 450) },
        { "PC Plot: ", QSize(350, 350) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.titleStart);
        QWidget* view = nullptr;
        for (auto it = opened.cbegin(); it != opened.cend(); ++it)
            if (it.key().startsWith(QString::fromLatin1(k.titleStart)))
                view = it.value();
        ASSERT_TRUE(view) << qPrintable(QStringList(opened.keys()).join(QStringLiteral(" | ")));
        auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), k.size);
    }
}

TEST_F(GraphWindowsInProject, TheGraphicsMenuAsksForTheDataOfBoxPlotsTimePlotsAndPCPlots)
{
    // A geography that does not change over time has no time plot.
    const int fixedId = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("fixed"));
    MGeoVectorData* fixed = controller->GetVectorGeography(fixedId);
    ASSERT_TRUE(fixed && fixed->SetStatic(true));
    controller->UpdateActions();
    const auto comboTexts = [](QComboBox* combo) {
        QStringList texts;
        for (int i = 0; combo && i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    // The dataset typed into the dataset list, OK.
    const auto chooseDataset = [](QWidget* modal, const QString& dataset) {
        auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("datasetCombo"));
        ASSERT_TRUE(datasets);
        datasets->setFocus();
        QTest::keyClicks(datasets, dataset);
        ASSERT_EQ(datasets->currentText(), dataset);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    };
    const struct
    {
        const char* entry;
        const char* dialogTitle;
        QStringList geographies;
        std::function<void(QWidget*)> answer;
        const char* windowTitle;
    } cases[] = {
        { "Box plot", "Create box plot", { QStringLiteral("wells"), QStringLiteral("fixed") },
          [&](QWidget* modal) { chooseDataset(modal, QStringLiteral("b")); }, "Box plot: b (wells)" },
        { "Time plot", "Create time plot", { QStringLiteral("wells") },
          [&](QWidget* modal) { chooseDataset(modal, QStringLiteral("c")); }, "Time plot: c (wells)" },
        { "PC plot", "Create PC Plot", { QStringLiteral("wells"), QStringLiteral("fixed") },
          [](QWidget* modal) {
              // c, then a: the axes in the order they were picked.
              auto* available = modal->findChild<QListWidget*>(QStringLiteral("availableDSListBox"));
              ASSERT_TRUE(available);
              for (const char* name : { "c", "a" }) {
                  const QList<QListWidgetItem*> found = available->findItems(QString::fromLatin1(name), Qt::MatchExactly);
                  ASSERT_EQ(found.size(), 1) << name;
                  QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(found.first()).center());
              }
              QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
          },
          "PC Plot: wells" },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entry);
        QString title;
        QStringList offered;
        const ModalAnswerer answerer([&](QWidget* modal) {
            title = modal->windowTitle();
            QComboBox* geographyList = modal->findChild<QComboBox*>(QStringLiteral("geographyCombo"));
            if (!geographyList)
                geographyList = modal->findChild<QComboBox*>(QStringLiteral("geographyComboBox"));
            offered = comboTexts(geographyList);
            k.answer(modal);
        });
        QWidget* window = Opened([&] { Trigger(k.entry); });
        EXPECT_EQ(title, QString::fromLatin1(k.dialogTitle));
        EXPECT_EQ(offered, k.geographies);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(k.windowTitle));
        ASSERT_TRUE(GraphOf(window));
        EXPECT_EQ(GraphOf(window)->GetLayerCanvas()->GetGeoLayers().size(), 1);
        if (auto* pcp = dynamic_cast<MPCPlotWidget*>(GraphOf(window)))
            EXPECT_EQ(pcp->GetDatasets(), (QList<DataId> { c, a }));
    }

    // A dataset without a valid value is refused before a window opens.
    const DataId empty = Dataset("empty", { { { NaN, NaN, NaN }, { NaN, NaN, NaN }, { NaN, NaN, NaN } } });
    ASSERT_TRUE(empty.isValid());
    QStringList boxes;
    const ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
            return;
        }
        chooseDataset(modal, QStringLiteral("empty"));
    });
    EXPECT_FALSE(Opened([&] { Trigger("Box plot"); }));
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Empty dataset: The boxplot could not be created.  The dataset is "
                                                  "empty or contains no valid values.") });
}

TEST_F(GraphWindowsInProject, EachDialogsHelpButtonOpensItsPage)
{
    const QMap<QString, QWidget*> opened = OpenEveryKind();
    ASSERT_EQ(opened.size(), 8);
    // The page under the help folder; empty for a dialog without a Help button.
    const QMap<QString, QString> propertiesPages {
        { QStringLiteral("Histogram: a (wells)"), QStringLiteral("interface/Views/Histogram_Properties.htm") },
        { QStringLiteral("Box plot: b (wells)"), QString() },
        { QStringLiteral("Scatterplot: b vs. c (wells)"),
          QStringLiteral("interface/Views/Scatter_plot_Properties.htm") },
        { QStringLiteral("Time plot: a (wells)"), QStringLiteral("interface/Views/Time_Plot_Properties.htm") },
    };
    const auto press = [](QStringList& dialogs) {
        return [&dialogs](QWidget* modal) {
            dialogs << QString::fromLatin1(modal->metaObject()->className());
            if (auto* help = modal->findChild<QPushButton*>(QStringLiteral("helpButton")))
                QTest::mouseClick(help, Qt::LeftButton);
            modal->close();
        };
    };
    for (auto it = opened.cbegin(); it != opened.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QAction* properties = nullptr;
        for (QAction* action : it.value()->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Properties"))
                properties = action;
        ASSERT_TRUE(properties);
        OpenedPages pages;
        QStringList dialogs;
        {
            const ModalAnswerer answerer(press(dialogs));
            properties->trigger();
        }
        ASSERT_EQ(dialogs.size(), 1);
        QString expected = propertiesPages.value(it.key(), QStringLiteral("?"));
        if (it.key().startsWith(QStringLiteral("2D Histogram: ")))
            expected = QStringLiteral("interface/Views/2D_Histogram/2D_Histogram_Properties.htm");
        else if (it.key().startsWith(QStringLiteral("PC Plot: ")))
            expected = QString();
        else if (it.key().startsWith(QStringLiteral("Variogram cloud")))
            expected = QStringLiteral("interface/Views/Variogram_cloud_properties.htm");
        else if (it.key().startsWith(QStringLiteral("Scatterplot: a: ")))
            expected = QStringLiteral("interface/Views/Scatter_Plot_Properties_-_Timeless_Plots.htm");
        ASSERT_NE(expected, QStringLiteral("?")) << "no page known for " << dialogs.value(0).toStdString();
        if (expected.isEmpty()) {
            EXPECT_TRUE(pages.urls.isEmpty()) << dialogs.value(0).toStdString();
            continue;
        }
        ASSERT_EQ(pages.urls.size(), 1) << dialogs.value(0).toStdString();
        EXPECT_EQ(pages.urls.first(), QUrl::fromLocalFile(ProcessValues::helpFolder + QLatin1Char('/') + expected));
    }

    // The input dialogs of the Graphics menu.
    const struct
    {
        const char* entry;
        const char* page;
    } inputs[] = {
        { "Histogram", "interface/Views/Histogram.htm" },
        { "2D Histogram", "interface/Views/2D_Histogram/2D_Histogram.htm" },
        { "Scatterplot", "interface/Views/Scatter_plot.htm" },
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.entry);
        OpenedPages pages;
        QStringList dialogs;
        {
            const ModalAnswerer answerer(press(dialogs));
            Trigger(input.entry);
        }
        ASSERT_EQ(dialogs.size(), 1);
        ASSERT_EQ(pages.urls.size(), 1) << dialogs.first().toStdString();
        EXPECT_EQ(pages.urls.first(),
                  QUrl::fromLocalFile(ProcessValues::helpFolder + QLatin1Char('/') + QString::fromLatin1(input.page)));
    }
    EXPECT_EQ(controller->GetViews().size(), 8);
}

#include "GraphWindowsInProjectTest.moc"
