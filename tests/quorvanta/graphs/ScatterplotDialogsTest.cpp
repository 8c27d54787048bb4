// The scatterplot's input dialog and its properties dialog, driven as a user drives them: the
// datasets each list offers, the times read in each time format, the point colours and sizes a
// colour or size dataset gives (checked at the points' pixels), the choices OK refuses, and a
// Preview that Cancel takes back, compared in grabbed images.

#include "DrawnGraph.h"
#include "../importdialogs/DialogScript.h"
#include "../mapcanvas/MapFixture.h"

#include "ApplicationNames.h"
#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "base/ProgramServices.h"
#include "graphproperties/PCPlotPropertiesDlg.h"
#include "graphproperties/ScatterplotPropertiesDlg.h"
#include "graphproperties/TimelessScatterplotPropertiesDlg.h"
#include "graphwindows/GraphDialogs.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/ScatterPlotInputDlg.h"
#include "layerproperties/SizeSymbolTab.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"
#include "plots/ScatterPointSchemes.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Seconds from 14 September 1752 to 1 January 2000 and to 1 January 2001, by Python:
// (date(2000,1,1) - date(1752,9,14)).days * 86400 and the same for 2001.
constexpr qint64 kJan2000 = 7803907200;
constexpr qint64 kJan2001 = 7835529600;

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

QString ColorName(const QColor& color) { return color.name(); }

// A click on the box itself, as a user aims at it (its middle may lie beyond its text).
void Check(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

} // namespace

class ScatterplotDialogsTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphDialogs::Install();
        ProgramGraphKinds::Register();
        GraphWindowSetup::InstallPropertiesDialogs();
        // Four points at x 0, 10, 20 and 30, alive from 1 January 2000 to 2 January 2001.
        VELTBuilder builder(RectInT(Rect2D { 0, 30, 0, 1 }, timeRange(kJan2000, kJan2001 + 86400, true, true)), nullptr,
                            nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(10 * i, 0.5) }, { timeRange(kJan2000, kJan2001 + 86400, true, true) }, i);
        four = Register(builder, QStringLiteral("four"));
        ASSERT_TRUE(four);
    }
    void TearDown() override
    {
        delete window.data();
        GraphDialogs::Uninstall();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    static TimeStamp Day(qint64 start) { return TimeStamp(start, start + 86399, true, true); }
    static TimeStamp Always() { return TimeStamp(kJan2000, kJan2001 + 86400, true, true); }

    // A decimal dataset of the four points, one slice per stamp; NaN stands for missing.
    DataId Decimal(const QString& name, const QList<QPair<TimeStamp, QVector<double>>>& stamps, bool isStatic = false)
    {
        MVectorDataSource* source = four->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        for (const auto& stamp : stamps) {
            QSet<int> missing;
            for (int i = 0; i < stamp.second.size(); ++i)
                if (std::isnan(stamp.second[i]))
                    missing.insert(i);
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp.first, stamp.second, missing, true, true));
        }
        if (isStatic) {
            EXPECT_TRUE(source->GetDataset(id)->SetStatic(true));
        }
        return DataId(id);
    }
    DataId Text(const QString& name)
    {
        MVectorDataSource* source = four->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(
            source->AddTimeSliceValues(id, 0, Always(), QVector<QString> { "a", "b", "c", "d" }, {}, true, true));
        return DataId(id);
    }

    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The dialog over the program's geographies, shown as its command shows it and with the keyboard.
    std::unique_ptr<ScatterPlotInputDlg> OpenInputDialog()
    {
        auto dialog = std::make_unique<ScatterPlotInputDlg>(controller.GetGeoData(), nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Chooses the geography with the keyboard: the combo's first entry, then down to the name.
    static void ChooseWithKeys(QComboBox* combo, const QString& text)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), text);
    }

    // The scatterplot of the datasets in an animated graph window, with the point schemes.
    MScatterPlotWidget* ShowScatter(const DataId& x, const DataId& y, const MLayerColorScheme& colors,
                                    const MLayerSizeScheme& sizes, int kind = MAnimatedGraphWindow::ScatterplotKind)
    {
        auto* graph = new MScatterPlotWidget;
        window = new MAnimatedGraphWindow(DateOnly);
        window->SetGraph(graph, kind);
        auto* layer = dynamic_cast<ScatterPointLayer*>(
            graph->AddScatterLayer(four, x, y, QStringLiteral("X"), QStringLiteral("Y"), nullptr));
        EXPECT_TRUE(layer);
        if (!layer)
            return nullptr;
        window->AttachGraphLayer(layer);
        window->SetupGraphTools(true, false);
        window->TakeTimeSpan(Always());
        layer->SetPointSchemes(colors, sizes);
        window->setWindowTitle(QStringLiteral("Scatterplot: X vs. Y (four)"));
        window->resize(500, 400);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        graph->GetLayerCanvas()->ZoomToFit();
        return graph;
    }
    MGeoLayerCanvas* Canvas() const { return window->GetGraphWidget()->GetLayerCanvas(); }
    QImage GraphImage() const { return Canvas()->viewport()->grab().toImage(); }
    QPoint Pixel(const QPointF& world) const { return Canvas()->mapFromScene(world); }
    ScatterPointLayer* Points() const { return dynamic_cast<ScatterPointLayer*>(Canvas()->GetGeoLayers().value(0)); }

    MGeoVectorData* four = nullptr;
    QPointer<MAnimatedGraphWindow> window;
    QPointer<MGraphWindow> plain;
    QStringList warnings;
};

