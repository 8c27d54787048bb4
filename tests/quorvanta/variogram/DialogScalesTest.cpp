// The variogram model dialog on meuse log(zinc) as a user sees it, offscreen: at its own size and
// at 1024 x 768 and 1600 x 1000 every label, check box and button of its Plot and Map pages is as
// wide as its text needs and lies inside the dialog, every field shows its text whole; the Plot's
// read-outs give the lag under the cursor as gstat::variogram has it (tests/data/variogram,
// meuse_gstat.txt: 15 lags of 97.31), four directions get a key with their colours and degrees,
// and the numbers beside the Map's colour bar are the largest, median and smallest of gstat's
// variogram map (meuse_map.txt, 11 x 11 cells of 97.31); the Plot's vertical axis strip writes
// its bounds and, where it has room, its title apart from them. The pictures are kept as artefacts.

#include "ArtefactPicture.h"
#include "InkedBox.h"
#include "MeuseDialogFixture.h"
#include "ShellApplication.h"
#include "TabDrag.h"
#include "UserKeys.h"
#include "../../variograms/computations/VariogramReference.h"
#include "variogram/VariogramMapColorBar.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapScaleLabels.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "variogram/VariogramSeries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>

#include <algorithm>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What of a widget is cut: the text it needs beyond its width, or the part outside its window.
QString Cut(QWidget* widget, QWidget* window)
{
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!window->rect().contains(inWindow))
        return QStringLiteral("outside the window at %1,%2 %3x%4")
            .arg(inWindow.x())
            .arg(inWindow.y())
            .arg(inWindow.width())
            .arg(inWindow.height());
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // The frame and the margins of a line edit take about five pixels on each side.
        const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 10;
        if (field->width() < needed)
            return QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(field->text()).arg(needed).arg(field->width());
        return {};
    }
    // A height the form fixes is the form's; a width below the text's is a cut.
    const bool fixedHeight = widget->minimumHeight() == widget->maximumHeight();
    if (widget->width() < widget->sizeHint().width()
        || (!fixedHeight && widget->height() < widget->minimumSizeHint().height()))
        return QStringLiteral("%1x%2 for a size hint of %3x%4")
            .arg(widget->width())
            .arg(widget->height())
            .arg(widget->sizeHint().width())
            .arg(widget->sizeHint().height());
    return {};
}

QString Text(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field->objectName() + QLatin1Char(' ') + field->text();
    return widget->objectName();
}

// Every shown label, button and field of the dialog that is cut, with what is cut of it.
QStringList CutWidgets(QWidget* dialog)
{
    QStringList cut;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog) || !widget->isVisible())
            continue;
        const bool shown =
            qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget);
        if (!shown || qobject_cast<QTabBar*>(widget->parentWidget()))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text().isEmpty())
            continue;
        const QString what = Cut(widget, dialog);
        if (!what.isEmpty())
            cut << Text(widget) + QStringLiteral(": ") + what;
    }
    return cut;
}

void ClickTab(VariogramModelDlg& dialog, const QString& name)
{
    QTabBar* tabs = dialog.mGraphTabWidget->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == name) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
            return;
        }
    ADD_FAILURE() << "no tab " << name.toStdString();
}

bool PlotSettled(const VariogramPlotFrame& frame)
{
    return !frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted;
}

bool MapSettled(const VariogramMapFrame& frame)
{
    return !frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted && !frame.mCalculatePosted;
}

class DialogScales : public MeuseDialogFixture
{
protected:
    // The dialog at a size, laid out, its pages checked and pictured.
    void CheckAt(VariogramModelDlg& dialog, const QSize& size, const QString& sizeName)
    {
        if (size.isValid())
            dialog.resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (size.isValid()) {
            EXPECT_EQ(dialog.size(), size);
        }
        for (const QString& page : { QStringLiteral("Plot"), QStringLiteral("Map") }) {
            ClickTab(dialog, page);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (page == QLatin1String("Plot"))
                QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(*dialog.mPlotWidget->mPlotFrame), 10000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(MapSettled(*dialog.mMapWidget->mMapFrame), 10000);
            const QStringList cut = CutWidgets(&dialog);
            EXPECT_TRUE(cut.isEmpty()) << sizeName.toStdString() << " " << page.toStdString() << ":\n"
                                       << cut.join('\n').toStdString();
            EXPECT_FALSE(KeepArtefactPicture(dialog.grab().toImage(), QStringLiteral("variogram"),
                                             QStringLiteral("dialog-%1-%2").arg(page.toLower(), sizeName))
                             .isEmpty());
        }
        ClickTab(dialog, QStringLiteral("Plot"));
    }

