/*
 * Fills one dataset row: the name goes into column 0 at construction, and each shown value is kept
 * as given while column 1 gets its text.
 */
#include "map/MQueryDataSetItem.h"

MQueryDataSetItem::MQueryDataSetItem(QTreeWidgetItem* parent, const DataId& id, const QString& name)
    : QTreeWidgetItem(parent), mId(id)
{
    setText(0, name);
}

MQueryDataSetItem::~MQueryDataSetItem() = default;

void MQueryDataSetItem::ShowValue(const MDatum& value)
{
    mValue = value;
    if (value.IsMissing()) {
        setText(1, QStringLiteral("-"));
        setTextAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    setText(1, value.toString(15));
    setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
}
