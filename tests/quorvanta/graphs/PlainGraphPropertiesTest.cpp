// The properties dialog of a scatterplot in a plain graph window, where the points have one look:
// its bounds as the datasets' values read, a raster's two-time plot among them, the look of the
// points applied and given back, and the inputs it refuses, leaving the plot as it was.

#include "DrawnGraph.h"
#include "WindowCommand.h"
#include "../mapcanvas/MapFixture.h"

#include "ApplicationNames.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphDialogs.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/GraphWindowSetup.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"
#include "plots/ScatterPointSchemes.h"
#include "graphproperties/TimelessScatterplotPropertiesDlg.h"
#include "map/MGeoLayerCanvas.h"
#include "schemes/MSingleSymbolScheme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

// Registered before main runs; GoogleTest owns the environment and deletes it, so this pointer
// must not be.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Allows each channel to differ by one step, for colours read back from a grabbed image.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

// Clicks near the left edge, on the box itself: a check box can be wider than its text, and a
// click at the middle of the widget could then miss the part that toggles.
void Check(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

} // namespace

// Fixture for a scatterplot of the squares in a plain window. The picture and pixel helpers go
// through window, so they work only once a test has filled it, by Show or by hand.
class PlainGraphProperties : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // Collects warnings as "title: text" for the tests to compare. The function captures this
        // fixture, so TearDown must clear it before the fixture is gone.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphDialogs::Install();
        ProgramGraphKinds::Register();
        GraphWindowSetup::InstallPropertiesDialogs();
    }
    void TearDown() override
    {
        // The pointer is null when a test made no window or the window is already gone, and
        // deleting null does nothing. The window goes before the warning hook is cleared and
        // before the base fixture ends.
        delete window.data();
        GraphDialogs::Uninstall();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // Makes a dataset of the squares with one slice valid from 0 to 100, both ends included,
    // holding one value per square in order.
    DataId Values(DataType type, const QVector<double>& values)
    {
        MVectorDataSource* source = squares->GetVectorDataSource();
        // The name depends only on the type and the number of values, so two decimal datasets of
        // three values share it; tell them apart by the returned id.
        const int id = source->NewVectorDataset(QStringLiteral("v%1").arg(values.size() + type * 10), type,
                                                MVectorDataset::TimeSlice, 1);
        if (type == DataTypeCode::Integer) {
            // An integer dataset is given a vector of int, so fractions are cut off here: 2.9
            // would be stored as 2.
            QVector<int> whole;
            for (double v : values)
                whole << int(v);
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), whole, {}, true, true));
        } else {
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        }
        return DataId(id);
    }

    // Builds the plot and its layer first, then the window around them. On failure it records the
    // error and returns null, since an ASSERT cannot be used in a function that returns a value;
    // callers must check the result.
    MScatterPlotWidget* Show(const DataId& x, const DataId& y)
    {
        auto* graph = new MScatterPlotWidget;
        MGeoLayer* layer = graph->AddScatterLayer(squares, x, y, QStringLiteral("X"), QStringLiteral("Y"), nullptr);
        EXPECT_TRUE(layer);
        if (!layer) {
            // No window has received the graph yet, so it is deleted here.
            delete graph;
            return nullptr;
        }
        window = new MGraphWindow;
        window->InitializeWindow();
        window->SetGraph(graph, 0);
        window->AttachGraphLayer(layer);
        window->SetupToolsAndMenu(false, true);
        window->setWindowTitle(QStringLiteral("Scatterplot: X vs. Y (squares)"));
        // Time 50 lies inside the slice from 0 to 100, so the points have values to draw.
        graph->SetTime(50);
        window->resize(500, 400);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Fitting comes after the resize and the exposure, so that it works with the viewport's
        // shown size.
        graph->GetLayerCanvas()->ZoomToFit();
        return graph;
    }
    // Shows the dialog without running it modally, so the test can go on typing and clicking. The
    // caller owns it, and it is destroyed at the end of the test's scope, before TearDown deletes
    // the window.
    std::unique_ptr<TimelessScatterplotPropertiesDlg> Open(MScatterPlotWidget* graph)
    {
        auto dialog = std::make_unique<TimelessScatterplotPropertiesDlg>(graph, window);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    QImage Picture() const { return DrawnGraph(window->GetGraphWidget()); }
    MGeoLayerCanvas* Canvas() const { return window->GetGraphWidget()->GetLayerCanvas(); }
    QImage GraphImage() const { return Canvas()->viewport()->grab().toImage(); }
    // The result holds only for the current world rectangle and viewport, so tests ask again after
    // the bounds change.
    QPoint Pixel(const QPointF& world) const { return Canvas()->mapFromScene(world); }
    // Looks at the first layer only; null when there is none or it is of another type.
    ScatterPointLayer* Points() const { return qobject_cast<ScatterPointLayer*>(Canvas()->GetGeoLayers().value(0)); }

    QPointer<MGraphWindow> window;
    QStringList warnings;
};