TEST_F(ScatterplotDialogsTest, TheListsOfferNumericDatasetsAndTheTwoTimeListOnlyThoseThatVary)
{
    Decimal(QStringLiteral("rate"), { { Day(kJan2000), { 1, 2, 3, 4 } }, { Day(kJan2001), { 2, 3, 4, 5 } } });
    Text(QStringLiteral("name"));
    Decimal(QStringLiteral("area"), { { Always(), { 5, 6, 7, 8 } } }, true);
    auto dialog = OpenInputDialog();
    ChooseWithKeys(dialog->geographyComboBox, QStringLiteral("four"));
    const QStringList numeric = { QStringLiteral("rate"), QStringLiteral("area") };
    EXPECT_EQ(Items(dialog->XDataSetComboBox), numeric);
    EXPECT_EQ(Items(dialog->YDataSetComboBox), numeric);
    EXPECT_EQ(Items(dialog->pointColorCombo), numeric);
    EXPECT_EQ(Items(dialog->pointSizeCombo), numeric);
    EXPECT_EQ(Items(dialog->SingleDataSetComboBox), QStringList { QStringLiteral("rate") });
    // X the first, Y the second; the two-time editors at the varying dataset's first day.
    EXPECT_EQ(dialog->XDataSetComboBox->currentText(), QStringLiteral("rate"));
    EXPECT_EQ(dialog->YDataSetComboBox->currentText(), QStringLiteral("area"));
    EXPECT_EQ(dialog->mXDateEdit->date(), QDate(2000, 1, 1));
    EXPECT_EQ(dialog->mYDateEdit->date(), QDate(2000, 1, 1));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    // The other geographies have no numeric dataset that varies: no two-time plot there.
    ChooseWithKeys(dialog->geographyComboBox, QStringLiteral("wells"));
    EXPECT_TRUE(Items(dialog->XDataSetComboBox).isEmpty());
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    Check(dialog->timeTypeRadioButton);
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    EXPECT_TRUE(dialog->SingleDataSetComboBox->isEnabled());
    EXPECT_FALSE(dialog->XDataSetComboBox->isEnabled());
    // With no time-varying dataset the editors show 1 January 2001.
    EXPECT_EQ(dialog->mXDateEdit->date(), QDate(2001, 1, 1));
}

TEST_F(ScatterplotDialogsTest, ASingleDatasetGoesOnBothAxesAndAPresetPicksItsGeography)
{
    const DataId only = Decimal(QStringLiteral("only"), { { Always(), { 1, 2, 3, 4 } } });
    auto dialog = OpenInputDialog();
    dialog->SelectDatasets(only, DataId());
    EXPECT_EQ(dialog->GetGeoData(), four);
    EXPECT_EQ(dialog->GetXDataId(), only);
    EXPECT_EQ(dialog->GetYDataId(), only);
    const DataId second = Decimal(QStringLiteral("second"), { { Always(), { 4, 3, 2, 1 } } });
    dialog->SelectDatasets(second, DataId());
    EXPECT_EQ(dialog->GetXDataId(), second);
    EXPECT_EQ(dialog->GetYDataId(), second) << "-1 keeps the Y list's default, its second entry";
    dialog->SelectDatasets(second, only);
    EXPECT_EQ(dialog->GetYDataId(), only);
}

// The editors of each time format and the times they give, the first from "X time:": by hand,
// 12:30:15 is 45015 seconds after midnight.
TEST_F(ScatterplotDialogsTest, TheTwoTimesAreReadInTheGeographysFormatTheFirstFromXTime)
{
    Decimal(QStringLiteral("rate"), { { Day(kJan2000), { 1, 2, 3, 4 } }, { Day(kJan2001), { 2, 3, 4, 5 } } });
    struct Case
    {
        TimeFormat format;
        std::function<void(ScatterPlotInputDlg&)> enter;
        qint64 first;
        qint64 second;
    };
    const Case cases[] = {
        { DateOnly,
          [](ScatterPlotInputDlg& d) {
              d.mXDateEdit->setDate(QDate(2000, 1, 1));
              d.mYDateEdit->setDate(QDate(2001, 1, 1));
          },
          kJan2000, kJan2001 },
        { TimeOfDay,
          [](ScatterPlotInputDlg& d) {
              d.mXTimeEdit->setTime(QTime(12, 30, 15));
              d.mYTimeEdit->setTime(QTime(0, 0, 1));
          },
          45015, 1 },
        { DateAndTime,
          [](ScatterPlotInputDlg& d) {
              d.mXDateTimeEdit->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(12, 30, 15)));
              d.mYDateTimeEdit->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
          },
          kJan2001 + 45015, kJan2000 },
        { PlainNumber,
          [](ScatterPlotInputDlg& d) {
              d.mXUnitlessSpinBox->setValue(-5);
              d.mYUnitlessSpinBox->setValue(2000000);
          },
          -5, 2000000 },
    };
    for (const Case& c : cases) {
        four->SetTimeFormat(c.format);
        auto dialog = OpenInputDialog();
        ChooseWithKeys(dialog->geographyComboBox, QStringLiteral("four"));
        EXPECT_EQ(dialog->mWidgetStack->currentIndex(), int(c.format));
        c.enter(*dialog);
        EXPECT_EQ(dialog->GetFirstTime(), c.first) << c.format;
        EXPECT_EQ(dialog->GetSecondTime(), c.second) << c.format;
    }
}

// "Green-Brown-Red" over the colour dataset's minimum, mean and maximum; grey without a colour
// dataset, black when the dataset has no value to give statistics.
TEST_F(ScatterplotDialogsTest, TheColourDatasetGivesARampOverItsMinimumMeanAndMaximum)
{
    const DataId x = Decimal(QStringLiteral("x"), { { Always(), { 1, 2, 3, 4 } } });
    const DataId shade = Decimal(QStringLiteral("shade"), { { Always(), { 2, 4, 9, NaN } } });
    const DataId empty = Decimal(QStringLiteral("empty"), { { Always(), { NaN, NaN, NaN, NaN } } });
    auto dialog = OpenInputDialog();
    dialog->SelectDatasets(x, x);
    MLayerColorScheme colors;
    auto* grey = dynamic_cast<MSingleColorScheme*>(dialog->GetColorScheme(colors).GetScheme());
    ASSERT_TRUE(grey);
    QColor single;
    int brush = 0, pen = 0;
    grey->GetSingleColor(&single, &brush, &pen);
    EXPECT_EQ(single, QColor(128, 128, 128, 255));
    EXPECT_EQ(brush, 1);
    EXPECT_FALSE(colors.IsValid());

    Check(dialog->pointColorCheckBox);
    EXPECT_TRUE(dialog->pointColorCombo->isEnabled());
    dialog->pointColorCombo->setCurrentIndex(dialog->pointColorCombo->findData(int(shade)));
    auto* ramp = dynamic_cast<MContinuousColorScheme*>(dialog->GetColorScheme(colors).GetScheme());
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->GetPaletteName(), QStringLiteral("Green-Brown-Red"));
    // By hand: the minimum 2, the mean (2 + 4 + 9) / 3 = 5 and the maximum 9.
    EXPECT_EQ(ramp->GetValues(), (QList<double> { 2, 5, 9 }));
    EXPECT_EQ(ramp->GetColors(), (QList<QColor> { QColor(0, 64, 0), QColor(194, 194, 135), QColor(85, 0, 0) }));
    EXPECT_EQ(colors.GetDataIds(), QList<DataId> { shade });

    dialog->pointColorCombo->setCurrentIndex(dialog->pointColorCombo->findData(int(empty)));
    auto* black = dynamic_cast<MSingleColorScheme*>(dialog->GetColorScheme(colors).GetScheme());
    ASSERT_TRUE(black);
    black->GetSingleColor(&single, &brush, &pen);
    EXPECT_EQ(single, QColor(0, 0, 0, 255));
}

