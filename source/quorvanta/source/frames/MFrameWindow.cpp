/*
 * Sets up a view window, registers it with the project's geographies and carries its frame state
 * to and from the project record. The constructor listens to the geographies that exist and
 * connects to the notices for those made later, so both paths end in Listen. Restore only stores
 * the frame's position, size and state; ShowView applies them once the window has a parent frame.
 * The event filter on that frame marks the project dirty on moves and resizes and reports state
 * changes as signals. All windows share one id counter, which SetViewId and Restore only ever
 * raise.
 */
#include "frames/MFrameWindow.h"

#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MGeoData.h"
#include "StreamVariant.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QIODevice>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRect>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The id the next window takes. It is shared by the whole process and stored in every view's
// record.
int viewIdCounter = 0;

} // namespace

MFrameWindow::MFrameWindow() : QMainWindow(nullptr), mViewId(viewIdCounter++)
{
    // Closing the window deletes it, so code that keeps a pointer must drop it on ViewDyingSignal.
    setAttribute(Qt::WA_DeleteOnClose);

    mViewToolBar = new QToolBar(this);
    mViewToolBar->setObjectName(QStringLiteral("MFrameWindow toolbar"));
    setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, mViewToolBar);
    addToolBarBreak(Qt::TopToolBarArea);
    mViewToolBar->hide();
    statusBar()->show();

    if (ControllerBase* controller = InstalledController()) {
        const QMap<int, MGeoData*>& geographies = controller->GetGeoData();
        for (auto it = geographies.cbegin(); it != geographies.cend(); ++it) {
            // Listen dereferences the pointer, so a null entry has to be caught before the call.
            VELT_ASSERT_MSG(it.value(), "it.value()");
            Listen(it.value(), this);
        }
    }
    if (ProgramServices* services = ProgramServices::Instance()) {
        GeographyNotices* notices = &services->Notices();
        connect(notices, &GeographyNotices::NewGeographyCreated, this, &MFrameWindow::NewGeographyCreatedSlot);
        connect(notices, &GeographyNotices::GeographyChanged, this, &MFrameWindow::GeographyChanged);
        connect(notices, &GeographyNotices::GeographyDying, this, &MFrameWindow::GeographyDying);
    }

    mToolbarsMenu = menuBar()->addMenu(tr("&Toolbars"));
    QAction* toolbarEntry = mToolbarsMenu->addAction(tr("Toolbar"));
    toolbarEntry->setCheckable(true);
    connect(toolbarEntry, &QAction::triggered, this, &MFrameWindow::showHideToolbar);
    connect(mToolbarsMenu, &QMenu::aboutToShow, this, &MFrameWindow::aboutToShowToolbarMenu);

    hide();
}

// By now the derived parts are destroyed: receivers can use the pointer to tell which window goes,
// but not to reach a derived class.
MFrameWindow::~MFrameWindow() { emit ViewDyingSignal(this); }

void MFrameWindow::SetViewId(int viewId)
{
    mViewId = viewId;
    // With the counter at 3, taking id 7 moves it to 8; taking id 2 afterwards leaves it at 8, so
    // a new window cannot repeat an id.
    viewIdCounter = qMax(viewIdCounter, viewId + 1);
}

int MFrameWindow::NextViewId() { return viewIdCounter; }

void MFrameWindow::Listen(MGeoData* geography, QObject* listener)
{
    if (!geography->AddListener(listener) || !geography->AddSpatialWeightSetListener(listener))
        VELT_FAIL("Couldn't add listener");
}

void MFrameWindow::NewGeographyCreatedSlot(MGeoData* geography)
{
    if (geography)
        Listen(geography, this);
}

