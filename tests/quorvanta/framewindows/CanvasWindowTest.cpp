// The canvas window: its tools and their cursors as the user switches them, the actions that zooms
// enable and a fit disables, the position read-out, unique layer names, the properties command and
// the layers' shut-down when the window closes.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"

#include "../layers/ProbeLayer.h"
#include "frames/MCanvasWindow.h"
#include "frames/MLayerCanvas.h"
#include "velt_error.h"

#include <QActionGroup>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A canvas view with its tools on its toolbar, as the map and graph windows build it.
class ToolWindow : public MCanvasWindow
{
public:
    ToolWindow()
    {
        mCanvas = new MLayerCanvas(this);
        setCentralWidget(mCanvas);
        InitializeWindow();
        ConnectCanvas(mCanvas, this);
        SetupToolBarAndMenu();
        mCanvas->SetWorldRect(QRectF(0, 0, 100, 100));
        resize(400, 400);
    }
    void SetupToolBarAndMenu() override
    {
        for (QAction* action : { mSelectAction, mZoomInAction, mZoomOutAction, mZoomToFitAction, mPanAction,
                                 mQueryAction, mPropertiesAction, mPrintAction })
            GetViewToolBar()->addAction(action);
        GetViewToolBar()->show();
    }
    void ShowLayerProperties(MLayer* layer) override
    {
        asked << layer;
        if (fail)
            throw velt_error("broken", "");
    }
    int GetSerialId() const override { return Tag("tcnv"); }
    void Save(QDataStream&) override {}
    void Restore(QDataStream&) override {}

    QList<MLayer*> asked;
    bool fail = false;
};

ProbeLayer* Named(const QString& name)
{
    auto* layer = new ProbeLayer;
    layer->SetName(name);
    return layer;
}

class CanvasWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        window = new ToolWindow;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Canvas()->IsResizePending(); }, 5000));
        Canvas()->ZoomToFit();
    }
    void TearDown() override
    {
        delete window;
        ShellFixture::TearDown();
    }

    // Clicks the action's button on the view toolbar.
    void Click(QAction* action)
    {
        QWidget* button = window->GetViewToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    MLayerCanvas* Canvas() const { return window->GetCanvas(); }

    ToolWindow* window = nullptr;
};

TEST_F(CanvasWindowTest, ANewWindowEnablesOnlyWhatNeedsNoZoom)
{
    const struct
    {
        QAction* action;
        const char* text;
        bool enabled;
        bool checkable;
        const char* shortcut;
    } rows[] = {
        { window->GetSelectAction(), "&Select", true, true, "" },
        { window->GetZoomInAction(), "&Zoom In", true, true, "Ctrl++" },
        { window->GetZoomOutAction(), "Zoom &Out", false, true, "Ctrl+-" },
        { window->GetZoomToFitAction(), "Zoom to &Fit", false, false, "Ctrl+=" },
        { window->GetPanAction(), "Pan", false, true, "" },
        { window->GetQueryAction(), "Inspect", true, true, "" },
        { window->GetPropertiesAction(), "Properties", true, false, "" },
        { window->GetPrintAction(), "Print", true, false, "Ctrl+P" },
        { window->GetSelectAllAction(), "Select all", true, false, "Ctrl+A" },
        { window->GetDeselectAllAction(), "Deselect all", true, false, "Ctrl+D" },
    };
    for (const auto& row : rows) {
        ASSERT_NE(row.action, nullptr) << row.text;
        EXPECT_EQ(row.action->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(row.action->isEnabled(), row.enabled) << row.text;
        EXPECT_EQ(row.action->isCheckable(), row.checkable) << row.text;
        EXPECT_EQ(row.action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut))) << row.text;
    }
    EXPECT_EQ(window->minimumSizeHint(), QSize(100, 100));
}

TEST_F(CanvasWindowTest, ToolsSwitchEachOtherOffAndSetTheCanvasModeAndCursor)
{
    const struct
    {
        QAction* action;
        int mode;
        bool selectWhileDragging;
        QPoint hotSpot;
    } tools[] = {
        { window->GetZoomInAction(), MLayerCanvas::ZoomInMode, false, { 8, 6 } },
        { window->GetQueryAction(), MLayerCanvas::QueryMode, true, { 6, 4 } },
        { window->GetSelectAction(), MLayerCanvas::SelectMode, true, { 8, 6 } },
    };
    for (const auto& tool : tools) {
        Click(tool.action);
        EXPECT_TRUE(tool.action->isChecked()) << tool.mode;
        EXPECT_EQ(Canvas()->GetToolMode(), tool.mode);
        EXPECT_EQ(Canvas()->GetSelectWhileDragging(), tool.selectWhileDragging) << tool.mode;
        EXPECT_EQ(Canvas()->cursor().hotSpot(), tool.hotSpot) << tool.mode;
        EXPECT_FALSE(Canvas()->cursor().pixmap().isNull());
        for (const auto& other : tools) {
            if (other.action != tool.action) {
                EXPECT_FALSE(other.action->isChecked());
            }
        }
    }
}

