// The dialogs of the variogram cloud as a user meets them: the parameters dialog offers the
// geographies of points and polygons with their numeric datasets and a range from the density,
// refuses a geography without extent and one of 65,536 objects, and resets the direction when
// "Anisotropic" is unchecked; the properties dialog previews titles, ticks, sizes, the histogram
// and the direction window on the open cloud, makes the pairs again only for the direction window
// or the fixed bounds, refuses bounds out of order, and Cancel puts everything back.

#include "../mapcanvas/MapFixture.h"

#include "base/ProgramServices.h"
#include "dialogs/VarioCloudDlg.h"
#include "graphproperties/VariogramPropertiesDlg.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

template <class Widget>
Widget* Child(QWidget* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

// A click on the box's indicator, where the user clicks it (the box may be far wider than its text).
void Tick(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
}

// Types the text into the field as the user does: everything selected, then the keys.
void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

} // namespace

class VariogramCloudDialogs : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
    }
    void TearDown() override
    {
        delete cloudWindow.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    MGeoVectorData* Grid(int columns, int rows, double spacing, const QString& name)
    {
        VELTBuilder builder(
            RectInT(Rect2D { 0, (columns - 1) * spacing, 0, (rows - 1) * spacing }, timeRange(0, 100, true, true)),
            nullptr, nullptr);
        for (int i = 0; i < columns * rows; ++i)
            builder.CreateChain({ new KRPoint((i % columns) * spacing, (i / columns) * spacing) }, { Range("[0,100]") },
                                i);
        return Register(builder, name);
    }

    static DataId Values(MGeoVectorData* geography, const QString& name, const QVector<double>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return DataId(id);
    }

    QMap<int, MGeoVectorData*> VectorGeographies() const
    {
        QMap<int, MGeoVectorData*> map;
        for (MGeoData* geography : controller.GetGeoData())
            if (auto* vector = qobject_cast<MGeoVectorData*>(geography))
                map.insert(vector->GetId(), vector);
        return map;
    }

    QStringList warnings;
    QPointer<MAnimatedGraphWindow> cloudWindow;
};

TEST_F(VariogramCloudDialogs, ParametersOfferPointsAndPolygonsWithARangeFromTheDensity)
{
    // 10,000 objects in 1000 x 1000: the radius of 300 objects is sqrt(3e8 / (1e4 pi)) = 97.72.
    EXPECT_NEAR(VarioCloudDlg::DefaultRange(1000, 1000, 10000), std::sqrt(3e8 / (1e4 * M_PI)), 1e-9);
    EXPECT_NEAR(VarioCloudDlg::DefaultRange(300, 400, 2), 250, 1e-12);

    MGeoVectorData* grid = Grid(11, 11, 10, QStringLiteral("grid"));
    ASSERT_TRUE(grid);
    const DataId values = Values(grid, QStringLiteral("v"), QVector<double>(121, 1.0));
    VarioCloudDlg dialog(VectorGeographies(), values);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* geographies = Child<QComboBox>(&dialog, "mGeoComboBox");
    QStringList offered;
    for (int i = 0; i < geographies->count(); ++i)
        offered << geographies->itemText(i);
    EXPECT_EQ(offered, (QStringList { "squares", "wells", "grid" }));
    EXPECT_EQ(geographies->currentText(), QStringLiteral("grid"));
    EXPECT_EQ(dialog.GetDataset(), values);
    // 121 objects in 100 x 100: sqrt(300 * 1e4 / (121 pi)) = 88.83, below half the diagonal 70.71.
    EXPECT_EQ(dialog.GetRange(), QString::number(std::sqrt(2.0) * 50, 'g', 6));
    EXPECT_EQ(Child<QLabel>(&dialog, "rangeLabel")->text(), QStringLiteral("Range (max: 141.421356):"));
    auto* ok = Child<QPushButton>(&dialog, "OKButton");
    EXPECT_TRUE(ok->isEnabled());

    // "Anisotropic": the direction fields open; unchecked again they go back to every direction.
    auto* anisotropic = Child<QCheckBox>(&dialog, "mAnisotropicCheckBox");
    auto* angle = Child<QDoubleSpinBox>(&dialog, "mAngleSpinBox");
    EXPECT_FALSE(angle->isEnabled());
    Tick(anisotropic);
    ASSERT_TRUE(angle->isEnabled());
    angle->setValue(45);
    Child<QDoubleSpinBox>(&dialog, "mToleranceSpinBox")->setValue(20);
    Child<QDoubleSpinBox>(&dialog, "mBandwidthSpinBox")->setValue(30);
    EXPECT_EQ(dialog.GetAngle(), 45);
    Tick(anisotropic);
    EXPECT_EQ(dialog.GetAngle(), 0);
    EXPECT_EQ(dialog.GetTolerance(), 90);
    EXPECT_EQ(dialog.GetBandwidth(), 0);

    // The wells lie on one line: the warning, and no OK; a geography without numeric datasets
    // offers none either.
    geographies->setFocus();
    QTest::keyClick(geographies, Qt::Key_Up);
    QTest::keyClick(geographies, Qt::Key_Up);
    EXPECT_EQ(geographies->currentText(), QStringLiteral("squares"));
    warnings.clear();
    QTest::keyClick(geographies, Qt::Key_Down);
    ASSERT_EQ(geographies->currentText(), QStringLiteral("wells"));
    EXPECT_EQ(warnings, QStringList { applicationName
                                      + ": This geography has zero-width or zero-height bounds.  "
                                        "A variogram cloud cannot be generated from it" });
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&dialog, "mDatasetComboBox")->currentText(),
              QStringLiteral("(no numeric datasets available)"));
}