// Hand-worked classes: seven breaks make six classes sized 3 to 13, the top one holding its
// maximum; fewer than four breaks leave every point at size 5.
TEST_F(ScatterplotDialogsTest, SizeClassesComeFromNeighbouringBreaks)
{
    const DataId id(0x00010002);
    const MLayerSizeScheme sizes = ScatterPointSchemes::SizesFromBreaks({ 0, 1, 2, 3, 4, 5, 6 }, id);
    auto* classes = dynamic_cast<MClassifiedSizeScheme*>(sizes.GetScheme());
    ASSERT_TRUE(classes);
    EXPECT_EQ(sizes.GetDataId(), id);
    ASSERT_EQ(classes->GetIntervalCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const AttributeClass c = classes->GetInterval(i);
        EXPECT_EQ(c.size, 3 + 2 * i);
        EXPECT_EQ(c.minimum, i);
        EXPECT_EQ(c.maximum, i + 1);
        EXPECT_EQ(c.label, QString::asprintf("%f to %f", double(i), double(i + 1)));
        EXPECT_EQ(c.inclusive, i == 5) << i;
    }
    EXPECT_TRUE(classes->GetInterval(5).Contains(6)) << "an object at the maximum gets a size";
    struct Few
    {
        QList<double> breaks;
    };
    for (const Few& few : { Few { {} }, Few { { 1 } }, Few { { 1, 2 } }, Few { { 1, 2, 3 } } }) {
        const MLayerSizeScheme single = ScatterPointSchemes::SizesFromBreaks(few.breaks, id);
        auto* one = dynamic_cast<MSingleSizeScheme*>(single.GetScheme());
        ASSERT_TRUE(one) << few.breaks.size();
        EXPECT_EQ(one->GetSize(), 5);
        EXPECT_EQ(one->GetLabel(), QStringLiteral("Single size"));
        EXPECT_FALSE(single.GetDataId().isValid());
    }
    EXPECT_EQ(ScatterPointSchemes::SizesFromBreaks({ 1, 2, 3, 4 }, id).GetScheme()->GetMaximumValue(), 7);
}

// Through the program's quantile breaks: twelve distinct values make six classes of two, with the
// breaks 1, 2, 4, 6, 8, 10 and 12; two distinct values make fewer than four breaks.
TEST_F(ScatterplotDialogsTest, TheSizeDatasetIsClassedByItsQuantiles)
{
    const DataId x = Decimal(QStringLiteral("x"), { { Always(), { 1, 2, 3, 4 } } });
    const DataId twelve = Decimal(QStringLiteral("twelve"), { { Day(kJan2000), { 1, 2, 3, 4 } },
                                                              { Day(kJan2000 + 86400), { 5, 6, 7, 8 } },
                                                              { Day(kJan2001), { 9, 10, 11, 12 } } });
    const DataId two = Decimal(QStringLiteral("two"), { { Always(), { 1, 2, 1, 2 } } });
    auto dialog = OpenInputDialog();
    dialog->SelectDatasets(x, x);
    MLayerSizeScheme sizes;
    EXPECT_TRUE(dynamic_cast<MSingleSizeScheme*>(dialog->GetSizeScheme(sizes).GetScheme()));
    Check(dialog->pointSizeCheckBox);
    dialog->pointSizeCombo->setCurrentIndex(dialog->pointSizeCombo->findData(int(twelve)));
    auto* classes = dynamic_cast<MClassifiedSizeScheme*>(dialog->GetSizeScheme(sizes).GetScheme());
    ASSERT_TRUE(classes);
    QList<double> breaks;
    for (const AttributeClass& c : classes->GetIntervals())
        breaks << c.minimum;
    breaks << classes->GetIntervals().last().maximum;
    // Twelve distinct values in six quantile classes of two: each bound the lowest value of its
    // class, the last the largest value.
    EXPECT_EQ(breaks, (QList<double> { 1, 3, 5, 7, 9, 11, 12 }));
    // The object holding 12 at the last day is sized by the top class.
    ASSERT_TRUE(sizes.UpdateData(kJan2001, 0));
    int size = 0;
    ASSERT_TRUE(sizes.GetValue(3, &size));
    EXPECT_EQ(size, 13);
    dialog->pointSizeCombo->setCurrentIndex(dialog->pointSizeCombo->findData(int(two)));
    auto* single = dynamic_cast<MSingleSizeScheme*>(dialog->GetSizeScheme(sizes).GetScheme());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetSize(), 5);
}

