/*
 * Emits its press signal before the base class acts, and enables clicking explicitly because a
 * plain QHeaderView has it off.
 */
#include "tables/MHorizontalTableHeader.h"

MHorizontalTableHeader::MHorizontalTableHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MHorizontalTableHeader::mousePressEvent(QMouseEvent* event)
{
    emit mousePressSignal();
    QHeaderView::mousePressEvent(event);
}