TEST_F(VariogramCloudDialogs, ParametersRefuseAGeographyOf65536Objects)
{
    struct Case
    {
        int columns;
        int rows;
        bool accepted;
    };
    // 255 x 257 = 65535 objects, 256 x 256 = 65536.
    for (const Case c : { Case { 255, 257, true }, Case { 256, 256, false } }) {
        MGeoVectorData* line = Grid(c.columns, c.rows, 1, QStringLiteral("many"));
        ASSERT_TRUE(line);
        Values(line, QStringLiteral("v"), QVector<double>(c.columns * c.rows, 1.0));
        warnings.clear();
        VarioCloudDlg dialog({ { line->GetId(), line } }, DataId());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.columns;
        EXPECT_EQ(warnings.isEmpty(), c.accepted) << c.columns;
        controller.GetGeoData().remove(line->GetId());
        delete line;
    }
}

class VariogramCloudProperties : public VariogramCloudDialogs
{
protected:
    void SetUp() override
    {
        VariogramCloudDialogs::SetUp();
        // Values 0, 1, 2, ... along a 6 x 6 grid of spacing 10.
        grid = Grid(6, 6, 10, QStringLiteral("grid"));
        ASSERT_TRUE(grid);
        QVector<double> values;
        for (int i = 0; i < 36; ++i)
            values << i;
        GraphRequests::Request request;
        request.kind = MVariogramCloudWidget::kRecordTag;
        request.geography = grid;
        request.datasets = { Values(grid, QStringLiteral("v"), values) };
        request.range = 15;
        request.angleTolerance = 90;
        cloudWindow = new MAnimatedGraphWindow(DateOnly);
        cloudWindow->resize(500, 350);
        ASSERT_TRUE(GraphWindowSetup::SetUp(*cloudWindow, request));
        graph = dynamic_cast<MVariogramCloudWidget*>(cloudWindow->GetGraphWidget());
        ASSERT_TRUE(graph);
        layer = graph->GetCloudLayer();
        ASSERT_TRUE(layer);
    }