// What OK refuses, each time with its message and the dialog left open; and a choice it takes.
TEST_F(ScatterplotDialogsTest, OKRefusesChoicesThatGiveNoPoints)
{
    const DataId rate = Decimal(QStringLiteral("rate"),
                                { { Day(kJan2000), { 1, NaN, 3, NaN } }, { Day(kJan2001), { NaN, 2, NaN, 4 } } });
    const DataId empty = Decimal(QStringLiteral("empty"), { { Always(), { NaN, NaN, NaN, NaN } } });
    const DataId full = Decimal(QStringLiteral("full"), { { Always(), { 1, 2, 3, 4 } } });
    const QString appTitle = applicationName;
    struct Case
    {
        const char* name;
        std::function<void(ScatterPlotInputDlg&)> choose;
        QString warning; // empty: accepted
    };
    const Case cases[] = {
        { "x without values", [&](ScatterPlotInputDlg& d) { d.SelectDatasets(empty, full); },
          QStringLiteral("Empty dataset: One of the scatterplot datasets doesn't contain any valid values") },
        { "y without values", [&](ScatterPlotInputDlg& d) { d.SelectDatasets(full, empty); },
          QStringLiteral("Empty dataset: One of the scatterplot datasets doesn't contain any valid values") },
        { "two times sharing no object",
          [&](ScatterPlotInputDlg& d) {
              d.SelectDatasets(full, full);
              Check(d.timeTypeRadioButton);
              d.SingleDataSetComboBox->setCurrentIndex(d.SingleDataSetComboBox->findData(int(rate)));
              d.mXDateEdit->setDate(QDate(2000, 1, 1));
              d.mYDateEdit->setDate(QDate(2001, 1, 1));
          },
          appTitle + QStringLiteral(": No data points exist for this pair of times.") },
        { "a time without values",
          [&](ScatterPlotInputDlg& d) {
              d.SelectDatasets(full, full);
              Check(d.timeTypeRadioButton);
              d.SingleDataSetComboBox->setCurrentIndex(d.SingleDataSetComboBox->findData(int(rate)));
              d.mXDateEdit->setDate(QDate(2000, 6, 1));
              d.mYDateEdit->setDate(QDate(2000, 1, 1));
          },
          appTitle + QStringLiteral(": No data points exist for this pair of times.") },
        { "two datasets with values", [&](ScatterPlotInputDlg& d) { d.SelectDatasets(full, rate); }, QString() },
        { "one time against itself",
          [&](ScatterPlotInputDlg& d) {
              d.SelectDatasets(full, full);
              Check(d.timeTypeRadioButton);
              d.SingleDataSetComboBox->setCurrentIndex(d.SingleDataSetComboBox->findData(int(rate)));
              d.mXDateEdit->setDate(QDate(2000, 1, 1));
              d.mYDateEdit->setDate(QDate(2000, 1, 1));
          },
          QString() },
    };
    for (const Case& c : cases) {
        warnings.clear();
        auto dialog = OpenInputDialog();
        c.choose(*dialog);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << c.name << ": " << warnings.join(" | ").toStdString();
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
            EXPECT_FALSE(dialog->isVisible()) << c.name;
        } else {
            EXPECT_EQ(warnings, QStringList { c.warning }) << c.name;
            EXPECT_TRUE(dialog->isVisible()) << c.name;
            EXPECT_NE(dialog->result(), QDialog::Accepted) << c.name;
        }
    }
}

// The hook the program's commands call: the dialog over the geographies, answered with the keys.
TEST_F(ScatterplotDialogsTest, TheCommandsDialogHandsBackTheTwoTimeChoiceWithTheFirstTimeOnX)
{
    const DataId rate =
        Decimal(QStringLiteral("rate"), { { Day(kJan2000), { 1, 2, 3, 4 } }, { Day(kJan2001), { 2, 3, 4, 5 } } });
    ModalAnswerer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<ScatterPlotInputDlg*>(modal);
        ASSERT_TRUE(dialog);
        Check(dialog->timeTypeRadioButton);
        dialog->mYDateEdit->setFocus();
        dialog->mYDateEdit->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClick(dialog->mYDateEdit, Qt::Key_Up);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    GraphRequests::ScatterplotChoice choice;
    ASSERT_TRUE(GraphRequests::scatterplotDialog(controller.GetGeoData(), rate, DataId(), choice));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(choice.twoTimes);
    EXPECT_EQ(choice.geography, four);
    EXPECT_EQ(choice.timeDataset, rate);
    EXPECT_EQ(choice.firstTime, kJan2000);
    EXPECT_EQ(choice.secondTime, kJan2001);
}

// The points of the colour dataset's minimum, mean and maximum show the ramp's three colours at
// their pixels; the size classes give the largest value the largest marker.
TEST_F(ScatterplotDialogsTest, PointsTakeTheColourAndSizeOfTheirValues)
{
    const DataId x = Decimal(QStringLiteral("x"), { { Always(), { 1, 2, 3, 4 } } });
    const DataId y = Decimal(QStringLiteral("y"), { { Always(), { 1, 2, 3, 4 } } });
    // Minimum 2, mean (2 + 5 + 8) / 3 = 5, maximum 8; the fourth point has no colour value.
    const DataId shade = Decimal(QStringLiteral("shade"), { { Always(), { 2, 5, 8, NaN } } });
    const MLayerColorScheme colors = ScatterPointSchemes::Colors(four->GetDataSource(), shade);
    MScatterPlotWidget* graph = ShowScatter(x, y, colors, ScatterPointSchemes::SingleSize(9));
    ASSERT_TRUE(graph);
    // Room round the points, so that the markers at the ends show whole.
    graph->SetWorldRect(QRectF(0, 0, 5, 5));
    const QColor expected[] = { QColor(0, 64, 0), QColor(194, 194, 135), QColor(85, 0, 0), QColor(100, 100, 100) };
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            return Near(GraphImage().pixelColor(Pixel({ i + 1.0, i + 1.0 })), expected[i]);
            },
            5000))
            << i;
        EXPECT_EQ(ColorName(GraphImage().pixelColor(Pixel({ i + 1.0, i + 1.0 }))), ColorName(expected[i])) << i;
    }
    // Sizes 3, 5, 7 and 9 by the classes of x: each marker as wide as its class's size, whatever
    // the others'.
    Points()->SetPointSchemes(colors, ScatterPointSchemes::SizesFromBreaks({ 0.5, 1.5, 2.5, 3.5, 4 }, x));
    const auto width = [this](double at) {
        const QImage image = GraphImage();
        const QPoint centre = Pixel({ at, at });
        int left = 0, right = 0;
        while (left < 12 && !Near(image.pixelColor(centre - QPoint(left + 1, 0)), Qt::white))
            ++left;
        while (right < 12 && !Near(image.pixelColor(centre + QPoint(right + 1, 0)), Qt::white))
            ++right;
        return left + right + 1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(width(4), 9, 5000);
    EXPECT_EQ(width(1), 3);
    EXPECT_EQ(width(2), 5);
    EXPECT_EQ(width(3), 7);
}

