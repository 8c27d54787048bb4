/*
 * Turns the Delete key and the context menu entry into one removeItems signal, both by way of
 * RemoveSelectedItems.
 */
#include "MListBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

MListBox::MListBox(QWidget* parent) : QListWidget(parent), menuText(QStringLiteral("Remove")) {}

void MListBox::RemoveSelectedItems()
{
    QList<QListWidgetItem*> selected;
    // Walking the rows gives the promised row order, which selectedItems() does not guarantee.
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            selected.append(item(row));
    emit removeItems(selected);
    // Counted after the emission, when directly connected slots have already taken their entries
    // out.
    if (count() == 0)
        emit lastItemRemoved();
}

void MListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        RemoveSelectedItems();
        event->accept();
    } else {
        event->ignore();
    }
    // Arrows, selection keys and type-ahead keep working.
    QAbstractItemView::keyPressEvent(event);
}

void MListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (count() == 0 || selectedItems().isEmpty())
        return;
    QMenu menu;
    menu.addAction(tr(qPrintable(menuText)), this, &MListBox::RemoveSelectedItems);
    menu.exec(event->globalPos());
}