    // The gstat lags typed into the Plot page: 15 of 97.31, each as wide as the lag.
    static void TypeGstatLags(VariogramPlotWidget& page)
    {
        Type(page.mLagCountLineEdit, QStringLiteral("15"));
        Type(page.mLagLineEdit, QStringLiteral("97.31"));
    }
};

} // namespace

TEST_F(DialogScales, EveryLabelAndFieldShowsWholeAtTheDialogsSizeAndOnLargerScreens)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    CheckAt(*dialog, QSize(), QStringLiteral("default"));
    CheckAt(*dialog, QSize(1024, 768), QStringLiteral("1024x768"));
    CheckAt(*dialog, QSize(1600, 1000), QStringLiteral("1600x1000"));
}

TEST_F(DialogScales, ReadOutsGiveTheLagUnderTheCursorAsGstat)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    VariogramPlotWidget& page = *dialog->mPlotWidget;
    TypeGstatLags(page);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
    ASSERT_EQ(frame.mBins.size(), 15);
    // gstat's fourth lag (meuse_gstat.txt, all directions, bin 3): 426 pairs at a mean distance of
    // 342.3752963727805 with a semivariance of 0.38203680219392872. The cursor stands inside the
    // lag, from 291.93 to 389.24, at 300, and near the top of the plot, far from the lag's point.
    const double maxDistance = 15 * 97.31;
    const QRect plot = frame.PlotArea();
    const QPoint cursor(plot.left() + int(300.0 / maxDistance * plot.width()), plot.top() + 5);
    QTest::mouseMove(&frame, cursor);
    QTRY_COMPARE(page.mPlotPairsLabel->text(), QStringLiteral("426"));
    EXPECT_EQ(page.mPlotDistanceLabel->text(), QStringLiteral("342.3753"));
    EXPECT_EQ(page.mPlotVarianceLabel->text(), QStringLiteral("0.382037"));
    // Anywhere else over the same lag gives the same figures.
    QTest::mouseMove(&frame, QPoint(plot.left() + int(380.0 / maxDistance * plot.width()), plot.bottom() - 5));
    QTRY_COMPARE(page.mPlotPairsLabel->text(), QStringLiteral("426"));
    EXPECT_EQ(page.mPlotVarianceLabel->text(), QStringLiteral("0.382037"));
    // The next lag, from 389.24: 459 pairs at 439.45894970651261, 0.44523907054655926.
    QTest::mouseMove(&frame, QPoint(plot.left() + int(400.0 / maxDistance * plot.width()), plot.top() + 5));
    QTRY_COMPARE(page.mPlotPairsLabel->text(), QStringLiteral("459"));
    EXPECT_EQ(page.mPlotDistanceLabel->text(), QStringLiteral("439.4589"));
    EXPECT_EQ(page.mPlotVarianceLabel->text(), QStringLiteral("0.445239"));
}