class ScatterplotPropertiesTest : public ScatterplotDialogsTest
{
protected:
    void SetUp() override
    {
        ScatterplotDialogsTest::SetUp();
        const DataId x = Decimal(QStringLiteral("x"), { { Always(), { 1, 2, 4, 5 } } });
        const DataId y = Decimal(QStringLiteral("y"), { { Always(), { 2, 3, 7, 8 } } });
        graph = ShowScatter(x, y, ScatterPointSchemes::SingleColor(QColor(128, 128, 128)),
                            ScatterPointSchemes::SingleSize(5));
        ASSERT_TRUE(graph);
    }
    std::unique_ptr<ScatterplotPropertiesDlg> Open()
    {
        auto dialog = std::make_unique<ScatterplotPropertiesDlg>(graph, window);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // The whole graph with its axis strips, after the repaints the change asked for.
    QImage Picture() const { return DrawnGraph(window->GetGraphWidget()); }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    MScatterPlotWidget* graph = nullptr;
};

TEST_F(ScatterplotPropertiesTest, TheDialogOpensWithThePlotsSettings)
{
    graph->SetReferencePoint(QPointF(2.5, 3.25));
    graph->SetReferenceLinesVisible(true);
    graph->SetMarkReferenceValues(false);
    auto dialog = Open();
    EXPECT_EQ(dialog->mTitleLineEdit->text(), QStringLiteral("Scatterplot: X vs. Y (four)"));
    EXPECT_EQ(dialog->mXLabelLineEdit->text(), QStringLiteral("X"));
    EXPECT_EQ(dialog->mYLabelLineEdit->font().key(), graph->GetTitleFont().key());
    // The fitted plot's axes label the data's ranges, x from 1 and y up to 8.
    EXPECT_EQ(dialog->mXMinLineEdit->text(), QStringLiteral("1.0"));
    EXPECT_EQ(dialog->mYMaxLineEdit->text(), QStringLiteral("8.0"));
    EXPECT_TRUE(dialog->mShowAxesCheckBox->isChecked());
    EXPECT_EQ(dialog->mXOriginLineEdit->text(), QStringLiteral("2.5"));
    EXPECT_EQ(dialog->mYOriginLineEdit->text(), QStringLiteral("3.25"));
    EXPECT_FALSE(dialog->mDrawAxisLabelsCheckBox->isChecked());
    EXPECT_EQ(dialog->mSelectedPointSizeSBox->value(), 8);
    EXPECT_EQ(dialog->mSelectedPointSizeSBox->singleStep(), 2);
    dialog->mSelectedPointSizeSBox->setValue(0);
    EXPECT_EQ(dialog->mSelectedPointSizeSBox->text(), QStringLiteral("No change"));
}

// Each bad pair of bounds, in the field as Preview and OK read it (a shortcut leaves the field as
// it is): its message, the plot as it was, the dialog open. Leaving the field instead puts back its
// last acceptable number.
TEST_F(ScatterplotPropertiesTest, PreviewAndOKRefuseBoundsThatAreNotAnAscendingPairOfNumbers)
{
    const QString x = applicationName + QStringLiteral(": The minimum x value must be less than the maximum.");
    const QString y = applicationName + QStringLiteral(": The minimum y value must be less than the maximum.");
    struct Case
    {
        const char* field;
        QString text;
        QString warning;
    };
    const Case cases[] = {
        { "mXMinLineEdit", QStringLiteral("100"), x },   { "mXMaxLineEdit", QString(), x },
        { "mXMaxLineEdit", QStringLiteral("1e"), x },    { "mXMinLineEdit", QStringLiteral("-"), x },
        { "mYMaxLineEdit", QStringLiteral("1e400"), y }, { "mYMinLineEdit", QStringLiteral("abc"), y },
        { "mYMinLineEdit", QStringLiteral("8"), y },     { "mXMaxLineEdit", QStringLiteral("0.9"), x },
    };
    const QImage before = Picture();
    const QRectF world = Canvas()->GetWorldRect();
    for (const Case& c : cases) {
        auto dialog = Open();
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(edit);
        edit->setText(c.text);
        dialog->mXLabelLineEdit->setText(QStringLiteral("changed"));
        warnings.clear();
        dialog->applyButton->click();
        EXPECT_EQ(warnings, QStringList { c.warning }) << c.field << " " << c.text.toStdString();
        EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("X")) << c.field << " " << c.text.toStdString();
        EXPECT_EQ(Canvas()->GetWorldRect(), world);
        warnings.clear();
        dialog->OKButton->click();
        EXPECT_EQ(warnings, QStringList { c.warning }) << c.field;
        EXPECT_TRUE(dialog->isVisible()) << c.field;
        EXPECT_EQ(Picture(), before) << c.field << " " << c.text.toStdString();
        dialog->done(QDialog::Rejected);
    }
    // Typed and left, an unfinished number gives way to the last one the field accepted.
    auto dialog = Open();
    Type(dialog->mXMaxLineEdit, QStringLiteral("1e"));
    QTest::keyClick(dialog->mXMaxLineEdit, Qt::Key_Tab);
    EXPECT_EQ(dialog->mXMaxLineEdit->text(), QStringLiteral("1"));
    dialog->done(QDialog::Rejected);
}