// Whole numbers for an integer dataset, rounded half up (2.4 shows as 2, 2.5 as 3); six
// significant digits for a decimal one (1234567 shows as 1.23457e+06).
TEST_F(PlainGraphProperties, BoundsOpenAsTheDatasetsValuesRead)
{
    MScatterPlotWidget* graph =
        Show(Values(DataTypeCode::Integer, { 1, 2, 3 }), Values(DataTypeCode::Decimal, { 1, 2, 1234567 }));
    ASSERT_TRUE(graph);
    // The rectangle spans 2.4 to 2.5 across and 1234567 to 1234568 up. Six digits cannot show a
    // difference of 1, which is why both y bounds are expected to read the same.
    graph->SetWorldRect(QRectF(2.4, 1234567, 0.1, 1));
    auto dialog = Open(graph);
    EXPECT_EQ(dialog->mXMinLineEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog->mXMaxLineEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog->mYMinLineEdit->text(), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(dialog->mYMaxLineEdit->text(), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(dialog->mTitleLineEdit->text(), QStringLiteral("Scatterplot: X vs. Y (squares)"));
    // The look a new plot starts with; the Cancel test expects the point size to return to this 5.
    EXPECT_EQ(dialog->mPointSizeSpinBox->value(), 5);
    EXPECT_EQ(dialog->mSelectedSizeSpinBox->value(), 8);
    EXPECT_EQ(dialog->mSymbolComboBox->count(), 22);
    EXPECT_FALSE(dialog->mNoFillColorCheckBox->isChecked());
    EXPECT_EQ(dialog->mFillLabel->pixmap()->toImage().pixelColor(20, 20), QColor(128, 128, 128));
    dialog->reject();
}

// The points' size, symbol and colour reach the plot with Preview; Cancel gives back the plot of
// the opening, the same to the pixel.
TEST_F(PlainGraphProperties, PreviewAppliesTheLookAndCancelGivesThePlotBack)
{
    MScatterPlotWidget* graph =
        Show(Values(DataTypeCode::Decimal, { 1, 2, 4 }), Values(DataTypeCode::Decimal, { 2, 3, 7 }));
    ASSERT_TRUE(graph);
    // Taken before the dialog opens, so opening it is also covered by the comparison after Cancel.
    const QImage before = Picture();
    const QRectF world = Canvas()->GetWorldRect();
    auto dialog = Open(graph);
    // The answerer must exist before the click, because the colour chooser is modal and would hold
    // up the test. Accepting is queued so that the chooser closes from its event loop and not in
    // the middle of this callback.
    ModalAnswerer colors([](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        ASSERT_TRUE(chooser);
        chooser->setCurrentColor(QColor(0, 0, 255));
        QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(dialog->mFillColorButton, Qt::LeftButton);
    EXPECT_EQ(dialog->mFillLabel->pixmap()->toImage().pixelColor(20, 20), QColor(0, 0, 255));
    dialog->mPointSizeSpinBox->setValue(9);
    // The symbol is looked up by its item data, so the test does not depend on its place in the
    // list.
    dialog->mSymbolComboBox->setCurrentIndex(dialog->mSymbolComboBox->findData(3));
    dialog->mTitleLineEdit->setText(QStringLiteral("Renamed"));
    // -1 lies below the smallest x value, 1, so the bounds stay an ascending pair.
    dialog->mXMinLineEdit->setText(QStringLiteral("-1"));
    dialog->mYTicksSpinBox->setValue(5);
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(Canvas()->GetWorldRect().left(), -1);
    EXPECT_EQ(graph->GetYTickCount(), 5);
    auto* symbols = dynamic_cast<MSingleSymbolScheme*>(Points()->GetSymbolScheme().GetScheme());
    ASSERT_TRUE(symbols);
    EXPECT_EQ(symbols->GetSymbol(), 3);
    // B's point at (2, 3): blue, and 4 pixels beside its centre still its marker.
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), QColor(0, 0, 255)), 5000);
    // Taking the size as the marker's width in pixels, 9 reaches 4.5 from the centre and the
    // opening 5 only 2.5, so colour at 4 pixels shows that the new size is in use.
    EXPECT_FALSE(Near(GraphImage().pixelColor(Pixel({ 2, 3 }) + QPoint(4, 0)), Qt::white));
    EXPECT_NE(Picture(), before);
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: X vs. Y (squares)"));
    EXPECT_EQ(Canvas()->GetWorldRect(), world);
    EXPECT_EQ(Points()->GetPointSize(), 5);
    // Repainting may wait for the event loop, so the picture is compared until it matches or five
    // seconds pass.
    QTRY_VERIFY_WITH_TIMEOUT(Picture() == before, 5000);
}

// "None" leaves the points without fill: a white swatch, "Set color" disabled, and unchecked again
// it gives back the colour it held.
TEST_F(PlainGraphProperties, NoFillLeavesThePointsEmpty)
{
    MScatterPlotWidget* graph =
        Show(Values(DataTypeCode::Decimal, { 1, 2, 4 }), Values(DataTypeCode::Decimal, { 2, 3, 7 }));
    ASSERT_TRUE(graph);
    auto dialog = Open(graph);
    // A larger point separates its empty centre from its outline: half of 11 is 5.5, so the pixel
    // 5 beside the centre falls on the rim.
    dialog->mPointSizeSpinBox->setValue(11);
    Check(dialog->mNoFillColorCheckBox);
    EXPECT_FALSE(dialog->mFillColorButton->isEnabled());
    EXPECT_EQ(dialog->mFillLabel->pixmap()->toImage().pixelColor(20, 20), QColor(Qt::white));
    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // With no fill the white background shows at the centre of the point.
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), Qt::white), 5000);
    EXPECT_FALSE(Near(GraphImage().pixelColor(Pixel({ 2, 3 }) + QPoint(5, 0)), Qt::white)) << "the outline stays";
    // A new dialog has no memory of the first one, so its checked box must come from the plot
    // itself.
    auto reopened = Open(graph);
    EXPECT_TRUE(reopened->mNoFillColorCheckBox->isChecked());
    EXPECT_FALSE(reopened->mFillColorButton->isEnabled());
    Check(reopened->mNoFillColorCheckBox);
    EXPECT_TRUE(reopened->mFillColorButton->isEnabled());
    reopened->reject();
}