TEST_F(DialogScales, FourDirectionsGetAKeyWithTheirColoursAndDegrees)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    VariogramPlotWidget& page = *dialog->mPlotWidget;
    VariogramPlotFrame& frame = *page.mPlotFrame;
    QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
    EXPECT_FALSE(frame.DirectionLegend().IsShown()) << "one direction needs no key";
    Type(page.mAngleCountLineEdit, QStringLiteral("4"));
    QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
    for (const QSize& size : { QSize(1024, 768), QSize(1600, 1000) }) {
        dialog->resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
        const VariogramDirectionLegend legend = frame.DirectionLegend();
        ASSERT_TRUE(legend.IsShown());
        const QRect plot = frame.PlotArea();
        const QVector<QPoint> marks = frame.PlottedMarks();
        ASSERT_FALSE(marks.isEmpty());
        const QRect box = legend.Box(plot, marks);
        EXPECT_TRUE(plot.contains(box)) << "the key lies inside the plot";
        // Over no lag's point and no stretch of the model's curves.
        const QRect reach = box.adjusted(-3, -3, 3, 3);
        const int covered =
            int(std::count_if(marks.begin(), marks.end(), [&reach](const QPoint& p) { return reach.contains(p); }));
        EXPECT_EQ(covered, 0) << "the key at " << box.x() << "," << box.y() << " covers plotted marks";
        const QVector<QRect> texts = legend.TextBoxes(plot, marks);
        ASSERT_EQ(texts.size(), 4);
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(box.contains(texts[i])) << i;
            for (int j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " and " << j;
        }
        // Angle count 4: classes centred at 0, 45, 90 and 135 degrees, as the display list names them.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(page.mAngleDisplayCombo->itemText(i + 1), QString::asprintf("%d degrees", 45 * i));
        const QImage image = frame.grab().toImage();
        KeepArtefactPicture(image, QStringLiteral("variogram"),
                            QStringLiteral("directions-%1x%2").arg(size.width()).arg(size.height()));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(InkedBox(image, texts[i])) << "no text in row " << i;
        // Each row's key shows its series' line colour left of its text (series 1 blue, 2 red, 3 green).
        const QColor lines[] = { Qt::blue, Qt::red, Qt::green };
        for (int i = 1; i < 4; ++i) {
            QColor line, fill;
            GetVariogramSeriesColors(i, line, fill);
            EXPECT_EQ(line, lines[i - 1]);
            bool found = false;
            for (int x = box.left(); x < texts[i].left() && !found; ++x)
                for (int y = texts[i].top(); y <= texts[i].bottom() && !found; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    found = c == line || c == fill;
                }
            EXPECT_TRUE(found) << "no key in the colours of series " << i;
        }
    }
}

TEST_F(DialogScales, TheMapsColourBarIsNumberedWithGstatsLargestMedianAndSmallestCells)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    ClickTab(*dialog, QStringLiteral("Map"));
    VariogramMapWidget& page = *dialog->mMapWidget;
    Type(page.mXBinCountLineEdit, QStringLiteral("5"));
    Type(page.mYBinCountLineEdit, QStringLiteral("5"));
    Type(page.mBinSizeEdit, QStringLiteral("97.31"));
    QTRY_VERIFY_WITH_TIMEOUT(MapSettled(*page.mMapFrame), 10000);
    QVector<double> gammas;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("meuse_map.txt")))
        gammas.append(row.at(4).toDouble());
    ASSERT_EQ(gammas.size(), 121);
    std::sort(gammas.begin(), gammas.end());
    for (const QSize& size : { QSize(1024, 768), QSize(1600, 1000) }) {
        dialog->resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY_WITH_TIMEOUT(MapSettled(*page.mMapFrame), 10000);
        const QVector<VariogramMapScaleLabels::Label> labels = page.mMapColorScaleLabels->Labels();
        ASSERT_EQ(labels.size(), 5) << "ends, quartiles and median at " << size.width();
        // Top: the largest cell; middle: the 61st of the 121 cells (rank 60), bottom: the smallest.
        EXPECT_EQ(labels.first().text, FormatNumberToWidth(gammas.last(), 8));
        EXPECT_EQ(labels.at(2).text, FormatNumberToWidth(gammas.at(60), 8));
        EXPECT_EQ(labels.last().text, FormatNumberToWidth(gammas.first(), 8));
        const QRect bar(page.mMapColorScaleFrame->mapTo(&page, QPoint(0, 0)), page.mMapColorScaleFrame->size());
        const QImage image = page.grab().toImage();
        KeepArtefactPicture(image, QStringLiteral("variogram"),
                            QStringLiteral("map-scale-%1x%2").arg(size.width()).arg(size.height()));
        for (int i = 0; i < labels.size(); ++i) {
            const QRect box = labels[i].box.translated(page.mMapColorScaleLabels->mapTo(&page, QPoint(0, 0)));
            EXPECT_TRUE(InkedBox(image, box)) << "no number " << i;
            EXPECT_TRUE(page.rect().contains(box)) << i;
            // Each number stands at its height of the bar, top to bottom.
            EXPECT_GE(box.center().y(), bar.top() - 1) << i;
            EXPECT_LE(box.center().y(), bar.bottom() + 1) << i;
            if (i > 0) {
                EXPECT_FALSE(labels[i].box.intersects(labels[i - 1].box)) << i;
            }
        }
    }
}