TEST_F(ScatterplotPropertiesTest, TheBoundFieldsTakeAnyDecimalNumberAndRefuseOtherText)
{
    auto dialog = Open();
    QLineEdit* edit = dialog->mXMaxLineEdit;
    struct Case
    {
        QString typed;
        QString shown;
    };
    // Typed character by character, a character the number cannot continue with is refused.
    const Case cases[] = { { QStringLiteral("12e3"), QStringLiteral("12e3") },
                           { QStringLiteral("-1.5e-2"), QStringLiteral("-1.5e-2") },
                           { QStringLiteral("1.2.3"), QStringLiteral("1.23") },
                           { QStringLiteral("4x"), QStringLiteral("4") },
                           { QStringLiteral(".5"), QStringLiteral(".5") } };
    for (const Case& c : cases) {
        Type(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.typed.toStdString();
    }
    // 12e3 as the maximum: Preview applies it.
    Type(edit, QStringLiteral("12e3"));
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    EXPECT_EQ(Canvas()->GetWorldRect().right(), 12000);
    // Leaving a bound below its partner shows the red warning under the row.
    Type(dialog->mXMinLineEdit, QStringLiteral("20000"));
    QTest::keyClick(dialog->mXMinLineEdit, Qt::Key_Tab);
    EXPECT_EQ(dialog->horizontalBoundsWarningLabel->text(),
              QStringLiteral("<font color=red>The minimum value must be less than the maximum"));
    Type(dialog->mXMinLineEdit, QStringLiteral("0"));
    QTest::keyClick(dialog->mXMinLineEdit, Qt::Key_Tab);
    EXPECT_TRUE(dialog->horizontalBoundsWarningLabel->text().isEmpty());
    dialog->reject();
}

// Preview changes titles, font, ticks, axes and bounds; Cancel gives back the plot of the opening,
// the same to the pixel.
TEST_F(ScatterplotPropertiesTest, PreviewThenCancelRestoresThePlot)
{
    const QImage before = Picture();
    const QRectF world = Canvas()->GetWorldRect();
    const QFont font = graph->GetTitleFont();
    auto dialog = Open();
    Type(dialog->mTitleLineEdit, QStringLiteral("Renamed"));
    Type(dialog->mXLabelLineEdit, QStringLiteral("Across"));
    Type(dialog->mYLabelLineEdit, QStringLiteral("Up"));
    Type(dialog->mXMinLineEdit, QStringLiteral("-10"));
    Type(dialog->mYMaxLineEdit, QStringLiteral("20"));
    dialog->mXTicksSpinBox->setValue(7);
    dialog->mYTicksSpinBox->setValue(3);
    Check(dialog->mShowAxesCheckBox);
    Type(dialog->mXOriginLineEdit, QStringLiteral("2"));
    Type(dialog->mYOriginLineEdit, QStringLiteral("3"));
    QFont chosen = font;
    chosen.setPointSize(font.pointSize() + 9);
    ModalAnswerer fontDialog([chosen](QWidget* modal) {
        auto* fonts = qobject_cast<QFontDialog*>(modal);
        ASSERT_TRUE(fonts);
        fonts->setCurrentFont(chosen);
        QMetaObject::invokeMethod(fonts, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(dialog->mFontButton, Qt::LeftButton);
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("Across"));
    EXPECT_EQ(graph->GetXTickCount(), 7);
    EXPECT_EQ(graph->GetTitleFont().pointSize(), chosen.pointSize());
    EXPECT_TRUE(graph->GetShowReferenceLines());
    EXPECT_EQ(graph->GetReferencePoint(), QPointF(2, 3));
    EXPECT_EQ(Canvas()->GetWorldRect().left(), -10);
    EXPECT_EQ(Canvas()->GetWorldRect().bottom(), 20);
    EXPECT_NE(Picture(), before);
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: X vs. Y (four)"));
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("X"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("Y"));
    EXPECT_EQ(graph->GetTitleFont(), font);
    EXPECT_EQ(graph->GetXTickCount(), 2);
    EXPECT_FALSE(graph->GetShowReferenceLines());
    EXPECT_EQ(Canvas()->GetWorldRect(), world);
    QTRY_VERIFY_WITH_TIMEOUT(Picture() == before, 5000);
}

// Hiding the axes turns their labels off whatever the box shows, and the next opening shows a
// zero origin; a selected size of "No change" keeps the selected points' own size.
TEST_F(ScatterplotPropertiesTest, HiddenAxesAndNoSelectedSizeAreApplied)
{
    graph->SetReferencePoint(QPointF(2, 3));
    graph->SetReferenceLinesVisible(true);
    graph->SetMarkReferenceValues(true);
    auto dialog = Open();
    Check(dialog->mShowAxesCheckBox);
    EXPECT_FALSE(dialog->mXOriginLineEdit->isEnabled());
    EXPECT_TRUE(dialog->mDrawAxisLabelsCheckBox->isChecked());
    dialog->mSelectedPointSizeSBox->setValue(0);
    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(graph->GetShowReferenceLines());
    EXPECT_FALSE(graph->GetMarkReferenceValues());
    ScatterPointLayer* layer = Points();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->GetUseSelectedPointSize());
    EXPECT_EQ(layer->GetSelectedPointSize(), 0);
    // A selected point keeps size 5: 3 pixels right of its centre is white.
    four->GetAttributes(0)->SetAttributeIds(1, QVector<unsigned> { 1 }, true);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), QColor(128, 128, 128)), 5000);
    EXPECT_TRUE(Near(GraphImage().pixelColor(Pixel({ 2, 3 }) + QPoint(3, 0)), Qt::white));
    auto reopened = Open();
    EXPECT_EQ(reopened->mXOriginLineEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(reopened->mYOriginLineEdit->text(), QStringLiteral("0"));
    reopened->reject();
}

