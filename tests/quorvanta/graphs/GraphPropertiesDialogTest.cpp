// The properties dialogs of a histogram and a box plot, opened from their animated graph window's
// Properties action and filled in as a user does over eight points valued 1 to 8: labels on the
// bin breaks, the refused equal bounds, and Preview followed by Cancel or by the window's close
// button giving back the graph as it was drawn before, compared in the grabbed images.

#include "../importdialogs/DialogScript.h"
#include "../mapcanvas/MapFixture.h"
#include "DrawnGraph.h"

#include "graphproperties/BoxplotPropertiesDlg.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/HistogramSetup.h"
#include "graphproperties/HistogramPropertiesDlg.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MBoxPlotWidget.h"
#include "graphwindows/MGraphWindow.h"
#include "plots/MHistogramWidget.h"
#include "map/MGeoLayerCanvas.h"
#include "ProgressCanceller.h"
#include "ShownBarCounts.h"
#include "UserTyping.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <memory>

#include "QtWaitsFailTests.h"

namespace {

// The initialiser registers the environment before main runs, so its set-up comes ahead of the
// first test. GoogleTest takes ownership of the object, which is why nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The click lands six pixels from the left edge, on the indicator. A check box stretched by its
// layout reacts over its indicator and text, so a click at the widget's centre, the default
// position, could miss it.
void Toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// The tick marks along the top of a strip: the dark runs in its second pixel row.
int TickMarks(QWidget* strip)
{
    // Counting pixels would make the result depend on the pen's width, so runs are counted
    // instead: a row reading light, dark, dark, light, dark gives 2.
    const QImage image = strip->grab().toImage();
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        // A grey value below 128, half of the 0 to 255 scale, counts as dark, so faint shades
        // beside a tick do not start a run of their own.
        const bool dark = qGray(image.pixel(x, 1)) < 128;
        if (dark && !inRun)
            ++runs;
        // Remembering the previous pixel makes a tick several pixels wide count once, at its first
        // dark pixel.
        inRun = dark;
    }
    return runs;
}

// Picks the font in the standard font dialog and confirms it; the dialog may still be filling its
// lists when it comes up, so the choice is made again until it shows.
DialogScript::Step ChooseFont(const QFont& font)
{
    // The font is captured by value because the step runs later, from the dialog's event loop,
    // when the caller's argument may be gone.
    return [font](QWidget* modal) {
        auto* chooser = qobject_cast<QFontDialog*>(modal);
        ASSERT_TRUE(chooser);
        // The chooser is the timer's parent, so the timer cannot outlive the dialog it acts on.
        // The step itself returns at once and leaves the dialog's event loop free to fill the
        // lists between two tries.
        auto* timer = new QTimer(chooser);
        // On a loaded machine the lists can take many seconds to fill: the wait is by the clock.
        auto waited = std::make_shared<QElapsedTimer>();
        waited->start();
        // The clock is held by a shared pointer because this handler goes on running after the
        // step that created it has returned.
        QObject::connect(timer, &QTimer::timeout, chooser, [chooser, font, timer, waited] {
            chooser->setCurrentFont(font);
            // The point size alone decides whether the choice has been taken, so a font that
            // differs from the current one just in family or weight would count as shown at the
            // first try.
            const bool shown = chooser->currentFont().pointSize() == font.pointSize();
            // After 60 seconds the handler gives up waiting. The expectation then fails, but the
            // dialog is still accepted, so the modal loop ends and the test can finish with a
            // failure instead of hanging.
            if (shown || waited->elapsed() > 60000) {
                EXPECT_TRUE(shown) << "the font dialog did not take the size " << font.pointSize();
                timer->stop();
                chooser->accept();
            }
        });
        timer->start(20);
    };
}

} // namespace

