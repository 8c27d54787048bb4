/*
 * Turns the user's choice of tool into a mode, cursor and drag behaviour of the canvas, and keeps
 * the actions in step with the canvas's zoom state. Checking a tool action fires its toggled
 * signal, whose slot calls SetTool; in the other direction, ConnectCanvas routes the canvas's zoom
 * signals to Zoomed and ZoomedToFit, which enable or disable actions. The canvas and the actions
 * start out null, so most methods test for them and do nothing without them.
 */
#include "frames/MCanvasWindow.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "frames/MLayerCanvas.h"
#include "layers/MLayer.h"
#include "velt_error.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QStatusBar>

// Closing deletes the window, so it must be created with new, and a pointer kept elsewhere dangles
// after the close.
MCanvasWindow::MCanvasWindow() { setAttribute(Qt::WA_DeleteOnClose); }

void MCanvasWindow::InitializeWindow()
{
    mToolGroup = new QActionGroup(this);
    mToolGroup->setExclusive(true);
    // Checkable actions are the tools and join the exclusive group, where checking one unchecks
    // the one before it. Plain commands stay outside, so running one leaves the current tool
    // alone.
    auto make = [this](const QString& text, const char* icon, const QKeySequence& shortcut, bool checkable) {
        auto* action = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        action->setCheckable(checkable);
        if (checkable)
            mToolGroup->addAction(action);
        return action;
    };
    mSelectAction = make(tr("&Select"), ":/map images/select.png", {}, true);
    mZoomInAction = make(tr("&Zoom In"), ":/map images/zoomin.png", QKeySequence(tr("Ctrl++")), true);
    mZoomOutAction = make(tr("Zoom &Out"), ":/map images/zoomout.png", QKeySequence(tr("Ctrl+-")), true);
    mZoomToFitAction = make(tr("Zoom to &Fit"), ":/map images/zoomtofit.png", QKeySequence(tr("Ctrl+=")), false);
    mPanAction = make(tr("Pan"), ":/map images/pan.png", {}, true);
    mQueryAction = make(tr("Inspect"), ":/map images/query.png", {}, true);
    mPropertiesAction = make(tr("Properties"), ":/file images/properties_menu.png", {}, false);
    mPrintAction = make(tr("Print"), ":/file images/print.png", QKeySequence(tr("Ctrl+P")), false);
    mSelectAllAction = new QAction(tr("Select all"), this);
    mSelectAllAction->setShortcut(QKeySequence(tr("Ctrl+A")));
    mDeselectAllAction = new QAction(tr("Deselect all"), this);
    mDeselectAllAction->setShortcut(QKeySequence(tr("Ctrl+D")));

    // Tools use toggled, which also fires when code checks an action, as ZoomedToFit does;
    // triggered would miss that.
    connect(mSelectAction, &QAction::toggled, this, &MCanvasWindow::SetSelectMode);
    connect(mZoomInAction, &QAction::toggled, this, &MCanvasWindow::SetZoomInMode);
    connect(mZoomOutAction, &QAction::toggled, this, &MCanvasWindow::SetZoomOutMode);
    connect(mPanAction, &QAction::toggled, this, &MCanvasWindow::SetPanMode);
    connect(mQueryAction, &QAction::toggled, this, &MCanvasWindow::SetQueryMode);
    connect(mZoomToFitAction, &QAction::triggered, this, &MCanvasWindow::commandZoomToFit);
    connect(mPropertiesAction, &QAction::triggered, this, &MCanvasWindow::commandLayerProperties);
    connect(mPrintAction, &QAction::triggered, this, &MCanvasWindow::Print);
    connect(mSelectAllAction, &QAction::triggered, this, &MCanvasWindow::SelectAll);
    connect(mDeselectAllAction, &QAction::triggered, this, &MCanvasWindow::DeselectAll);

    // Starts in the state ZoomedToFit leaves: with the whole content in view there is nothing to
    // zoom out of or pan to.
    mZoomOutAction->setEnabled(false);
    mZoomToFitAction->setEnabled(false);
    mPanAction->setEnabled(false);
    statusBar()->show();
}

QString MCanvasWindow::GetUniqueLayerName(MLayer* layer) const
{
    // A null layer counts as one with an empty name. The scan makes no exception for the layer
    // passed in, so ask for the name before the layer joins the canvas.
    return UniqueLayerName(layer ? layer->GetName() : QString());
}

QString MCanvasWindow::GetUniqueLayerName(MGeoData* geography) const
{
    return UniqueLayerName(geography ? geography->GetName() : QString());
}

// With layers "Wells" and "Wells 2", the name "Wells" is tried, then "Wells 2", and "Wells 3" is
// returned. The number only grows and the list is finite, so the search ends. Without a canvas the
// name comes back unchanged.
QString MCanvasWindow::UniqueLayerName(const QString& name) const
{
    if (!mCanvas)
        return name;
    const QList<MLayer*> layers = mCanvas->GetLayers();
    QString candidate = name;
    int next = 2;
    for (int i = 0; i < layers.size(); ++i) {
        if (layers[i]->GetName() == candidate) {
            candidate = name + QLatin1Char(' ') + QString::number(next++);
            // Starts over, the loop's increment giving 0, because a layer already passed may bear
            // the new candidate, as when "Wells 2" stands before "Wells".
            i = -1;
        }
    }
    return candidate;
}