// The window's own properties command opens the dialog over its scatterplot.
TEST_F(ScatterplotPropertiesTest, TheWindowsPropertiesCommandOpensTheDialog)
{
    QString title;
    ModalAnswerer answer([&title](QWidget* modal) {
        title = modal->windowTitle();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QAction* properties = nullptr;
    for (QAction* action : window->GetGraphMenu()->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Properties")))
            properties = action;
    ASSERT_TRUE(properties);
    properties->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(title, QStringLiteral("Scatterplot properties"));
}

// The layer pages, opened by the window's properties command: a fill colour chosen in the colour
// dialog, a point size typed and a symbol picked, then OK, give every point that marker. With the
// point centred on pixel (x, y), a square of side 11 covers x - 5 to x + 5 with its black outline
// through (x + 5, y + 5); the circle of size 11 is the disc of radius 6 round the pixel's centre
// (x + 0.5, y + 0.5), which leaves (x + 5, y + 5) white, its nearest corner being 4.5 * sqrt(2) =
// 6.36 away, and fills (x + 4, y), at most 4.5 away. The size of 5 the plot opens with leaves
// (x + 4, y) white.
TEST_F(ScatterplotPropertiesTest, TheLayerPagesGiveThePointsTheirColourSizeAndSymbol)
{
    struct Case
    {
        QString symbol;
        int number;
        QColor fill;
        bool cornerOutlined;
    };
    const Case cases[] = { { QStringLiteral("Filled circle"), 0, QColor(200, 30, 30), false },
                           { QStringLiteral("Filled square"), 3, QColor(30, 160, 60), true } };
    QAction* properties = nullptr;
    for (QAction* action : window->GetGraphMenu()->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Properties")))
            properties = action;
    ASSERT_TRUE(properties);
    // Where the item centres the marker of (4, 7), inside the plot: the pixel its device point falls in.
    const auto centreOf = [this] {
        const QPointF device = Canvas()->viewportTransform().map(QPointF(4, 7));
        return QPoint(int(std::floor(device.x())), int(std::floor(device.y())));
    };
    ASSERT_TRUE(Near(GraphImage().pixelColor(centreOf()), QColor(128, 128, 128)));
    EXPECT_TRUE(Near(GraphImage().pixelColor(centreOf() + QPoint(4, 0)), Qt::white));
    for (const Case& c : cases) {
        DialogScript script;
        script.On("QColorDialog", [c](QWidget* modal) {
            DialogScript::Later(modal, [modal, c] {
                auto* picker = qobject_cast<QColorDialog*>(modal);
                ASSERT_TRUE(picker);
                picker->setCurrentColor(c.fill);
                picker->accept();
            });
        });
        QStringList pages;
        script.On("ScatterplotPropertiesDlg", [&pages, c](QWidget* modal) {
            DialogScript::Later(modal, [&pages, c, modal] {
                auto* dialog = qobject_cast<ScatterplotPropertiesDlg*>(modal);
                ASSERT_TRUE(dialog);
                QTabBar* tabs = dialog->tabWidget->tabBar();
                for (int i = 0; i < tabs->count(); ++i)
                    pages << tabs->tabText(i);
                const auto showPage = [tabs](int index) {
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
                };
                showPage(1);
                QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog->mFillTab, "mSingleFillButton"),
                                  Qt::LeftButton);
                showPage(2);
                DialogDriving::SetSpinBox(dialog->mSizeAttributesTab->mSingleSizeSpinBox, 11);
                showPage(3);
                DialogDriving::Choose(dialog->mSymbolAttributesTab->mSingleSymbolComboBox, c.symbol);
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
        });
        properties->trigger();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
        EXPECT_EQ(pages, (QStringList { "General", "Point fill properties", "Point size properties",
                                        "Point symbol properties" }));
        ScatterPointLayer* layer = Points();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetPointFill(), c.fill) << c.symbol.toStdString();
        EXPECT_EQ(layer->GetPointSize(), 11) << c.symbol.toStdString();
        EXPECT_EQ(layer->GetPointSymbol(), c.number) << c.symbol.toStdString();
        QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(centreOf()), c.fill), 5000);
        const QImage image = GraphImage();
        const QPoint centre = centreOf();
        EXPECT_EQ(ColorName(image.pixelColor(centre + QPoint(4, 0))), ColorName(c.fill)) << c.symbol.toStdString();
        EXPECT_EQ(ColorName(image.pixelColor(centre + QPoint(0, -4))), ColorName(c.fill)) << c.symbol.toStdString();
        EXPECT_EQ(ColorName(image.pixelColor(centre + QPoint(8, 0))), ColorName(Qt::white)) << c.symbol.toStdString();
        EXPECT_EQ(ColorName(image.pixelColor(centre + QPoint(5, 5))),
                  ColorName(c.cornerOutlined ? QColor(Qt::black) : QColor(Qt::white)))
            << c.symbol.toStdString();
    }
}

// A symbol and size previewed from the layer pages show at once; Cancel gives back the squares of
// size 5, the same to the pixel.
TEST_F(ScatterplotPropertiesTest, CancelTakesBackTheLayerPagesPreview)
{
    const QImage before = Picture();
    auto dialog = Open();
    QTabBar* tabs = dialog->tabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    DialogDriving::SetSpinBox(dialog->mSizeAttributesTab->mSingleSizeSpinBox, 9);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    DialogDriving::Choose(dialog->mSymbolAttributesTab->mSingleSymbolComboBox, QStringLiteral("X"));
    QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
    ScatterPointLayer* layer = Points();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetPointSymbol(), 20);
    EXPECT_EQ(layer->GetPointSize(), 9);
    EXPECT_NE(Picture(), before);
    QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(layer->GetPointSymbol(), ScatterPointLayer::kDefaultSymbol);
    EXPECT_EQ(layer->GetPointSize(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(Picture() == before, 5000);
}

// The parallel-coordinate plot's dialog edits only its window's title and its label font: opened
// by the window's properties command, Preview then Cancel gives both back, and an empty title is
// taken as it is.
TEST_F(ScatterplotDialogsTest, ThePCPlotDialogSetsTitleAndFontAndCancelGivesThemBack)
{
    const DataId x = Decimal(QStringLiteral("x"), { { Always(), { 1, 2, 4, 5 } } });
    // A window that holds its graph as a parallel-coordinate plot.
    MScatterPlotWidget* graph = ShowScatter(x, x, ScatterPointSchemes::SingleColor(Qt::gray),
                                            ScatterPointSchemes::SingleSize(5), MAnimatedGraphWindow::PCPlotKind);
    ASSERT_TRUE(graph);
    auto* plot = window->GetGraphWidget();
    window->setWindowTitle(QStringLiteral("PC Plot: four"));
    const QFont font = plot->GetTitleFont();
    QFont larger = font;
    larger.setPointSize(font.pointSize() + 8);
    const auto picture = [this] {
        QCoreApplication::processEvents();
        return window->GetGraphWidget()->grab().toImage();
    };
    const QImage before = picture();
    PCPlotPropertiesDlg dialog(window, plot);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("PC plot properties"));
    EXPECT_EQ(dialog.mTitleLineEdit->text(), QStringLiteral("PC Plot: four"));
    {
        ModalAnswerer fonts([larger](QWidget* modal) {
            auto* chooser = qobject_cast<QFontDialog*>(modal);
            ASSERT_TRUE(chooser);
            chooser->setCurrentFont(larger);
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        });
        QTest::mouseClick(dialog.mFontButton, Qt::LeftButton);
    }
    EXPECT_EQ(plot->GetTitleFont(), font) << "the font reaches the plot only with Preview";
    dialog.mTitleLineEdit->setText(QStringLiteral("Renamed"));
    QTest::mouseClick(dialog.applyButton, Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(plot->GetTitleFont().pointSize(), larger.pointSize());
    EXPECT_NE(picture(), before);
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PC Plot: four"));
    EXPECT_EQ(plot->GetTitleFont(), font);
    QTRY_VERIFY_WITH_TIMEOUT(picture() == before, 5000);

    // Through the window's command.
    ModalAnswerer answer([](QWidget* modal) {
        auto* opened = qobject_cast<PCPlotPropertiesDlg*>(modal);
        ASSERT_TRUE(opened);
        opened->mTitleLineEdit->clear();
        QTest::mouseClick(opened->OKButton, Qt::LeftButton);
    });
    QAction* properties = nullptr;
    for (QAction* action : window->GetGraphMenu()->actions())
        if (action->text() == QStringLiteral("Properties"))
            properties = action;
    ASSERT_TRUE(properties);
    properties->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(window->windowTitle().isEmpty());
}

// The dialog's two-time choice opens the two-time scatterplot as the command opens it: with X time
// 1 January 2000 and Y time 1 January 2001 the axis titles name the times, and the object whose
// value went from 1 to 5 stands at 1 across and 5 up.
TEST_F(ScatterplotDialogsTest, TheTwoTimeChoiceShowsTheFirstTimeAcross)
{
    const DataId rate =
        Decimal(QStringLiteral("rate"), { { Day(kJan2000), { 1, 2, 3, 4 } }, { Day(kJan2001), { 5, 3, 4, 2 } } });
    ModalAnswerer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<ScatterPlotInputDlg*>(modal);
        ASSERT_TRUE(dialog);
        Check(dialog->timeTypeRadioButton);
        dialog->mXDateEdit->setDate(QDate(2000, 1, 1));
        dialog->mYDateEdit->setDate(QDate(2001, 1, 1));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    GraphRequests::ScatterplotChoice choice;
    ASSERT_TRUE(GraphRequests::scatterplotDialog(controller.GetGeoData(), rate, DataId(), choice));
    ASSERT_TRUE(choice.twoTimes);
    plain = new MGraphWindow;
    plain->InitializeWindow();
    plain->resize(500, 400);
    ASSERT_TRUE(MGraphWindow::SetupScatterPlot(choice.firstTime, choice.secondTime, plain, choice.geography,
                                               choice.timeDataset, nullptr, QString()));
    auto* graph = dynamic_cast<MScatterPlotWidget*>(plain->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("rate: 1 Jan 2000"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("rate: 1 Jan 2001"));
    plain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain));
    MGeoLayerCanvas* canvas = graph->GetLayerCanvas();
    canvas->ZoomToFit();
    graph->SetWorldRect(QRectF(0, 0, 6, 6));
    const QPoint first = canvas->mapFromScene(QPointF(1, 5));
    QTRY_VERIFY_WITH_TIMEOUT(Near(canvas->viewport()->grab().toImage().pixelColor(first), QColor(128, 128, 128)), 5000);
    EXPECT_TRUE(Near(canvas->viewport()->grab().toImage().pixelColor(canvas->mapFromScene(QPointF(5, 1))), Qt::white));
    // Its properties dialog takes the points' one look: a larger size previewed, then given back.
    {
        TimelessScatterplotPropertiesDlg dialog(graph, plain);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.mXLabelLineEdit->text(), QStringLiteral("rate: 1 Jan 2000"));
        dialog.mPointSizeSpinBox->setValue(11);
        dialog.applyButton->click();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(" | ").toStdString();
        EXPECT_EQ(qobject_cast<ScatterPointLayer*>(canvas->GetGeoLayers().value(0))->GetPointSize(), 11);
        const auto beside = [canvas] {
            return canvas->viewport()->grab().toImage().pixelColor(canvas->mapFromScene(QPointF(1, 5)) + QPoint(4, 0));
        };
        QTRY_VERIFY_WITH_TIMEOUT(!Near(beside(), Qt::white), 5000);
        dialog.cancelButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(Near(beside(), Qt::white), 5000);
    }
    delete plain.data();
}