// Each test opens a graph over the same eight points, queues script steps for the dialogs it
// expects, and then calls Properties(), which blocks while those steps act inside the modal
// dialogs. Checks on the dialog therefore sit in the steps, and checks on what remains afterwards
// follow the call. Variables that steps capture by reference stay alive because they are declared
// before that call in the same test.
class GraphPropertiesDialogTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        GraphWindowSetup::InstallPropertiesDialogs();
        // The extent encloses the points at x = 0 to 7 and y = 0.5, and its time range, closed at
        // both ends, equals the life given to each point below.
        VELTBuilder builder(RectInT(Rect2D { 0, 8, 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 8; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        eight = Register(builder, QStringLiteral("eight"));
        ASSERT_TRUE(eight);
        MVectorDataSource* source = eight->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // Position i in the vector holds i + 1. The single time slice covers the whole range from
        // 0 to 100, so the values do not change with the time the window shows.
        ASSERT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true),
                                               QVector<double> { 1, 2, 3, 4, 5, 6, 7, 8 }, {}, true, true));
        values = DataId(id);
        window = new MAnimatedGraphWindow(DateAndTime);
        window->resize(700, 500);
    }
    void TearDown() override
    {
        // The window goes before the base fixture's teardown, the reverse of the order in SetUp.
        // If it has already been destroyed, the QPointer gives null and the delete does nothing.
        delete window.data();
        MapFixture::TearDown();
    }

    // Four bins over the values 1 to 8 are 1.75 wide, with breaks at 2.75, 4.5 and 6.25, so each
    // holds two values. This is the starting state that the restoring tests compare with.
    MHistogramWidget* OpenHistogram()
    {
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // Callers check the returned pointer instead and stop there if it is null.
        EXPECT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, eight, QString()));
        return Shown<MHistogramWidget>();
    }
    MBoxPlotWidget* OpenBoxPlot()
    {
        auto* box = new MBoxPlotWidget;
        GraphWindowSetup::Graph graph;
        graph.widget = box;
        graph.defaultTitle = QStringLiteral("Boxplot: v (eight)");
        graph.span = GraphWindowSetup::SharedSpan(eight, values);
        // The widget pointer is copied into the callback, so the callback does not refer to this
        // function's local variables. The dataset is read through the fixture.
        graph.buildLayer = [this, box] { return box->CreateBoxPlotLayer(eight, values, QStringLiteral("v")); };
        EXPECT_TRUE(GraphWindowSetup::Run(*window, MAnimatedGraphWindow::BoxPlotKind, QString(), graph));
        return Shown<MBoxPlotWidget>();
    }
    // The window is shown and exposed before the graph is handed out, since the tests go on to
    // grab its picture. The result is null if the window holds another kind of graph.
    template <class Graph>
    Graph* Shown()
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return dynamic_cast<Graph*>(window->GetGraphWidget());
    }
    // The window's Properties command from its "&Graph" menu; returns when the dialog has closed.
    void Properties() { Properties(window->GetGraphMenu()); }
    // Taking the menu as an argument lets a window other than the fixture's use the same lookup by
    // the entry's text.
    static void Properties(QMenu* graphMenu)
    {
        for (QAction* action : graphMenu->actions())
            if (action->text() == QLatin1String("Properties")) {
                // trigger() runs the connected slots before it returns, so the modal dialog opens
                // and closes inside this call.
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no Properties entry";
    }

    MGeoVectorData* eight = nullptr;
    DataId values;
    QPointer<MAnimatedGraphWindow> window;
};

TEST_F(GraphPropertiesDialogTest, LabelledBinDivisionsPutATickOnEveryBreak)
{
    MHistogramWidget* graph = OpenHistogram();
    ASSERT_TRUE(graph);
    // With the bins unlabelled the axis has two ticks; this is the state that the second half of
    // the test must come back to.
    EXPECT_EQ(TickMarks(graph->GetBottomStrip()), 2);
    DialogScript script;
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Histogram properties"));
        EXPECT_EQ(dialog->mTitleLineEdit->text(), QStringLiteral("Histogram: v (eight)"));
        EXPECT_EQ(dialog->mLabelLineEdit->text(), QStringLiteral("v"));
        EXPECT_EQ(dialog->mBinCountSpinBox->value(), 4);
        // No custom scale: the upper bound shows its default, out of reach.
        EXPECT_FALSE(dialog->mUseFixedScaleCheckBox->isChecked());
        EXPECT_EQ(dialog->mUpperBoundSpinBox->value(), 100);
        EXPECT_FALSE(dialog->mUpperBoundSpinBox->isEnabled());
        EXPECT_TRUE(dialog->mUseGlobalHBoundsCheckBox->isChecked());
        EXPECT_FALSE(dialog->mHBoundMinLineEdit->isEnabled());
        Retype(dialog->mBinCountSpinBox, QStringLiteral("12"));
        // Labelling the bins ties the ticks to the bin count: twelve bins have thirteen breaks,
        // both ends included. The drawn strip is counted as well as the getter, so a change that
        // is stored but not painted would show.
        Toggle(dialog->mLabelBinsCheckBox);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(graph->GetBinCount(), 12);
    EXPECT_EQ(graph->GetXTickCount(), 13);
    EXPECT_EQ(TickMarks(graph->GetBottomStrip()), 13);
    // Twelve bins 7/12 wide from 1: value v falls in bin (v - 1) * 12 / 7 truncated, 8 in the last.
    EXPECT_EQ(ShownBarCounts(graph), (QVector<int> { 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1 }));

    // The first step has been used up, so a new one is queued for the second opening. The box
    // comes up ticked, and the same Toggle now clears it.
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->mLabelBinsCheckBox->isChecked());
        Toggle(dialog->mLabelBinsCheckBox);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_EQ(graph->GetXTickCount(), 2);
    EXPECT_EQ(TickMarks(graph->GetBottomStrip()), 2);
}

