/*
 * Builds a checkable row that its tree owns and that carries a view's id.
 */
#include "frames/MLinkedViewItem.h"

MLinkedViewItem::MLinkedViewItem(QTreeWidget* tree, const QString& title, int viewId, bool checked)
    : QTreeWidgetItem(tree, QStringList { title }), mViewId(viewId)
{
    // Replaces the default flags, which would also allow dragging and dropping.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}
