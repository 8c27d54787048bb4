#pragma once
// The list of the model definition dialogs: the user asks for the selected entries to be removed,
// by the Delete key or the context menu, and the list hands them to its owner, which decides what
// removing means (dropping a term, or moving a dataset to the other list). The list itself never
// takes an entry out.

#include <QListWidget>

class MListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit MListBox(QWidget* parent = nullptr);

    // The text of the context menu's one entry.
    QString menuText;

signals:
    // The entries selected when the removal was asked for, in row order; the list lives only for
    // the emission.
    void removeItems(QList<QListWidgetItem*>& items);
    // After a removal request left the list empty.
    void lastItemRemoved();

protected slots:
    void RemoveSelectedItems();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