TEST_F(GraphPropertiesDialogTest, EqualBoundsAreRefusedEvenWithTheDatasetsBoundsChosen)
{
    MHistogramWidget* graph = OpenHistogram();
    ASSERT_TRUE(graph);
    const QImage before = DrawnGraph(graph);
    DialogScript script;
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        // Clearing the box enables the bound fields, which has to happen before anything can be
        // typed into them.
        Toggle(dialog->mUseGlobalHBoundsCheckBox);
        ASSERT_TRUE(dialog->mHBoundMinLineEdit->isEnabled());
        Retype(dialog->mHBoundMinLineEdit, QStringLiteral("5"));
        Retype(dialog->mHBoundMaxLineEdit, QStringLiteral("5"));
        // Seven bins serve as a marker: if any part of the refused settings got through, the graph
        // would no longer have its 4.
        Retype(dialog->mBinCountSpinBox, QStringLiteral("7"));
        // Ticking the box again disables the fields but leaves 5 and 5 in them, the combination
        // that Apply and OK must both refuse.
        Toggle(dialog->mUseGlobalHBoundsCheckBox);
        EXPECT_FALSE(dialog->mHBoundMinLineEdit->isEnabled());
        DialogScript::Click(dialog, "applyButton");
    });
    // Back from the warning: nothing has reached the graph; OK is refused the same way.
    script.On("HistogramPropertiesDlg", [graph](QWidget* modal) {
        EXPECT_EQ(graph->GetBinCount(), 4);
        DialogScript::Click(modal, "OKButton");
    });
    // Both refusals leave the dialog open, so a third step has to cancel it before Properties()
    // can return.
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        EXPECT_TRUE(modal->isVisible());
        DialogScript::Click(modal, "CancelButton");
    });
    Properties();
    const QString warning =
        QStringLiteral("Invalid parameters: The lower horizontal bound must be less than the upper bound.");
    // One warning comes from Apply and one from OK.
    EXPECT_EQ(script.boxes, (QStringList { warning, warning }));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(graph->GetBinCount(), 4);
    EXPECT_EQ(DrawnGraph(graph), before);
}

