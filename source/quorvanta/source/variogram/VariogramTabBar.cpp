/*
 * Follows a drag through three events: the press records the tab and position, a move creates the
 * rubber band, and the release hands the page to DetachPage or leaves it in place.
 */
#include "variogram/VariogramTabBar.h"

#include "variogram/VariogramTabWidget.h"

#include <QMouseEvent>
#include <QRubberBand>

VariogramTabBar::VariogramTabBar(VariogramTabWidget* tabs) : mTabs(tabs) {}

VariogramTabBar::~VariogramTabBar() { delete mRubberBand; }

void VariogramTabBar::mousePressEvent(QMouseEvent* event)
{
    QTabBar::mousePressEvent(event);
    // A lone tab cannot start a drag, so dragging never empties the widget.
    if (event->button() != Qt::LeftButton || count() < 2)
        return;
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(event->pos())) {
            mDragIndex = i;
            mPressPosition = event->pos();
            mPressed = true;
            return;
        }
}

void VariogramTabBar::PlaceRubberBand(const QPoint& global)
{
    QWidget* page = mTabs->widget(mDragIndex);
    if (!page)
        return;
    const QRect own = page->rect();
    // Centres the band on the cursor with its top 10 pixels above: a page 400 wide with the cursor
    // at (500, 300) starts at (300, 290).
    mRubberBand->setGeometry(QRect(QPoint(global.x() - own.width() / 2, global.y() - 10), own.size()));
}

void VariogramTabBar::mouseMoveEvent(QMouseEvent* event)
{
    if (mDragging) {
        PlaceRubberBand(event->globalPos());
        return;
    }
    if (mPressed && (mPressPosition - event->pos()).manhattanLength() > 5) {
        // Without a parent the band is a top-level window that can leave the dialog, so this class
        // must delete it.
        mRubberBand = new QRubberBand(QRubberBand::Rectangle);
        PlaceRubberBand(event->globalPos());
        mRubberBand->show();
        mDragging = true;
    }
}

void VariogramTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    mPressed = false;
    if (!mDragging)
        return;
    const QRect geometry = mRubberBand->geometry();
    if (!mTabs->rect().contains(mTabs->mapFromGlobal(event->globalPos())))
        mTabs->DetachPage(mDragIndex, geometry);
    delete mRubberBand;
    mRubberBand = nullptr;
    mDragging = false;
}