// Each refused input keeps the plot as it was and the dialog open.
TEST_F(PlainGraphProperties, BoundsThatAreNotAnAscendingPairOfNumbersAreRefused)
{
    MScatterPlotWidget* graph =
        Show(Values(DataTypeCode::Decimal, { 5, 7, 10 }), Values(DataTypeCode::Decimal, { 2, 3, 7 }));
    ASSERT_TRUE(graph);
    const QString x = applicationName + QStringLiteral(": The minimum x value must be less than the maximum.");
    const QString y = applicationName + QStringLiteral(": The minimum y value must be less than the maximum.");
    struct Case
    {
        const char* field;
        QString text;
        QString warning;
    };
    // An empty text, "1e", "-" and "x" are no numbers, and 1e400 is beyond the range of a double.
    // The last two are numbers, but equal the smallest value of their dataset, 2 for y and 5 for
    // x, so they do not exceed the minimum.
    const Case cases[] = {
        { "mXMinLineEdit", QString(), x },           { "mXMinLineEdit", QStringLiteral("1e"), x },
        { "mXMaxLineEdit", QStringLiteral("-"), x }, { "mXMaxLineEdit", QStringLiteral("1e400"), x },
        { "mYMinLineEdit", QStringLiteral("x"), y }, { "mYMaxLineEdit", QStringLiteral("2"), y },
        { "mXMaxLineEdit", QStringLiteral("5"), x },
    };
    const QImage before = Picture();
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps one case's bad text out of the next.
        auto dialog = Open(graph);
        // Finds the field by its object name, so the names in the table must match those of the
        // dialog's widgets.
        dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(c.text);
        // The title is valid, so it would show up in the window if the dialog applied some fields
        // before refusing the bounds.
        dialog->mTitleLineEdit->setText(QStringLiteral("changed"));
        warnings.clear();
        dialog->applyButton->click();
        EXPECT_EQ(warnings, QStringList { c.warning }) << c.field << " " << c.text.toStdString();
        // Cleared between the buttons, so each of them must give the warning exactly once.
        warnings.clear();
        dialog->OKButton->click();
        EXPECT_EQ(warnings, QStringList { c.warning }) << c.field;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: X vs. Y (squares)"));
        EXPECT_EQ(Picture(), before) << c.field << " " << c.text.toStdString();
        dialog->done(QDialog::Rejected);
    }
}