    // The dialog of the window's cloud, driven by the script once it is up.
    void RunDialog(const std::function<void(VariogramPropertiesDlg&)>& script)
    {
        VariogramPropertiesDlg dialog(graph, cloudWindow);
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            script(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    }

    MGeoVectorData* grid = nullptr;
    MVariogramCloudWidget* graph = nullptr;
    MVariogramCloudLayer* layer = nullptr;
};

// Within 15 on a grid of 10: each pair of neighbours across or up, and diagonals of 14.1: 6 x 5 x 2
// across and up and 5 x 5 x 2 diagonals, 110 pairs.
TEST_F(VariogramCloudProperties, PreviewAppliesAndCancelPutsTheCloudBack)
{
    ASSERT_EQ(layer->GetPairs().size(), 110u);
    const QString title = cloudWindow->windowTitle();
    const VariogramCloudPair* pairs = layer->GetPairs().data();
    RunDialog([&](VariogramPropertiesDlg& dialog) {
        EXPECT_FALSE(Child<QDoubleSpinBox>(&dialog, "mAngleSpinBox")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(&dialog, "mTitleLineEdit")->text(), title);
        TypeInto(Child<QLineEdit>(&dialog, "mTitleLineEdit"), QStringLiteral("Grid pairs"));
        TypeInto(Child<QLineEdit>(&dialog, "mYLabelLineEdit"), QStringLiteral("Half squared difference"));
        Child<QSpinBox>(&dialog, "mXTicksSpinBox")->setValue(5);
        Child<QSpinBox>(&dialog, "mPointSizeSpinBox")->setValue(4);
        Tick(Child<QCheckBox>(&dialog, "mShowHistogramCheckBox"));
        Child<QSpinBox>(&dialog, "mDivisionsSpinBox")->setValue(30);
        Tick(Child<QCheckBox>(&dialog, "mConnectPointsCheckBox"));
        QTest::mouseClick(Child<QPushButton>(&dialog, "applyButton"), Qt::LeftButton);
        EXPECT_EQ(cloudWindow->windowTitle(), QStringLiteral("Grid pairs"));
        EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("Half squared difference"));
        EXPECT_EQ(graph->GetXTickCount(), 5);
        EXPECT_EQ(layer->mPointSize, 4);
        EXPECT_FALSE(layer->mShowHistogram);
        EXPECT_EQ(layer->mDivisions, 30);
        EXPECT_TRUE(layer->mConnectPairs);
        // None of these makes the pairs again.
        EXPECT_EQ(layer->GetPairs().data(), pairs);
        // The direction across, within 10 degrees: the 30 pairs of neighbours side by side.
        Tick(Child<QCheckBox>(&dialog, "mAnisotropicCheckBox"));
        Child<QDoubleSpinBox>(&dialog, "mToleranceSpinBox")->setValue(10);
        QTest::mouseClick(Child<QPushButton>(&dialog, "applyButton"), Qt::LeftButton);
        EXPECT_EQ(layer->GetPairs().size(), 30u);
        EXPECT_EQ(layer->mAngleTolerance, 10);
        QTest::mouseClick(Child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(cloudWindow->windowTitle(), title);
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("Semivariance"));
    EXPECT_EQ(graph->GetXTickCount(), 2);
    EXPECT_EQ(layer->mPointSize, 2);
    EXPECT_TRUE(layer->mShowHistogram);
    EXPECT_EQ(layer->mDivisions, 100);
    EXPECT_FALSE(layer->mConnectPairs);
    EXPECT_EQ(layer->mAngleTolerance, 90);
    EXPECT_EQ(layer->GetPairs().size(), 110u);
    // The window's own controls show the cloud as it is again.
    ASSERT_TRUE(graph->GetHistogramCheckBox() && graph->GetDivisionsSpinBox());
    EXPECT_TRUE(graph->GetHistogramCheckBox()->isChecked());
    EXPECT_EQ(graph->GetDivisionsSpinBox()->value(), 100);
}

// The window's own "Properties" command, from the graph's context menu, opens the dialog on the
// window's cloud.
TEST_F(VariogramCloudProperties, TheWindowsPropertiesCommandOpensTheDialog)
{
    GraphWindowSetup::InstallPropertiesDialogs();
    cloudWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cloudWindow.data()));
    QMenu menu;
    graph->ShowContextMenu(&menu);
    QAction* properties = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == QStringLiteral("Properties"))
            properties = action;
    ASSERT_TRUE(properties);
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<VariogramPropertiesDlg*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            QTest::mouseClick(Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        }
    });
    poll.start(10);
    properties->trigger();
    EXPECT_EQ(title, QStringLiteral("Variogram cloud properties"));
}

TEST_F(VariogramCloudProperties, BoundsOutOfOrderAreRefusedWithTheFocusOnTheirPair)
{
    struct Case
    {
        const char* xMin;
        const char* xMax;
        const char* yMin;
        const char* yMax;
        const char* focus;
    };
    const Case cases[] = {
        { "5", "5", "0", "1", "mXMinLineEdit" },
        { "0", "10", "2", "1", "mYMinLineEdit" },
        { "x", "-1", "0", "1", "mXMinLineEdit" },
    };
    for (const Case& c : cases) {
        warnings.clear();
        RunDialog([&](VariogramPropertiesDlg& dialog) {
            Tick(Child<QCheckBox>(&dialog, "mFixedBoundsCheckBox"));
            TypeInto(Child<QLineEdit>(&dialog, "mXMinLineEdit"), QString::fromLatin1(c.xMin));
            TypeInto(Child<QLineEdit>(&dialog, "mXMaxLineEdit"), QString::fromLatin1(c.xMax));
            TypeInto(Child<QLineEdit>(&dialog, "mYMinLineEdit"), QString::fromLatin1(c.yMin));
            TypeInto(Child<QLineEdit>(&dialog, "mYMaxLineEdit"), QString::fromLatin1(c.yMax));
            QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
            EXPECT_TRUE(dialog.isVisible()) << c.xMin;
            EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                      QString::fromLatin1(c.focus))
                << c.xMin;
        });
        EXPECT_EQ(warnings,
                  QStringList { "Invalid bounds: The minimum variogram bounds must be less than the maximum bounds." })
            << c.xMin;
        EXPECT_FALSE(layer->mFixedBounds) << c.xMin;
    }
    // Ordered bounds: the world shows them, and the pairs are made again for the fixed bounds.
    RunDialog([&](VariogramPropertiesDlg& dialog) {
        Tick(Child<QCheckBox>(&dialog, "mFixedBoundsCheckBox"));
        TypeInto(Child<QLineEdit>(&dialog, "mXMinLineEdit"), QStringLiteral("0"));
        TypeInto(Child<QLineEdit>(&dialog, "mXMaxLineEdit"), QStringLiteral("20"));
        TypeInto(Child<QLineEdit>(&dialog, "mYMinLineEdit"), QStringLiteral("0"));
        TypeInto(Child<QLineEdit>(&dialog, "mYMaxLineEdit"), QStringLiteral("50"));
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(layer->mFixedBounds);
    EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect(), QRectF(0, 0, 20, 50));
}
