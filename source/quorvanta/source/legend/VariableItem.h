#pragma once
// The legend row of the dataset a scheme is bound to; the scheme's entries go under it.

#include "legend/DataSetItem.h"

#include <QObject>

class MLayer;

class VariableItem : public QObject, public DataSetItem
{
    Q_OBJECT

public:
    VariableItem(QTreeWidgetItem* parent, MLayer* layer, const DataId& id, const QString& text);

    MLayer* GetLayer() const { return mLayer; }
    // What follows the dataset's name on this row (" (hue)", " (sat.)"), kept when it is renamed.
    void SetNameSuffix(const QString& suffix) { mNameSuffix = suffix; }
    QString GetNameSuffix() const { return mNameSuffix; }
    // A dataset row has no menu.
    virtual void ShowContextMenu() {}

private:
    MLayer* mLayer;
    QString mNameSuffix;
};
