#pragma once
// One legend entry: a swatch and a label for one class, category or look of a layer's scheme,
// whose menu selects the objects the entry stands for.

#include "DataId.h"

#include <QObject>
#include <QPixmap>
#include <QTreeWidgetItem>

class MLayer;

class LegendItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    // Entry kinds: what the entry's scheme draws; NoCommand entries offer no selection.
    enum Kind { Symbol = 0, FillColor = 1, LineColor = 2, SizeOrWidth = 3, NoCommand = 4 };

    // Appended as the last child of the parent.
    LegendItem(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int index, int kind, const char* text,
               const QPixmap& swatch);
    // Placed right after the preceding sibling.
    LegendItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, MLayer* layer, const DataId& key, int index,
               int kind, const char* text, const QPixmap& swatch);

    int GetKind() const { return mKind; }
    MLayer* GetLayer() const { return mLayer; }
    // The entry's position in the scheme's list of entries; -1 for a missing-value entry.
    int GetIndex() const { return mIndex; }
    DataId GetKey() const { return mKey; }
    QPixmap GetSwatch() const { return mSwatch; }

    // "Select by class" for classified schemes, "Select by category" for categorical ones.
    virtual void ShowContextMenu();
    // The text of the menu's one entry, empty when the entry has no menu.
    QString MenuText() const;

public slots:
    // Selects the objects of the entry's class or category, or those without a value.
    void selectObjects();

private:
    void Initialize(const char* text);
    // The type of the scheme that decides the entry's menu and selection.
    int SchemeType() const;

    int mKind;
    MLayer* mLayer;
    int mIndex;
    DataId mKey;
    QPixmap mSwatch;
};