// The bound fields show the ranges the axes label, the data's own: x from 1 to 5 and y from 2 to 8,
// the datasets' least and greatest values. OK with nothing changed leaves them so however often it
// is pressed, and a bound typed with more digits than the fields show stays whole through an OK
// that leaves its field as it was.
TEST_F(ScatterplotPropertiesTest, OKWithNothingChangedKeepsTheBounds)
{
    const QRectF data(QPointF(1, 2), QPointF(5, 8));
    ASSERT_EQ(Canvas()->GetWorldRect(), data);
    for (int round = 0; round < 3; ++round) {
        auto dialog = Open();
        const QStringList shown { dialog->mXMinLineEdit->text(), dialog->mXMaxLineEdit->text(),
                                  dialog->mYMinLineEdit->text(), dialog->mYMaxLineEdit->text() };
        EXPECT_EQ(shown, (QStringList { "1.0", "5.0", "2.0", "8.0" })) << "round " << round;
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Canvas()->GetWorldRect(), data) << "round " << round;
        EXPECT_EQ(graph->ShownRange(), data) << "round " << round;
    }
    const double typed = 0.123456789012;
    auto dialog = Open();
    Type(dialog->mXMinLineEdit, QStringLiteral("0.123456789012"));
    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    ASSERT_EQ(Canvas()->GetWorldRect().left(), typed);
    auto reopened = Open();
    // Nine characters: the number rounded to seven decimals.
    EXPECT_EQ(reopened->mXMinLineEdit->text(), QStringLiteral("0.1234568"));
    QTest::mouseClick(reopened->OKButton, Qt::LeftButton);
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(QPointF(typed, 2), QPointF(5, 8)));
}