TEST_F(CanvasWindowTest, AZoomEnablesZoomOutFitAndPanAndAFitTakesThemBack)
{
    Click(window->GetZoomInAction());
    // A click in zoom-in mode zooms by 1.2 around the point.
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, {}, Canvas()->viewport()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Canvas()->IsZoomedToFit(); }, 5000));
    EXPECT_TRUE(window->GetZoomOutAction()->isEnabled());
    EXPECT_TRUE(window->GetZoomToFitAction()->isEnabled());
    EXPECT_TRUE(window->GetPanAction()->isEnabled());

    Click(window->GetPanAction());
    EXPECT_EQ(Canvas()->GetToolMode(), MLayerCanvas::PanMode);
    EXPECT_EQ(Canvas()->cursor().hotSpot(), QPoint(6, 4));
    Click(window->GetZoomOutAction());
    EXPECT_EQ(Canvas()->GetToolMode(), MLayerCanvas::ZoomOutMode);

    Click(window->GetZoomToFitAction());
    EXPECT_TRUE(Canvas()->IsZoomedToFit());
    EXPECT_FALSE(window->GetZoomOutAction()->isEnabled());
    EXPECT_FALSE(window->GetZoomToFitAction()->isEnabled());
    EXPECT_FALSE(window->GetPanAction()->isEnabled());
    EXPECT_TRUE(window->GetSelectAction()->isChecked());
    EXPECT_EQ(Canvas()->GetToolMode(), MLayerCanvas::SelectMode);
}

TEST_F(CanvasWindowTest, ThePositionShowsWithSixDecimalsAfterThePrefix)
{
    window->ShowPosition(QPointF(1.5, 2));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()) << "positions are off until the view asks";
    window->SetShowPosition(true);
    window->ShowPosition(QPointF(1.5, 2));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("(1.500000, 2.000000)"));
    window->SetStatusPrefix(QStringLiteral("1 object selected"));
    window->ShowPosition(QPointF(1.5, 2));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("1 object selected   (1.500000, 2.000000)"));

    // The mouse over the canvas: the scene point under it.
    window->SetStatusPrefix(QString());
    const QPoint pixel = Canvas()->viewport()->rect().center();
    QMouseEvent move(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Canvas()->viewport(), &move);
    const QPointF scene = Canvas()->mapToScene(pixel);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == window->FormatPosition(scene); }, 5000));
}

TEST_F(CanvasWindowTest, ALayerNameTakesTheFirstFreeNumber)
{
    Canvas()->AddLayer(Named(QStringLiteral("Counties 2")), 0);
    Canvas()->AddLayer(Named(QStringLiteral("Counties")), 0);
    Canvas()->AddLayer(Named(QStringLiteral("Roads")), 0);
    std::unique_ptr<ProbeLayer> fresh(Named(QStringLiteral("Counties")));
    EXPECT_EQ(window->GetUniqueLayerName(fresh.get()), QStringLiteral("Counties 3"));
    fresh->SetName(QStringLiteral("Rivers"));
    EXPECT_EQ(window->GetUniqueLayerName(fresh.get()), QStringLiteral("Rivers"));
}

TEST_F(CanvasWindowTest, PropertiesOpenOnTheFirstLayerAndReportFailures)
{
    Click(window->GetPropertiesAction());
    EXPECT_TRUE(window->asked.isEmpty()) << "an empty canvas opens nothing";

    ProbeLayer* lower = Named(QStringLiteral("Lower"));
    ProbeLayer* upper = Named(QStringLiteral("Upper"));
    Canvas()->AddLayer(lower, 0);
    Canvas()->AddLayer(upper, 0);
    Click(window->GetPropertiesAction());
    EXPECT_EQ(window->asked, QList<MLayer*> { upper });

    window->fail = true;
    QString text;
    ModalAnswerer answer([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            text += label->text();
        dialog->close();
    });
    Click(window->GetPropertiesAction());
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral(" encountered an illegal internal condition in the map properties "
                                             "dialog.  We apologize for any inconvenience.")))
        << qPrintable(text);
}

TEST_F(CanvasWindowTest, ClosingShutsTheLayersDownFirst)
{
    ProbeLayer* layer = Named(QStringLiteral("Layer"));
    Canvas()->AddLayer(layer, 0);
    Canvas()->GetItemScene()->addRect(QRectF(0, 0, 1, 1));
    QGraphicsRectItem* mark = Canvas()->scene()->addRect(QRectF(10, 10, 5, 5));
    window->close();
    // The layers' per-object items go at once; what others put in the shown scene stays theirs
    // until the canvas goes.
    EXPECT_TRUE(Canvas()->GetItemScene()->items().isEmpty());
    EXPECT_TRUE(Canvas()->scene()->items().contains(mark));
}

} // namespace