TEST_F(DialogScales, ThePlotsVerticalAxisKeepsItsBoundsAndWritesItsTitleOnlyWhereItHasRoom)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    VariogramPlotFrame& frame = *dialog->mPlotWidget->mPlotFrame;
    QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
    VariogramPlotLabelFrame& strip = *dialog->mPlotWidget->mYAxisPlotLabelFrame;
    ASSERT_FALSE(strip.UpperLabel().isEmpty());
    // The Plot page dragged out of the dialog into a window of its own, which the user makes small.
    QTabBar* bar = dialog->mGraphTabWidget->tabBar();
    TabDrag::DragTab(bar, 0, QPoint(dialog->mGraphTabWidget->width() + 300, bar->height() / 2));
    QPointer<VariogramGraphTabWidget> window = TabDrag::WindowTitled(QStringLiteral("Variogram Plot"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    bool titleLeftOut = false, titleWritten = false;
    // 410 high leaves the plot, and its strip, 88 pixels: the bounds fit, the title between them does not.
    for (const QSize& size : { QSize(480, 410), QSize(1024, 768) }) {
        window->resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(frame), 10000);
        const QString name = QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
        const QImage image = strip.grab().toImage();
        KeepArtefactPicture(window->grab().toImage(), QStringLiteral("variogram"), QStringLiteral("plot-axis-") + name);
        const QVector<VariogramPlotLabelFrame::Piece> pieces = strip.Written();
        ASSERT_GE(pieces.size(), 2) << name.toStdString();
        EXPECT_EQ(pieces.first().role, VariogramPlotLabelFrame::Role::Lower) << name.toStdString();
        EXPECT_EQ(pieces.last().role, VariogramPlotLabelFrame::Role::Upper) << name.toStdString();
        (pieces.size() == 3 ? titleWritten : titleLeftOut) = true;
        // Upwards texts over their spans of the strip's height, across its width inside the frame.
        const int inside = strip.frameWidth();
        const auto across = [&](int low, int high) {
            return QRect(inside, low, strip.width() - 2 * inside, high - low);
        };
        if (pieces.size() == 2) {
            EXPECT_FALSE(InkedBox(image, across(pieces[1].high + 1, pieces[0].low - 1)))
                << name.toStdString() << ": ink between the bounds where the title is left out";
        }
        for (int i = 0; i < pieces.size(); ++i) {
            const QRect box = across(pieces[i].low, pieces[i].high);
            EXPECT_TRUE(InkedBox(image, box)) << name.toStdString() << ": text " << i << " not written";
            for (int j = i + 1; j < pieces.size(); ++j)
                EXPECT_TRUE(pieces[j].low > pieces[i].high || pieces[i].low > pieces[j].high)
                    << name.toStdString() << ": texts " << i << " and " << j << " meet";
        }
    }
    EXPECT_TRUE(titleLeftOut) << "the short strip has no room for the title beside the bounds";
    EXPECT_TRUE(titleWritten) << "the tall strip writes its title";
}

// A fitted nugget is written with fifteen significant digits; its field holds all of them at the
// dialog's own size and on larger screens. 0.0125606673737244 is such a nugget as a fit writes it.
TEST_F(DialogScales, TheNuggetFieldHoldsAFittedNuggetWhole)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    QTRY_VERIFY_WITH_TIMEOUT(PlotSettled(*dialog->mPlotWidget->mPlotFrame), 10000);
    VariogramModelParametersWidget& parameters = *dialog->mModelParametersWidget;
    QLineEdit* nugget = parameters.mNuggetLineEdit;
    // The fit the dataset's choice runs writes its nugget whole.
    EXPECT_GE(nugget->text().size(), 16) << nugget->text().toStdString();
    EXPECT_TRUE(Cut(nugget, dialog.get()).isEmpty()) << Cut(nugget, dialog.get()).toStdString();
    VariogramModelAtT model = parameters.GetModel();
    if (!model.basicModels.isEmpty() && model.basicModels.first().type == VariogramBasicModel::Nugget)
        model.basicModels.removeFirst();
    model.basicModels.prepend(VariogramBasicModel(VariogramBasicModel::Nugget, 0.0125606673737244, 0.0, 0.0, 0.0));
    parameters.SetModel(model);
    ASSERT_EQ(nugget->text(), QStringLiteral("0.0125606673737244"));
    for (const QSize& size : { QSize(), QSize(1024, 768), QSize(1600, 1000) }) {
        if (size.isValid())
            dialog->resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(Cut(nugget, dialog.get()).isEmpty())
            << size.width() << ": " << Cut(nugget, dialog.get()).toStdString();
    }
}
