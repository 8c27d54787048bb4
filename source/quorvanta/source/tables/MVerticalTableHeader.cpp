/*
 * Adds two signals to the standard row header, each emitted before the base class handles the
 * mouse event.
 */
#include "tables/MVerticalTableHeader.h"

#include <QMouseEvent>

MVerticalTableHeader::MVerticalTableHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
}

void MVerticalTableHeader::mousePressEvent(QMouseEvent* event)
{
    emit mousePressSignal();
    QHeaderView::mousePressEvent(event);
}

void MVerticalTableHeader::mouseMoveEvent(QMouseEvent* event)
{
    // During a drag the header keeps receiving moves from outside its area, so y turns negative
    // above it.
    if (event->pos().y() < 0 && (event->buttons() & Qt::LeftButton)) {
        emit selectUpSignal();
        event->accept();
    }
    QHeaderView::mouseMoveEvent(event);
}