TEST_F(GraphPropertiesDialogTest, PreviewShowsTheSettingsAndCancelOrClosingBringsBackTheBars)
{
    MHistogramWidget* graph = OpenHistogram();
    ASSERT_TRUE(graph);
    const QImage before = DrawnGraph(graph);
    const QString title = window->windowTitle();
    // From 0.5 to 12.5 in four bins of 3, no value on a break: 1..3, 4..6, 7 and 8, none.
    const QVector<int> previewedCounts { 3, 3, 2, 0 };
    // Both ways of leaving run on the same window, so the second round also starts from what the
    // first one restored.
    for (const bool byCloseButton : { false, true }) {
        SCOPED_TRACE(byCloseButton);
        QImage previewed;
        QVector<int> counts;
        QString previewedTitle;
        DialogScript script;
        script.On("HistogramPropertiesDlg", [&](QWidget* modal) {
            auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
            ASSERT_TRUE(dialog);
            Retype(dialog->mTitleLineEdit, QStringLiteral("Wider"));
            Retype(dialog->mLabelLineEdit, QStringLiteral("values"));
            Toggle(dialog->mUseGlobalHBoundsCheckBox);
            Retype(dialog->mHBoundMinLineEdit, QStringLiteral("0.5"));
            Retype(dialog->mHBoundMaxLineEdit, QStringLiteral("12.5"));
            // The upper bound is disabled until the fixed scale is chosen, so the box is ticked
            // before the value is typed.
            Toggle(dialog->mUseFixedScaleCheckBox);
            Retype(dialog->mUpperBoundSpinBox, QStringLiteral("10"));
            QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
            // The picture, counts and title are taken while the dialog is still open, because
            // leaving it undoes the preview.
            previewed = DrawnGraph(graph);
            counts = ShownBarCounts(graph);
            previewedTitle = window->windowTitle();
            if (byCloseButton)
                dialog->close();
            else
                QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
        });
        Properties();
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
        EXPECT_EQ(counts, previewedCounts);
        EXPECT_EQ(previewedTitle, QStringLiteral("Wider"));
        // Without this difference the final comparison with the first picture would prove nothing
        // about restoring.
        EXPECT_NE(previewed, before);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("v"));
        EXPECT_TRUE(graph->GetUseDatasetBounds());
        EXPECT_FALSE(graph->GetUseFixedScale());
        EXPECT_NEAR(graph->GetLowerBound(), 1, 1e-9);
        EXPECT_EQ(ShownBarCounts(graph), (QVector<int> { 2, 2, 2, 2 }));
        EXPECT_EQ(DrawnGraph(graph), before);
    }
}