// The plain window's properties command opens the dialog over its scatterplot.
TEST_F(PlainGraphProperties, TheWindowsPropertiesCommandOpensTheDialog)
{
    MScatterPlotWidget* graph =
        Show(Values(DataTypeCode::Decimal, { 1, 2, 4 }), Values(DataTypeCode::Decimal, { 2, 3, 7 }));
    ASSERT_TRUE(graph);
    QString opened;
    // Only the class name is kept, as the dialog may be gone once the command returns. The queued
    // reject ends it; without it the command would wait in the modal dialog.
    ModalAnswerer answer([&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    TriggerWindowCommand(window, QStringLiteral("Properties"));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(opened, QStringLiteral("TimelessScatterplotPropertiesDlg"));
}

// A raster's two-time scatterplot opens the dialog as a vector one does, its bounds those of its
// pixels at the two times written as decimals: the pixels hold 1.25, 2, 4 and 7.5 at time 20 and
// 2, 3, 5 and 9.75 at time 70, so the plot spans 1.25 to 7.5 across and 2 to 9.75 up.
TEST_F(PlainGraphProperties, ARastersTwoTimePlotOpensWithTheBoundsOfItsPixels)
{
    // A negative id means failure, so each id is checked before it is used.
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 6, 8), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    const int pixels = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(pixels, 0);
    // The first span leaves out its end, 50, where the second begins. Times 20 and 70 therefore
    // fall into one slice each.
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(0, 50, true, false), QVector<double> { 1.25, 2, 4, 7.5 }, -9.0,
                                     true, false));
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(50, 100), QVector<double> { 2, 3, 5, 9.75 }, -9.0, true, false));
    // Built here and not by Show, because SetupScatterPlot makes the graph itself. Held in the
    // fixture's pointer, the window is still deleted in TearDown.
    window = new MGraphWindow;
    window->InitializeWindow();
    window->resize(500, 400);
    ASSERT_TRUE(MGraphWindow::SetupScatterPlot(20, 70, window, controller.GetGeoData().value(grid), DataId(pixels),
                                               nullptr, QString()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QStringList bounds;
    ModalAnswerer answer([&bounds](QWidget* modal) {
        auto* dialog = qobject_cast<TimelessScatterplotPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        // The texts are read while the dialog is open, in the order x minimum, x maximum, y
        // minimum, y maximum that the comparison below expects.
        bounds << dialog->mXMinLineEdit->text() << dialog->mXMaxLineEdit->text() << dialog->mYMinLineEdit->text()
               << dialog->mYMaxLineEdit->text();
        QMetaObject::invokeMethod(dialog->cancelButton, "click", Qt::QueuedConnection);
    });
    TriggerWindowCommand(window, QStringLiteral("Properties"));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(bounds, (QStringList { "1.25", "7.5", "2", "9.75" }));
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
}
