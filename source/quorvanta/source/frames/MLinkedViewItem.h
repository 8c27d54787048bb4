#pragma once
// One check-box row of the Synchronize views dialog: a view that the chosen view may follow.

#include <QObject>
#include <QTreeWidgetItem>

class MLinkedViewItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    MLinkedViewItem(QTreeWidget* tree, const QString& title, int viewId, bool checked);

    int GetViewId() const { return mViewId; }

private:
    int mViewId;
};