void MFrameWindow::showHideToolbar()
{
    // isHidden() tells whether the toolbar itself was hidden; isVisible() would also be false
    // while the whole window is not shown.
    mViewToolBar->setVisible(mViewToolBar->isHidden());
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

void MFrameWindow::aboutToShowToolbarMenu()
{
    if (!mHasViewToolBar || mToolbarsMenu->actions().isEmpty())
        return;
    // The first action is the entry the constructor added. Its check mark is set on each opening,
    // because the toolbar may have been hidden or shown by other means.
    mToolbarsMenu->actions().first()->setChecked(!mViewToolBar->isHidden());
}

void MFrameWindow::RemoveToolBar()
{
    if (!mHasViewToolBar)
        return;
    // Qt hides the toolbar here but does not delete it, so mViewToolBar stays valid;
    // GetViewToolBar returns null once the flag below is cleared.
    removeToolBar(mViewToolBar);
    if (!mToolbarsMenu->actions().isEmpty())
        mToolbarsMenu->removeAction(mToolbarsMenu->actions().first());
    mHasViewToolBar = false;
}

void MFrameWindow::ShowView()
{
    QWidget* frame = parentWidget();
    VELT_ASSERT_MSG(frame, "parentWidget()");
    show();
    // If the record has both flags set, maximized wins.
    if (mMaximized) {
        frame->showMaximized();
    } else if (mMinimized) {
        frame->showMinimized();
    } else {
        frame->move(mRestoredPosition);
        // A size that was never restored is (-1, -1), thus invalid, and the frame keeps the size
        // it has.
        if (mRestoredSize.isValid())
            frame->resize(mRestoredSize);
        frame->showNormal();
    }
    QCoreApplication::processEvents();
    // Installing a filter twice leaves one entry, moved to the front of the frame's filters.
    frame->installEventFilter(this);
}

bool MFrameWindow::event(QEvent* event)
{
    // A new view is never shown through ShowView; its frame is watched from the moment it has one.
    // Installing again when shown puts this filter before the workspace's own.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && parentWidget())
        parentWidget()->installEventFilter(this);
    return QMainWindow::event(event);
}

bool MFrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A former frame still has this filter installed after the window moves to another one; its
    // events are passed on without effect.
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (ControllerBase* controller = InstalledController())
                controller->MarkProjectDirty();
            break;
        case QEvent::WindowStateChange:
            // Every state other than maximized, minimized included, is reported as normal.
            if (parentWidget()->isMaximized())
                emit ShowViewMaximizedSignal(this);
            else
                emit ShowViewNormalSignal(this);
            break;
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MFrameWindow::Save(QDataStream& stream)
{
    const QWidget* frame = parentWidget() ? parentWidget() : this;
    // Restore reads these fields in this order, so a change here needs a version check there.
    stream << frame->windowTitle() << qint8(mCreationFlag ? 1 : 0)
           << windowIcon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off) << frame->pos() << frame->size()
           << qint8(frame->isMaximized() ? 1 : 0) << qint8(frame->isMinimized() ? 1 : 0) << qint32(viewIdCounter)
           << qint32(mViewId);
}

void MFrameWindow::ReadOldToolBarState(QDataStream& stream, QToolBar* toolbar)
{
    QRect geometry;
    qint32 dock = 0, ignoredInt = 0, ignoredInt2 = 0;
    qint8 ignoredByte = 0, visible = 0;
    // The whole block is read even when there is no toolbar, which leaves the stream at the field
    // that follows.
    stream >> geometry >> dock >> ignoredInt >> ignoredByte >> ignoredInt2 >> visible;
    if (stream.status() != QDataStream::Ok || !toolbar)
        return;
    auto* window = qobject_cast<QMainWindow*>(toolbar->parentWidget());
    switch (dock) {
    case 1: toolbar->setGeometry(geometry); break;
    case 2:
    case 3:
    case 4:
    case 5: {
        static const Qt::ToolBarArea areas[] = { Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::RightToolBarArea,
                                                 Qt::LeftToolBarArea };
        // Dock 4 takes areas[2], the right side. A toolbar outside a main window is not docked,
        // yet still gets its visible flag.
        if (window)
            window->addToolBar(areas[dock - 2], toolbar);
        break;
    }
    default:
        // No dock position of any version: the record is damaged.
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    toolbar->setVisible(visible != 0);
}

void MFrameWindow::Restore(QDataStream& stream)
{
    // The loader must have set this global to the record's version beforehand, as it decides which
    // fields are present.
    const int version = loadingVersionNumber;
    QString title;
    qint8 creation = 0, maximized = 0, minimized = 0;
    QPixmap icon;
    QPoint position;
    QSize size;
    qint32 nextViewId = 0, viewId = 0;
    stream >> title;
    if (version > 170001)
        stream >> creation;
    if (stream.status() != QDataStream::Ok)
        return;
    // A stored window icon is a small picture; StreamVariant refuses anything else undecoded.
    if (!StreamVariant::ReadPixmap(stream, icon)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    stream >> position >> size >> maximized;
    if (version >= 120000)
        stream >> minimized;
    stream >> nextViewId >> viewId;
    if (stream.status() != QDataStream::Ok)
        return;
    // Everything so far went into local variables, so a refused record has not touched the window.
    if (viewId < 0 || nextViewId < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }

    setWindowIcon(QIcon(icon));
    mTitle = title;
    mCreationFlag = creation != 0;
    mRestoredPosition = position;
    mRestoredSize = size;
    mMaximized = maximized != 0;
    mMinimized = minimized != 0;
    setWindowTitle(title);
    // Views made before the project's views are read keep their ids out of reach.
    viewIdCounter = qMax(viewIdCounter, nextViewId);
    // With a stored counter of 9, a stored id of 4 and a counter of 6, the line above gives 9 and
    // this call keeps it there.
    SetViewId(viewId);
    if (version >= 110000 && version <= 119999)
        ReadOldToolBarState(stream, mViewToolBar);
}