TEST_F(GraphPropertiesDialogTest, BoxPlotCancelAfterTwoPreviewsBringsBackTitleLabelAndFont)
{
    MBoxPlotWidget* graph = OpenBoxPlot();
    ASSERT_TRUE(graph);
    const QImage before = DrawnGraph(graph);
    const QFont font = graph->GetTitleFont();
    const QString title = window->windowTitle();
    QFont large = font;
    large.setPointSize(font.pointSize() + 10);
    QFont small = font;
    // The floor of 4 keeps the size positive when the title font is tiny: 5 points would give 2
    // and becomes 4.
    small.setPointSize(std::max(4, font.pointSize() - 3));
    QImage first, second;
    DialogScript script;
    // The font dialog opens on top of this one, so the steps alternate: each visit to the
    // properties dialog ends by opening the font dialog, and the next step picks up once that has
    // closed.
    script.On("BoxplotPropertiesDlg", [&](QWidget* modal) {
        auto* dialog = qobject_cast<BoxplotPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Boxplot properties"));
        EXPECT_EQ(dialog->mTitleLineEdit->text(), title);
        EXPECT_EQ(dialog->mLabelLineEdit->text(), QStringLiteral("v"));
        Retype(dialog->mTitleLineEdit, QStringLiteral("Spread"));
        Retype(dialog->mLabelLineEdit, QStringLiteral("Values of the eight points"));
        DialogScript::Click(dialog, "mFontButton");
    });
    script.On("QFontDialog", ChooseFont(large));
    script.On("BoxplotPropertiesDlg", [&](QWidget* modal) {
        auto* dialog = qobject_cast<BoxplotPropertiesDlg*>(modal);
        // The label field already shows the chosen size before Apply is pressed, while the graph
        // takes it with the preview.
        EXPECT_EQ(dialog->mLabelLineEdit->font().pointSize(), large.pointSize());
        QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
        first = DrawnGraph(graph);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Spread"));
        EXPECT_EQ(graph->GetDatasetName(), QStringLiteral("Values of the eight points"));
        EXPECT_EQ(graph->GetTitleFont().pointSize(), large.pointSize());
        // An empty label is a setting like any other: the second preview must show no name, not
        // fall back to the dataset's.
        Retype(dialog->mLabelLineEdit, QStringLiteral(""));
        DialogScript::Click(dialog, "mFontButton");
    });
    script.On("QFontDialog", ChooseFont(small));
    script.On("BoxplotPropertiesDlg", [&](QWidget* modal) {
        auto* dialog = qobject_cast<BoxplotPropertiesDlg*>(modal);
        QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
        second = DrawnGraph(graph);
        EXPECT_EQ(graph->GetDatasetName(), QString());
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_NE(first, before);
    EXPECT_NE(second, before);
    EXPECT_NE(second, first);
    // Cancel has to go back past both previews to the state at opening, not just to the first
    // preview.
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(graph->GetDatasetName(), QStringLiteral("v"));
    EXPECT_EQ(graph->GetTitleFont(), font);
    EXPECT_EQ(DrawnGraph(graph), before);
}

TEST_F(GraphPropertiesDialogTest, BoxPlotOkKeepsTheLabelAndACancelledFontChoiceKeepsTheFont)
{
    MBoxPlotWidget* graph = OpenBoxPlot();
    ASSERT_TRUE(graph);
    const QFont font = graph->GetTitleFont();
    DialogScript script;
    script.On("BoxplotPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<BoxplotPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        Retype(dialog->mLabelLineEdit, QStringLiteral("kept"));
        DialogScript::Click(dialog, "mFontButton");
    });
    script.On("QFontDialog", [](QWidget* modal) {
        auto* chooser = qobject_cast<QFontDialog*>(modal);
        ASSERT_TRUE(chooser);
        QFont other = chooser->currentFont();
        other.setPointSize(other.pointSize() + 6);
        chooser->setCurrentFont(other);
        // The rejection is queued so that it runs from the event loop after this step has
        // returned. The other font is already selected by then, so the test covers dropping a
        // choice actually made.
        QMetaObject::invokeMethod(chooser, &QDialog::reject, Qt::QueuedConnection);
    });
    script.On("BoxplotPropertiesDlg", [](QWidget* modal) { DialogScript::Click(modal, "OKButton"); });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(graph->GetDatasetName(), QStringLiteral("kept"));
    EXPECT_EQ(graph->GetTitleFont(), font);
}

TEST_F(GraphPropertiesDialogTest, ARestoringCountTheUserCancelsKeepsTheDialogOpenUntilCancelledAgain)
{
    MHistogramWidget* graph = OpenHistogram();
    ASSERT_TRUE(graph);
    const QImage before = DrawnGraph(graph);
    bool stayedOpen = false;
    int presses = 0;
    QVector<int> whileOpen;
    DialogScript script;
    script.On("HistogramPropertiesDlg", [&](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        // The previewed bin count differs from the original 4, so restoring it needs a new count,
        // which the user can then interrupt.
        Retype(dialog->mBinCountSpinBox, QStringLiteral("2"));
        QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
        {
            // The user stops the count that Cancel starts: the bars are gone, the dialog stays.
            ProgressCanceller canceller;
            QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
            // The presses are read before the canceller goes out of scope. The closing brace ends
            // its work, so the second Cancel can count to the end.
            presses = canceller.Presses();
        }
        stayedOpen = dialog->isVisible();
        whileOpen = ShownBarCounts(graph);
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    // At least one press shows that Cancel did start a count that was interrupted; otherwise the
    // remaining checks would describe an ordinary Cancel.
    EXPECT_GT(presses, 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(whileOpen.isEmpty());
    EXPECT_EQ(graph->GetBinCount(), 4);
    EXPECT_EQ(ShownBarCounts(graph), (QVector<int> { 2, 2, 2, 2 }));
    EXPECT_EQ(DrawnGraph(graph), before);
}

TEST_F(GraphPropertiesDialogTest, APlainGraphWindowOpensTheHistogramsDialogToo)
{
    QPointer<MGraphWindow> plain = new MGraphWindow;
    plain->InitializeWindow();
    plain->resize(600, 400);
    {
        // The block ends the progress object's life once the histogram is built, before the window
        // is shown and the dialog opened.
        VELT_Progress progress("Histogram", "Creating histogram...", "Cancel");
        ASSERT_TRUE(HistogramSetup::Open(plain, eight, values, 4, QString()));
    }
    plain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain));
    auto* graph = dynamic_cast<MHistogramWidget*>(plain->GetGraphWidget());
    ASSERT_TRUE(graph);
    DialogScript script;
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        Retype(dialog->mBinCountSpinBox, QStringLiteral("8"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    // The menu is passed explicitly because the overload without arguments would use the fixture's
    // own window, which holds no graph in this test.
    Properties(plain->GetGraphMenu());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(graph->GetBinCount(), 8);
    delete plain.data();
}