void MCanvasWindow::ShowPosition(const QPointF& position)
{
    if (!mShowPosition)
        return;
    mPositionText = FormatPosition(position);
    // With the prefix "Step 4", the point (1.5, 2) reads "Step 4   (1.500000, 2.000000)";
    // mPositionText keeps the part without the prefix.
    statusBar()->showMessage(mStatusPrefix.isEmpty() ? mPositionText
                                                     : mStatusPrefix + QStringLiteral("   ") + mPositionText);
}

QString MCanvasWindow::FormatPosition(const QPointF& position) const
{
    return QString::asprintf("(%f, %f)", position.x(), position.y());
}

void MCanvasWindow::SelectAll()
{
    if (mCanvas)
        mCanvas->SelectAll();
}

void MCanvasWindow::DeselectAll()
{
    if (mCanvas)
        mCanvas->DeselectAll();
}

void MCanvasWindow::Zoomed()
{
    for (QAction* action : { mZoomOutAction, mZoomToFitAction, mPanAction })
        if (action)
            action->setEnabled(true);
}

void MCanvasWindow::ZoomedToFit()
{
    for (QAction* action : { mZoomOutAction, mZoomToFitAction, mPanAction })
        if (action)
            action->setEnabled(false);
    // Zoom out or pan may be the checked tool and has just been disabled, so the window falls back
    // to select. If select is already checked, nothing fires.
    if (mSelectAction)
        mSelectAction->setChecked(true);
}

// hotX and hotY give the pixel of the image that does the pointing. Without a canvas the choice is
// dropped, not kept for later, so the canvas must exist before a tool is checked.
void MCanvasWindow::SetTool(int mode, bool selectWhileDragging, const char* cursorImage, int hotX, int hotY)
{
    const QPixmap cursor(QString::fromLatin1(cursorImage));
    VELT_ASSERT_MSG(!cursor.isNull(), cursorImage);
    if (!mCanvas)
        return;
    mCanvas->setCursor(QCursor(cursor, hotX, hotY));
    mCanvas->SetToolMode(mode);
    mCanvas->SetSelectWhileDragging(selectWhileDragging);
}

// Switching tools fires toggled twice, once for the tool left and once for the tool entered. Each
// mode slot acts just on the latter, or the old tool could overwrite the new one.
void MCanvasWindow::SetSelectMode(bool on)
{
    if (on)
        SetTool(MLayerCanvas::SelectMode, true, ":/map images/cursor_select.png", 8, 6);
}

void MCanvasWindow::SetZoomInMode(bool on)
{
    if (on)
        SetTool(MLayerCanvas::ZoomInMode, false, ":/map images/cursor_zoomin.png", 8, 6);
}

void MCanvasWindow::SetZoomOutMode(bool on)
{
    if (on)
        SetTool(MLayerCanvas::ZoomOutMode, false, ":/map images/cursor_zoomout.png", 8, 6);
}

void MCanvasWindow::SetPanMode(bool on)
{
    if (on)
        SetTool(MLayerCanvas::PanMode, false, ":/map images/cursor_pan.png", 6, 4);
}

void MCanvasWindow::SetQueryMode(bool on)
{
    if (on)
        SetTool(MLayerCanvas::QueryMode, true, ":/map images/cursor_query.png", 6, 4);
}

void MCanvasWindow::commandZoomToFit()
{
    if (mCanvas)
        mCanvas->ZoomToFit();
}

void MCanvasWindow::commandLayerProperties()
{
    if (!mCanvas || mCanvas->GetLayers().isEmpty())
        return;
    try {
        // The first layer is the top of the stack. An exception from the dialog is caught and
        // reported here, as it must not pass through Qt's signal delivery.
        ShowLayerProperties(mCanvas->GetLayers().first());
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("in the map properties dialog")));
    }
}

void MCanvasWindow::closeEvent(QCloseEvent* event)
{
    // Done while the canvas and its layers still exist, since an accepted close goes on to delete
    // the window.
    if (mCanvas)
        mCanvas->ShutDownLayers();
    MFrameWindow::closeEvent(event);
}

// The window's slots are protected, so this free function connects them by name. Names are matched
// at run time: a renamed slot still compiles, but its connection fails. The layer-order slot is
// looked up through the window's actual class, so a derived window opts in by declaring a slot of
// that name.
void ConnectCanvas(MLayerCanvas* canvas, MCanvasWindow* window)
{
    QObject::connect(canvas, SIGNAL(ZoomSignal()), window, SLOT(Zoomed()));
    QObject::connect(canvas, SIGNAL(ZoomedToFitSignal()), window, SLOT(ZoomedToFit()));
    QObject::connect(canvas, SIGNAL(selectionChangedSignal()), window, SLOT(selectionChangedSlot()));
    // The window is the context object, so the connection ends with it as well as with the canvas.
    QObject::connect(canvas, &MLayerCanvas::ProjectChangedSignal, window, [] {
        if (ControllerBase* controller = InstalledController())
            controller->MarkProjectDirty();
    });
    // Only the map window keeps its legend in the canvas's layer order.
    if (window->metaObject()->indexOfSlot("LayerOrderChangedSlot()") >= 0)
        QObject::connect(canvas, SIGNAL(LayerOrderChangedSignal()), window, SLOT(LayerOrderChangedSlot()));
}
