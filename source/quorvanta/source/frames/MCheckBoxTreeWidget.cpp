/*
 * Replaces the base tree's release handling: flips column 0 between checked and unchecked, a
 * partial check becoming checked, before itemClicked goes out.
 */
#include "frames/MCheckBoxTreeWidget.h"

#include <QMouseEvent>

MCheckBoxTreeWidget::MCheckBoxTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

void MCheckBoxTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    event->accept();
    emit itemClicked(item);
}
